// Writes the seed corpus of fuzz_mapfile: a few valid maps and damaged variants of them.
#include <cstdio>
#include <string>
#include <vector>

#include "document/KromeditDoc.h"
#include "engine/Random.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ByteArchive.h"
#include "tests/document/FixtureGameData.h"

static bool WriteSeeds(const std::string& folder) {
    fixture::StartFixtureGameData();
    SeedRandom(1);

    bool ok = true;
    CKromeditDoc doc;
    doc.NewMap(16, 16);
    ok = ok && WriteSeedFile(folder, "empty16.vv4", SavedMap(doc));

    doc.m_pSquares[2 * 16 + 2] |= kSquareWater;
    doc.m_pSquares[2 * 16 + 3] |= kSquareWater;
    doc.IncreaseOil(2, 2);
    doc.AddUnit(4, 4, 58, 1);
    doc.AddUnit(8, 8, 92, 0);
    doc.AddUnit(1, 1, 40, 3);
    doc.AddUnit(10, 2, 0, 2);
    doc.m_sides[1] = 1;
    const std::vector<uint8_t> units = SavedMap(doc);
    ok = ok && WriteSeedFile(folder, "units16.vv4", units);

    CKromeditDoc large;
    BuildLargeMap(large);
    ok = ok && WriteSeedFile(folder, "large128.vv4", SavedMap(large));

    CKromeditDoc odd;
    odd.NewMap(5, 3);
    odd.AddUnit(4, 2, 58, 0);
    ok = ok && WriteSeedFile(folder, "odd5x3.vv4", SavedMap(odd));

    // Damaged variants: cut inside a body, cut inside a header, no MTXM, a bad size.
    ok = ok && WriteSeedFile(folder, "cut-body.vv4",
                             std::vector<uint8_t>(units.begin(), units.begin() + 200));
    ok = ok && WriteSeedFile(folder, "cut-header.vv4",
                             std::vector<uint8_t>(units.begin(), units.begin() + 90));
    std::vector<uint8_t> noTiles = units;
    noTiles[86] = 'X';
    ok = ok && WriteSeedFile(folder, "no-mtxm.vv4", noTiles);
    std::vector<uint8_t> big = units;
    big[43] = 0x10; // width 4112
    ok = ok && WriteSeedFile(folder, "too-wide.vv4", big);
    std::vector<uint8_t> shortUnits = units;
    shortUnits.resize(shortUnits.size() - 3);
    ok = ok && WriteSeedFile(folder, "short-unit.vv4", shortUnits);
    return ok;
}

int main(int argc, char** argv) {
    return SeedWriterMain(argc, argv, WriteSeeds);
}
