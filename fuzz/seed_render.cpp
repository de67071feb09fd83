// Writes the seed corpus of fuzz_render: maps with every drawable unit near the edges, the upper
// layer, oil, and tile codes past the tables.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/KromeditDoc.h"
#include "engine/Random.h"
#include "engine/Sprites.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ByteArchive.h"

namespace {

// Every type with a sprite, spread along the edges and the middle, without the placement rules.
void AddEveryUnit(CKromeditDoc& doc) {
    int n = 0;
    for (int type = 0; type <= 92; ++type) {
        if (!UnitSprite(unsigned(type)))
            continue;
        const int spots[][2] = {{0, 0},
                                {doc.m_nWidth - 1, doc.m_nHeight - 1},
                                {doc.m_nWidth / 2, doc.m_nHeight / 2},
                                {0, doc.m_nHeight - 2}};
        const auto& at = spots[n++ % 4];
        doc.AddUnit(at[0], at[1], type, n % 8);
    }
}

} // namespace

static bool WriteSeeds(const std::string& folder) {
    StartDemoDataBesideProgram();
    SeedRandom(3);
    bool ok = true;

    CKromeditDoc units;
    units.NewMap(32, 32);
    AddEveryUnit(units);
    for (int x = 0; x < 32; x += 2) {
        units.m_pSquares[size_t(4 * 32 + x)] |= kSquareWater;
        for (int level = 0; level <= x % 5; ++level)
            units.IncreaseOil(x, 4);
    }
    ok = ok && WriteSeedFile(folder, "units32.vv4", SavedMap(units));

    CKromeditDoc large;
    BuildLargeMap(large);
    ok = ok && WriteSeedFile(folder, "large128.vv4", SavedMap(large));

    CKromeditDoc bad;
    bad.NewMap(12, 7);
    AddEveryUnit(bad);
    bad.m_pTiles[0] = 0xFFFF;
    bad.m_pTiles[5] = uint16_t((bad.m_nTileGroups + 3) << 4);
    bad.m_pTiles[20] = uint16_t(bad.m_pTiles[20] | 15);
    ok = ok && WriteSeedFile(folder, "bad-tiles12x7.vv4", SavedMap(bad));

    CKromeditDoc tiny;
    tiny.NewMap(1, 1);
    tiny.AddUnit(0, 0, 40, 2);
    ok = ok && WriteSeedFile(folder, "tiny1x1.vv4", SavedMap(tiny));
    return ok;
}

int main(int argc, char** argv) {
    return SeedWriterMain(argc, argv, WriteSeeds);
}
