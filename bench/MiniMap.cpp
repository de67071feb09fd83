// The mini-map's picture of a 1024 x 1024 map: one painted cell's update (the cell and its
// neighbours, as the brush's hint names them), beside the rebuild of the whole picture.
#include <benchmark/benchmark.h>

#include "bench/BenchGameData.h"
#include "bench/ScaleMap.h"
#include "document/KromeditDoc.h"
#include "minimap/MiniMapPicture.h"

namespace {

void BM_MiniMapCell1024(benchmark::State& state) {
    if (!LoadBenchGameData()) {
        state.SkipWithError("no build folder");
        return;
    }
    const auto doc = MakeScaleMap(1024, 0);
    CMiniMapPicture picture;
    picture.Update(*doc);
    int cell = 0;
    for (auto _ : state) {
        const int x = 1 + cell % 1000, y = 1 + cell / 1000 % 1000;
        picture.UpdateCells(*doc, Rect(x - 1, y - 1, x + 2, y + 2));
        benchmark::DoNotOptimize(picture.Bits());
        cell += 7919;
    }
}
BENCHMARK(BM_MiniMapCell1024);

void BM_MiniMapRebuild1024(benchmark::State& state) {
    if (!LoadBenchGameData()) {
        state.SkipWithError("no build folder");
        return;
    }
    const auto doc = MakeScaleMap(1024, 0);
    CMiniMapPicture picture;
    for (auto _ : state) {
        picture.Update(*doc);
        benchmark::DoNotOptimize(picture.Bits());
    }
}
BENCHMARK(BM_MiniMapRebuild1024)->Unit(benchmark::kMicrosecond);

} // namespace
