// The edit history's memory: 256 steps of full-map rectangles on a 1024 x 1024 map, each step
// repainting every cell, must stay within 256 MB. The figure is what the allocator holds for the
// history, beside the history's own count of its bytes.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>

#include "bench/BenchGameData.h"
#include "bench/ScaleMap.h"
#include "document/KromeditDoc.h"
#include "engine/Random.h"
#include "interface/CommandIds.h"
#include "view/EditShapes.h"

namespace {

size_t HeapInUse() {
    return mallinfo2().uordblks;
}

void BM_UndoMemory1024(benchmark::State& state) {
    if (!LoadBenchGameData()) {
        state.SkipWithError("no game data");
        return;
    }
    constexpr int kSteps = 256;
    for (auto _ : state) {
        state.PauseTiming();
        SeedRandom(1);
        std::unique_ptr<CKromeditDoc> doc = MakeScaleMap(1024, 0);
        const size_t before = HeapInUse();
        doc->SetUndoLevels(kMaxUndoLevels);
        state.ResumeTiming();
        // Light grass over the whole map, its variants drawn anew every time, so that every
        // step changes nearly every cell.
        for (int step = 0; step < kSteps; ++step) {
            doc->BeginStroke();
            PaintRectangle(*doc, {0, 0}, {1023, 1023}, 6,
                           step % 2 ? ID_PATTERN_RANDOM : ID_PATTERN_CLEAN);
            doc->EndStroke();
        }
        state.PauseTiming();
        const double mb = 1024.0 * 1024.0;
        state.counters["history_MB"] = double(HeapInUse() - before) / mb;
        state.counters["counted_MB"] = double(doc->History()->Bytes()) / mb;
        state.counters["steps"] = double(doc->History()->StepCount());
        state.counters["limit_MB"] = 256;
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoMemory1024)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
