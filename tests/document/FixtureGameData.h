#pragma once
// A tiny game data set written by code: a unit type table with chosen footprints, a palette, a
// few terrain groups with known flags. Header-only so that the fuzz target can use it too.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "document/TileGroup.h"
#include "engine/DataLocation.h"

namespace fixture {

using Bytes = std::vector<uint8_t>;

// Groups of the fixture's tile table: solid tiles of one terrain code each.
enum Group : uint16_t {
    kGroupNone = 0,
    kGroupDarkWater = 1,  // code 1, flags 0x0040
    kGroupLightWater = 2, // code 2, flags 0x0041
    kGroupLightDirt = 3,  // code 4, flags 0x0010
    kGroupLightGrass = 4, // code 6, flags 0x0004; clean variants 0..2, filler 4..5
    kGroupTree = 5,       // code 7, flags 0x0080
    kGroupRock = 6,       // code 8, flags 0x0082
    kGroupCount = 7
};
inline constexpr uint16_t kGroupFlags[kGroupCount] = {0,      0x0040, 0x0041, 0x0010,
                                                      0x0004, 0x0080, 0x0082};
inline constexpr uint8_t kGroupCode[kGroupCount] = {0, 1, 2, 4, 6, 7, 8};
inline constexpr int kLightGrassCleanVariants = 3;

inline uint16_t Code(Group g, unsigned variant = 0) {
    return uint16_t(g << 4 | variant);
}

// Footprints: buildings 2 x 2, shipyards and refineries 3 x 3, the Goldmine 3 x 3, all else 1 x 1.
inline int FootprintSide(unsigned type) {
    if (type == 72 || type == 73 || type == 84 || type == 85 || type == 92)
        return 3;
    if (type >= 58 && type <= 91)
        return 2;
    return 1;
}

inline void Put16(Bytes& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void Put32(Bytes& out, uint32_t v) {
    for (int s = 0; s < 32; s += 8)
        out.push_back(uint8_t(v >> s));
}

// A data archive with every entry stored unpacked.
inline Bytes BuildArchive(uint16_t first, const std::map<uint16_t, Bytes>& entries) {
    const uint16_t count = entries.empty() ? 0 : uint16_t(entries.rbegin()->first - first + 1);
    Bytes out;
    Put32(out, 24);
    Put16(out, count);
    Put16(out, first);
    uint32_t offset = 8 + 4 * uint32_t(count);
    for (uint16_t i = 0; i < count; ++i) {
        auto it = entries.find(uint16_t(first + i));
        if (it == entries.end()) {
            Put32(out, 0xFFFFFFFF);
            continue;
        }
        Put32(out, offset);
        offset += 4 + uint32_t(it->second.size());
    }
    for (const auto& [number, body] : entries) {
        Put32(out, uint32_t(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

inline Bytes UnitTypeTable() {
    // The 22 arrays of file number 1000; the footprints are the 11th.
    static const uint32_t sizes[22] = {206, 228, 412, 206, 103, 103, 103, 103, 103, 103, 412,
                                       412, 58,  103, 103, 103, 103, 103, 103, 103, 103, 412};
    Bytes out;
    for (int a = 0; a < 22; ++a) {
        if (a == 10) {
            for (unsigned t = 0; t < 103; ++t) {
                Put16(out, uint16_t(FootprintSide(t)));
                Put16(out, uint16_t(FootprintSide(t)));
            }
        } else if (a == 11) {
            for (unsigned t = 0; t < 103; ++t) {
                Put16(out, uint16_t(32 * FootprintSide(t)));
                Put16(out, uint16_t(32 * FootprintSide(t)));
            }
        } else {
            out.insert(out.end(), sizes[a], 0);
        }
    }
    return out;
}

inline Bytes TileGroupTable() {
    Bytes out;
    for (unsigned g = 0; g < kGroupCount; ++g) {
        uint16_t megatiles[16] = {};
        if (g != kGroupNone) {
            megatiles[0] = megatiles[1] = megatiles[2] = uint16_t(g);
            if (g == kGroupLightGrass)
                megatiles[4] = megatiles[5] = uint16_t(g);
        }
        for (uint16_t m : megatiles)
            Put16(out, m);
        out.insert(out.end(), 8, kGroupCode[g]);
        Put16(out, kGroupFlags[g]);
    }
    return out;
}

inline std::map<uint16_t, Bytes> MainEntries() {
    std::map<uint16_t, Bytes> e;
    e[1000] = UnitTypeTable();
    Bytes palette(768);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = uint8_t((i / 3) & 63);
    e[1002] = palette;
    e[1003] = Bytes(32 * kGroupCount, 0);
    e[1004] = Bytes(64 * 4, 0);
    e[1005] = TileGroupTable();
    e[1142] = Bytes{0, 0}; // a string table without strings: no unit has a name
    return e;
}

inline bool WriteFile(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Writes the data set into a new temporary folder and runs the start-up sequence on it. Once per
// process; returns the folder.
inline const std::string& StartFixtureGameData() {
    static std::string folder;
    if (!folder.empty())
        return folder;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kromedit-fixture-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    folder = pattern;
    // The archives stay open until exit; the folder can go with the process.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    const std::string data = folder + "/data";
    if (mkdir(data.c_str(), 0755) != 0)
        std::abort();
    bool ok = WriteFile(data + "/maindat.krm", BuildArchive(1000, MainEntries()));
    const char* others[] = {"snddat.krm", "rezdat.krm", "strdat.krm"};
    for (int i = 0; i < 3; ++i)
        ok = ok && WriteFile(data + "/" + others[i],
                             BuildArchive(uint16_t(1 + i), {{uint16_t(1 + i), Bytes{0}}}));
    // The start-up finds data/ below the working directory; the archives stay open after it, so
    // the caller's working directory (relative paths of a fuzzer run) is given back.
    const std::filesystem::path caller = std::filesystem::current_path();
    if (!ok || chdir(folder.c_str()) != 0)
        std::abort();
    StartupGameData();
    if (chdir(caller.c_str()) != 0)
        std::abort();
    return folder;
}

} // namespace fixture
