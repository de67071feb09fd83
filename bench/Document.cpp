// A full 128 x 128 map of the demo data: making it, saving it to a file and opening it again.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchGameData.h"
#include "document/KromeditDoc.h"
#include "engine/Random.h"

namespace {

// Light grass with 500 units spread over it: land units, buildings and air units.
std::unique_ptr<CKromeditDoc> FullMap() {
    SeedRandom(1);
    auto doc = std::make_unique<CKromeditDoc>();
    doc->NewMap(128, 128);
    const int types[] = {0, 1, 2, 3, 6, 7, 58, 59, 60, 61, 40, 41, 92};
    int added = 0;
    for (int y = 0; y < 128 && added < 500; y += 2) {
        for (int x = 0; x < 128 && added < 500; x += 4) {
            const int type = types[(x / 4 + y) % (sizeof types / sizeof types[0])];
            if (doc->CanPlaceUnit(x, y, type)) {
                doc->AddUnit(x, y, type, (x + y) % 8);
                ++added;
            }
        }
    }
    return doc;
}

std::string BenchFile() {
    return (std::filesystem::temp_directory_path() /
            ("kromedit-bench-" + std::to_string(getpid()) + ".vv4"))
        .string();
}

void BM_NewMap128(benchmark::State& state) {
    if (!LoadBenchGameData()) {
        state.SkipWithError("no demo data");
        return;
    }
    CKromeditDoc doc;
    for (auto _ : state) {
        doc.NewMap(128, 128);
        benchmark::DoNotOptimize(doc.m_pTiles[0]);
    }
}

void BM_SaveMap128(benchmark::State& state) {
    if (!LoadBenchGameData()) {
        state.SkipWithError("no demo data");
        return;
    }
    auto doc = FullMap();
    if (doc->m_units.GetSize() != 500) {
        state.SkipWithError("could not place 500 units");
        return;
    }
    const std::string path = BenchFile();
    for (auto _ : state) {
        if (!doc->OnSaveDocument(path)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    std::filesystem::remove(path);
}

void BM_LoadMap128(benchmark::State& state) {
    if (!LoadBenchGameData()) {
        state.SkipWithError("no demo data");
        return;
    }
    auto doc = FullMap();
    const std::string path = BenchFile();
    if (doc->m_units.GetSize() != 500 || !doc->OnSaveDocument(path)) {
        state.SkipWithError("could not write the map");
        return;
    }
    CKromeditDoc loaded;
    for (auto _ : state) {
        if (!loaded.OnOpenDocument(path)) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(loaded.m_pSquares[0]);
    }
    std::filesystem::remove(path);
}

} // namespace

BENCHMARK(BM_NewMap128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveMap128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadMap128)->Unit(benchmark::kMicrosecond);
