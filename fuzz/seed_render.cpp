// Writes the seed corpus of fuzz_render: maps with every drawable unit near the edges, the upper
// layer, oil, and tile codes past the tables.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/KromeditDoc.h"
#include "engine/DataLocation.h"
#include "engine/Random.h"
#include "engine/Sprites.h"
#include "platform/ByteArchive.h"

namespace {

void StartDemoDataBesideProgram() {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        std::abort();
    std::string folder(self, size_t(n));
    folder.erase(folder.rfind('/'));
    char caller[PATH_MAX];
    if (!getcwd(caller, sizeof caller) || chdir(folder.c_str()) != 0)
        std::abort();
    StartupGameData();
    LoadUnitSprites();
    if (chdir(caller) != 0)
        std::abort();
}

bool Save(CKromeditDoc& doc, const std::string& path) {
    std::vector<uint8_t> out;
    CByteArchive ar(out);
    doc.Serialize(ar);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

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

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    StartDemoDataBesideProgram();
    SeedRandom(3);
    bool ok = true;

    CKromeditDoc units;
    units.NewMap(32, 32);
    AddEveryUnit(units);
    for (int x = 0; x < 32; x += 2) {
        units.m_pSquares[size_t(4 * 32 + x)] |= 0x0040;
        for (int level = 0; level <= x % 5; ++level)
            units.IncreaseOil(x, 4);
    }
    ok = ok && Save(units, folder + "/units32.vv4");

    CKromeditDoc bad;
    bad.NewMap(12, 7);
    AddEveryUnit(bad);
    bad.m_pTiles[0] = 0xFFFF;
    bad.m_pTiles[5] = uint16_t((bad.m_nTileGroups + 3) << 4);
    bad.m_pTiles[20] = uint16_t(bad.m_pTiles[20] | 15);
    ok = ok && Save(bad, folder + "/bad-tiles12x7.vv4");

    CKromeditDoc tiny;
    tiny.NewMap(1, 1);
    tiny.AddUnit(0, 0, 40, 2);
    ok = ok && Save(tiny, folder + "/tiny1x1.vv4");
    return ok ? 0 : 1;
}
