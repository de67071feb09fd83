// The machine-speed baselines that every other figure of these programs is read against: an
// 8 MiB copy through memory far larger than any cache (the one the goals use), and the same
// copy between two fixed buffers, which stays in a large last-level cache.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr size_t kCopyBytes = 8u << 20;

void BM_Memcpy8MiB(benchmark::State& state) {
    std::vector<char> from(kCopyBytes, 1), to(kCopyBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kCopyBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kCopyBytes);
}
BENCHMARK(BM_Memcpy8MiB);

// Source and destination step through a 1 GiB arena, so that neither was touched during the
// last 1 GiB of traffic: no cache holds it.
void BM_MemcpyDram(benchmark::State& state) {
    constexpr size_t kSlots = 128;
    const size_t arenaBytes = kSlots * kCopyBytes;
    const std::unique_ptr<char[]> arena(new char[arenaBytes]);
    // Every page is made resident before the timing starts.
    std::memset(arena.get(), 1, arenaBytes);
    size_t slot = 0;
    for (auto _ : state) {
        char* from = arena.get() + slot * kCopyBytes;
        char* to = arena.get() + ((slot + kSlots / 2) % kSlots) * kCopyBytes;
        std::memcpy(to, from, kCopyBytes);
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
        slot = (slot + 1) % kSlots;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kCopyBytes);
}
BENCHMARK(BM_MemcpyDram)->Unit(benchmark::kMicrosecond);

} // namespace
