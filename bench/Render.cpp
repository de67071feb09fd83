// Rendering a whole view surface of a busy map, and filling the mini-map of a 128-cell map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchGameData.h"
#include "bench/BusyMap.h"
#include "document/KromeditDoc.h"
#include "engine/Sprites.h"
#include "minimap/MiniMapPicture.h"
#include "view/MapRenderer.h"
#include "view/ToolRules.h"

namespace {

constexpr int kSurfaceCols = kBusySurfaceCols, kSurfaceRows = kBusySurfaceRows;

void BM_RenderSurface(benchmark::State& state) {
    CKromeditDoc& doc = BusyMap();
    const CMapRenderer renderer;
    const int width = kSurfaceCols * kCellPixels, height = kSurfaceRows * kCellPixels;
    std::vector<uint8_t> bits(size_t(width) * size_t(height));
    const Surface surface{uint16_t(width), uint16_t(height), bits.data()};
    const int originX = 8, originY = 8;
    const Rect all(originX * kCellPixels, originY * kCellPixels, originX * kCellPixels + width,
                   originY * kCellPixels + height);
    for (auto _ : state) {
        renderer.Render(doc, surface, originX, originY, all, true);
        benchmark::DoNotOptimize(bits.data());
        benchmark::ClobberMemory();
    }
    // The passes apart: the tiles alone from a copy of the map without its units, the units as
    // what they add to that.
    CKromeditDoc bare;
    bare.NewMap(doc.m_nWidth, doc.m_nHeight);
    std::copy_n(doc.m_pTiles.get(), doc.CellCount(), bare.m_pTiles.get());
    const auto nsPerRender = [&](const CKromeditDoc& d) {
        constexpr int kRuns = 200;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRuns; ++i) {
            renderer.Render(d, surface, originX, originY, all, false);
            benchmark::ClobberMemory();
        }
        return double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count()) /
               kRuns;
    };
    const double tiles = nsPerRender(bare);
    state.counters["tile_pass_ns"] = tiles;
    state.counters["unit_pass_ns"] = nsPerRender(doc) - tiles;
    int oil = 0;
    for (int y = originY; y < originY + kSurfaceRows; ++y)
        for (int x = originX; x < originX + kSurfaceCols; ++x)
            oil += doc.OilAmount(x, y) != 0;
    state.counters["units"] = doc.m_units.GetSize();
    state.counters["oil_cells"] = oil;
}
BENCHMARK(BM_RenderSurface);

void BM_MiniMapFill128(benchmark::State& state) {
    CKromeditDoc& doc = BusyMap();
    const TerrainTables tables = doc.Terrain();
    std::vector<uint8_t> bits(CMiniMapPicture::RowBytes(128) * 128);
    for (auto _ : state) {
        CMiniMapPicture::Fill(tables, doc.m_pTiles.get(), 128, 128, bits.data());
        benchmark::DoNotOptimize(bits.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MiniMapFill128);

} // namespace
