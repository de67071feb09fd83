// The machine-speed baseline that every other figure of this program is read against.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

static void BM_Memcpy8MiB(benchmark::State& state) {
    const size_t size = 8u << 20;
    std::vector<char> from(size, 1), to(size);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_Memcpy8MiB);
