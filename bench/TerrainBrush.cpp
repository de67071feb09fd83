// One brush stroke's cell: light grass on light grass (the walk looks and stops), and dark water
// into light grass (three rings of cells re-chosen), on a 128 x 128 map of the demo data.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "bench/BenchGameData.h"
#include "document/CommandIds.h"
#include "document/KromeditDoc.h"

namespace {

std::unique_ptr<CKromeditDoc> GrassMap() {
    auto doc = std::make_unique<CKromeditDoc>();
    doc->NewMap(128, 128);
    return doc;
}

uint16_t SolidTile(const CKromeditDoc& doc, uint8_t terrain) {
    uint8_t pattern[8];
    std::memset(pattern, terrain, sizeof pattern);
    return doc.FindTile(pattern, ID_PATTERN_CLEAN);
}

void BM_SetTile_NoSpread(benchmark::State& state) {
    if (!LoadBenchGameData()) {
        state.SkipWithError("no build folder");
        return;
    }
    auto doc = GrassMap();
    const uint16_t grass = SolidTile(*doc, 6);
    int cell = 0;
    for (auto _ : state) {
        doc->SetTile(cell % 128, cell / 128, grass);
        cell = (cell + 37) % (128 * 128);
    }
    benchmark::DoNotOptimize(doc->m_pTiles.get());
}
BENCHMARK(BM_SetTile_NoSpread)->Unit(benchmark::kMicrosecond);

void BM_SetTile_Spread(benchmark::State& state) {
    if (!LoadBenchGameData()) {
        state.SkipWithError("no build folder");
        return;
    }
    auto doc = GrassMap();
    const uint16_t water = SolidTile(*doc, 1);
    const size_t cells = doc->CellCount();
    const auto tiles = std::make_unique<uint16_t[]>(cells);
    const auto squares = std::make_unique<uint16_t[]>(cells);
    std::copy_n(doc->m_pTiles.get(), cells, tiles.get());
    std::copy_n(doc->m_pSquares.get(), cells, squares.get());
    int changed = 0;
    for (auto _ : state) {
        doc->SetTile(64, 64, water);
        state.PauseTiming();
        changed += std::mismatch(tiles.get(), tiles.get() + cells, doc->m_pTiles.get()).first !=
                   tiles.get() + cells;
        std::copy_n(tiles.get(), cells, doc->m_pTiles.get());
        std::copy_n(squares.get(), cells, doc->m_pSquares.get());
        state.ResumeTiming();
    }
    if (changed != static_cast<int>(state.iterations()))
        state.SkipWithError("the stroke changed nothing");
}
BENCHMARK(BM_SetTile_Spread)->Unit(benchmark::kMicrosecond);

} // namespace
