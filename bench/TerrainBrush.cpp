// One brush stroke's cell: light grass on light grass (the walk looks and stops), and dark water
// into light grass (three rings of cells re-chosen), on a 128 x 128 map of the demo data and on a
// 1024 x 1024 one with 2000 units; one paint that strands a stack of units on one cell; and water
// over the whole of a 1024 x 1024 map, with and without 100000 units to strand.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/BenchGameData.h"
#include "bench/ScaleMap.h"
#include "document/KromeditDoc.h"
#include "interface/CommandIds.h"
#include "platform/DocumentBase.h"
#include "view/EditShapes.h"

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

// The tiles and squares of a map, to put back after a timed paint.
class MapSnapshot {
public:
    explicit MapSnapshot(const CKromeditDoc& doc)
        : m_nWidth(doc.m_nWidth), m_tiles(doc.m_pTiles.get(), doc.m_pTiles.get() + doc.CellCount()),
          m_squares(doc.m_pSquares.get(), doc.m_pSquares.get() + doc.CellCount()) {}
    bool TilesDiffer(const CKromeditDoc& doc) const {
        return !std::equal(m_tiles.begin(), m_tiles.end(), doc.m_pTiles.get());
    }
    // Only the cells of `area` go back, so that a paint on a large map is not outweighed by it.
    void Restore(CKromeditDoc& doc, const Rect& area) const {
        for (int y = area.top; y < area.bottom; ++y) {
            const size_t row = size_t(y) * size_t(m_nWidth) + size_t(area.left);
            std::copy_n(m_tiles.begin() + row, area.Width(), doc.m_pTiles.get() + row);
            std::copy_n(m_squares.begin() + row, area.Width(), doc.m_pSquares.get() + row);
        }
    }
    void Restore(CKromeditDoc& doc) const { Restore(doc, Rect(0, 0, m_nWidth, doc.m_nHeight)); }

private:
    int m_nWidth;
    std::vector<uint16_t> m_tiles;
    std::vector<uint16_t> m_squares;
};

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
    const MapSnapshot before(*doc);
    int changed = 0;
    for (auto _ : state) {
        doc->SetTile(64, 64, water);
        state.PauseTiming();
        changed += before.TilesDiffer(*doc);
        before.Restore(*doc);
        state.ResumeTiming();
    }
    if (changed != static_cast<int>(state.iterations()))
        state.SkipWithError("the stroke changed nothing");
}
BENCHMARK(BM_SetTile_Spread)->Unit(benchmark::kMicrosecond);

// The rectangle of the last change a document reported.
class LastHint : public CViewBase {
public:
    Rect rect;
    void OnUpdate(CViewBase*, long, const Rect* hint) override { rect = hint ? *hint : Rect(); }
};

void BM_SetTile_Spread1024(benchmark::State& state) {
    if (!LoadBenchGameData()) {
        state.SkipWithError("no build folder");
        return;
    }
    constexpr int kSize = 1024, kUnits = 2000;
    CKromeditDoc doc;
    doc.NewMap(kSize, kSize);
    // Peasants spread over the whole map, none of them near the painted cell.
    for (int i = 0; doc.m_units.GetSize() < kUnits; ++i) {
        const int x = (i * 37) % kSize, y = (i * 53 / 7) % kSize;
        if ((std::abs(x - kSize / 2) > 8 || std::abs(y - kSize / 2) > 8) &&
            doc.CanPlaceUnit(x, y, 2))
            doc.AddUnit(x, y, 2, i % 8);
    }
    LastHint view;
    doc.AddView(&view);
    const uint16_t water = SolidTile(doc, 1);
    const MapSnapshot before(doc);
    for (auto _ : state) {
        doc.SetTile(kSize / 2, kSize / 2, water);
        state.PauseTiming();
        before.Restore(doc, view.rect.Intersect(Rect(0, 0, kSize, kSize)));
        state.ResumeTiming();
    }
    doc.RemoveView(&view);
    if (doc.m_units.GetSize() != kUnits)
        state.SkipWithError("the paint removed units");
    state.counters["units"] = doc.m_units.GetSize();
}
BENCHMARK(BM_SetTile_Spread1024)->Unit(benchmark::kMicrosecond);

// Units of a file may stand on one cell; water painted there strands them all at once.
void BM_PaintStrandsStack(benchmark::State& state) {
    if (!LoadBenchGameData()) {
        state.SkipWithError("no build folder");
        return;
    }
    const int count = int(state.range(0));
    auto doc = GrassMap();
    const uint16_t water = SolidTile(*doc, 1);
    const MapSnapshot before(*doc);
    int stranded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        before.Restore(*doc);
        for (int i = 0; i < count; ++i) {
            auto unit = std::make_unique<CKromUnit>();
            unit->m_x = unit->m_y = 64;
            unit->m_nType = 2;
            unit->m_nPlayer = uint8_t(i % 8);
            doc->m_units.InsertAt(doc->m_units.GetSize(), std::move(unit));
            doc->MarkUnit(doc->m_units.GetSize() - 1);
        }
        state.ResumeTiming();
        doc->SetTile(64, 64, water);
        stranded += doc->m_units.IsEmpty();
    }
    if (stranded != int(state.iterations()))
        state.SkipWithError("the paint left units standing");
    state.counters["units"] = count;
}
BENCHMARK(BM_PaintStrandsStack)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// Dark water over the whole of a 1024 x 1024 map as the rectangle tool paints it; with units,
// those on land are all stranded. A fresh map each time, made outside the timed part.
void RectWater1024(benchmark::State& state, int units) {
    if (!LoadBenchGameData()) {
        state.SkipWithError("no build folder");
        return;
    }
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CKromeditDoc> doc = MakeScaleMap(1024, units);
        state.ResumeTiming();
        PaintRectangle(*doc, {0, 0}, {1023, 1023}, kDarkWater, ID_PATTERN_CLEAN);
        state.PauseTiming();
        left = doc->m_units.GetSize();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["units_left"] = left;
}

void BM_RectWater1024_0(benchmark::State& state) {
    RectWater1024(state, 0);
}
BENCHMARK(BM_RectWater1024_0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RectWater1024_100k(benchmark::State& state) {
    RectWater1024(state, 100000);
}
BENCHMARK(BM_RectWater1024_100k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
