#pragma once
// The busy map the drawing benchmarks share, built once per process.
#include <memory>
#include <vector>

#include "bench/BenchGameData.h"
#include "document/KromeditDoc.h"
#include "engine/Sprites.h"
#include "view/ToolRules.h"

// The part of the map that holds the units: a surface of this many cells from cell (8, 8).
constexpr int kBusySurfaceCols = 62, kBusySurfaceRows = 35, kBusyUnits = 300;

// A 128 x 128 map with every terrain in patches, oil in a quarter of the water's oil cells, and
// 300 units and buildings of all players placed under the placement rules, all of them in the
// part that the surface shows.
inline CKromeditDoc& BusyMap() {
    static std::unique_ptr<CKromeditDoc> doc = [] {
        LoadBenchGameData();
        auto d = std::make_unique<CKromeditDoc>();
        d->NewMap(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const uint8_t code = uint8_t(1 + ((x / 9) * 3 + (y / 7) * 5) % 8);
                PaintCell(*d, x, y, code, 32904);
            }
        for (int y = 0; y < 128; y += 2)
            for (int x = (y / 2) % 4 * 2; x < 128; x += 8)
                for (int level = 0; level < 1 + (x + y) % 4; ++level)
                    d->IncreaseOil(x, y);
        std::vector<int> types;
        for (int t = 0; t <= 92; ++t)
            if (UnitSprite(unsigned(t)))
                types.push_back(t);
        int placed = 0;
        size_t next = 0;
        for (int pass = 0; pass < 8 && placed < kBusyUnits; ++pass)
            for (int y = 8 + pass % 2; y < 8 + kBusySurfaceRows && placed < kBusyUnits; y += 2)
                for (int x = 8 + pass / 2; x < 8 + kBusySurfaceCols && placed < kBusyUnits; x += 4)
                    for (size_t tries = 0; tries < types.size(); ++tries) {
                        const int type = types[next++ % types.size()];
                        if (d->CanPlaceUnit(x, y, type)) {
                            d->AddUnit(x, y, type, placed % 8);
                            ++placed;
                            break;
                        }
                    }
        return d;
    }();
    return *doc;
}
