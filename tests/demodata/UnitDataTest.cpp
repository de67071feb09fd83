// The units of the demo data set: the unit type table, the names, the sprites and the marker,
// from the generator in process and through the engine from the build's data/.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Sprites.h"
#include "engine/UnitTypeTable.h"
#include "support/GameData.h"
#include "tools/demodata/ContactSheet.h"
#include "tools/demodata/UnitEntries.h"

namespace {

using demodata::Bytes;

unsigned U16(const Bytes& b, size_t at) {
    return b.at(at) | b.at(at + 1) << 8;
}
int S16(const Bytes& b, size_t at) {
    return static_cast<int16_t>(U16(b, at));
}
uint32_t U32(const Bytes& b, size_t at) {
    return U16(b, at) | U16(b, at + 2) << 16;
}

const demodata::EntryMap& Entries() {
    static const demodata::EntryMap entries = [] {
        demodata::EntryMap e;
        demodata::AddUnitEntries(e);
        return e;
    }();
    return entries;
}

// The sprite file of each unit type, as the editor's loader looks them up.
struct SpriteFile {
    unsigned type;
    uint16_t file;
};
std::vector<SpriteFile> SpriteFiles() {
    std::vector<SpriteFile> files;
    for (unsigned t = 0; t <= 13; ++t)
        files.push_back({t, static_cast<uint16_t>(1056 + t)});
    for (unsigned t = 58; t <= 65; ++t)
        files.push_back({t, static_cast<uint16_t>(1103 + t - 58)});
    const SpriteFile rest[] = {
        {26, 1070}, {27, 1071}, {28, 1050}, {29, 1051}, {30, 1072}, {31, 1073}, {32, 1052},
        {33, 1053}, {40, 1049}, {41, 1074}, {56, 1075}, {57, 1084}, {66, 1115}, {67, 1116},
        {68, 1101}, {69, 1102}, {70, 1099}, {71, 1100}, {72, 1119}, {73, 1120}, {74, 1111},
        {75, 1112}, {76, 1113}, {77, 1114}, {78, 1121}, {79, 1122}, {82, 1117}, {83, 1117},
        {84, 1123}, {85, 1124}, {86, 1125}, {87, 1126}, {88, 1097}, {89, 1098}, {90, 1127},
        {91, 1128}, {92, 1129}};
    files.insert(files.end(), std::begin(rest), std::end(rest));
    return files;
}

bool HasMenuItem(unsigned t) {
    return t <= 13 || (t >= 26 && t <= 43) || (t >= 58 && t <= 89) || t == 92;
}

// Decodes frame i of a sprite entry the way the blitters read it and collects its pixels;
// reports the first fault of the format.
std::string CheckFrame(const Bytes& s, unsigned i, std::vector<uint8_t>* opaque) {
    size_t rec = 4 + 8 * static_cast<size_t>(i);
    unsigned w = s[rec + 2], h = s[rec + 3];
    uint32_t data = U32(s, rec + 4);
    if (w == 0 || h == 0)
        return "empty frame";
    if (s[rec] + w > s[2] || s[rec + 1] + h > s[3])
        return "frame outside the box";
    if (data < 4 + 8 * U16(s, 0) || data + 2 * h > s.size())
        return "frame data outside the entry";
    for (unsigned r = 0; r < h; ++r) {
        size_t at = data + U16(s, data + 2 * r);
        unsigned x = 0;
        while (x < w) {
            if (at >= s.size())
                return "row runs past the entry";
            uint8_t run = s[at++];
            if (run == 0)
                return "zero-length opaque run";
            if (run & 0x80) {
                x += run & 0x7F;
                continue;
            }
            if (at + run > s.size())
                return "opaque run past the entry";
            opaque->insert(opaque->end(), &s[at], &s[at] + run);
            at += run;
            x += run;
        }
        if (x != w)
            return "runs do not cover the row exactly";
    }
    return "";
}

TEST(UnitTable, HasTheArraySizesAndFootprints) {
    const Bytes& t = Entries().at(1000);
    ASSERT_EQ(t.size(), 3788u);
    struct Case {
        unsigned first, last;
        int w, h;
    };
    const Case cases[] = {{0, 13, 1, 1},  {26, 39, 2, 2}, {40, 43, 2, 2}, {58, 59, 2, 2},
                          {60, 73, 3, 3}, {74, 75, 4, 4}, {76, 89, 3, 3}, {86, 87, 3, 3},
                          {92, 92, 3, 3}, {56, 57, 1, 1}, {90, 91, 2, 2}};
    for (const Case& c : cases)
        for (unsigned type = c.first; type <= c.last; ++type) {
            EXPECT_EQ(S16(t, 1670 + 4 * type), c.w) << "type " << type;
            EXPECT_EQ(S16(t, 1672 + 4 * type), c.h) << "type " << type;
        }
    // Arrays the editor does not read stay zero.
    for (size_t at : {size_t{0}, size_t{1051}, size_t{2494}, size_t{3375}})
        EXPECT_EQ(t[at], 0) << at;
}

TEST(UnitTable, SelectionBoxesFitTheSprites) {
    const Bytes& t = Entries().at(1000);
    for (const SpriteFile& f : SpriteFiles()) {
        const Bytes& s = Entries().at(f.file);
        int w = S16(t, 2082 + 4 * f.type), h = S16(t, 2084 + 4 * f.type);
        EXPECT_GT(w, 8) << "type " << f.type;
        EXPECT_GT(h, 8) << "type " << f.type;
        if (f.type <= 57) {
            EXPECT_LE(w, s[2]) << "type " << f.type;
            EXPECT_LE(h, s[3]) << "type " << f.type;
        } else {
            EXPECT_EQ(w, 32 * S16(t, 1670 + 4 * f.type)) << "type " << f.type;
        }
    }
}

TEST(UnitNames, NameExactlyTheTypesWithMenuItems) {
    const Bytes& t = Entries().at(1000);
    const Bytes& s = Entries().at(1142);
    unsigned count = U16(s, 0);
    auto name = [&](unsigned type) -> std::string {
        unsigned n = U16(t, 3376 + 4 * type);
        EXPECT_EQ(U16(t, 3378 + 4 * type), 0u);
        if (n == 0)
            return "";
        EXPECT_LE(n, count);
        size_t at = U16(s, 2 * n);
        EXPECT_GE(at, 2 + 2 * count);
        return reinterpret_cast<const char*>(&s.at(at));
    };
    ASSERT_EQ(s.back(), 0);
    for (unsigned type = 0; type < 103; ++type)
        EXPECT_EQ(name(type).empty(), !HasMenuItem(type)) << "type " << type;
    const std::pair<unsigned, const char*> names[] = {
        {0, "Foot Soldier"},  {1, "Grunt"},           {2, "Peasant"},
        {3, "Peon"},          {8, "Elvish Archer"},   {12, "Dwarven Bomb Squad"},
        {13, "Death Knight"}, {26, "Oil Tanker"},     {27, "Oil Tanker"},
        {39, "Submarine"},    {40, "Flying Machine"}, {43, "Dragon"},
        {62, "Church"},       {63, "Temple"},         {66, "Stables"},
        {67, "Ogre Camp"},    {80, "Armorer"},        {85, "Refinery"},
        {89, "Salvage"},      {92, "Goldmine"}};
    for (const auto& [type, text] : names)
        EXPECT_EQ(name(type), text) << "type " << type;
}

TEST(UnitSprites, EveryListedFileDecodesWithItsFrames) {
    for (const SpriteFile& f : SpriteFiles()) {
        SCOPED_TRACE("file " + std::to_string(f.file));
        const Bytes& s = Entries().at(f.file);
        ASSERT_GE(s.size(), 4u);
        unsigned count = U16(s, 0), loaded = f.type <= 57 ? 5 : 1;
        ASSERT_GE(count, loaded);
        ASSERT_GE(s.size(), 4 + 8 * count);
        EXPECT_EQ(U32(s, 4 + 4), 4 + 8 * count) << "frame 0's data follow the records";
        std::vector<uint8_t> loadedPixels, all;
        for (unsigned i = 0; i < count; ++i)
            ASSERT_EQ(CheckFrame(s, i, i < loaded ? &loadedPixels : &all), "") << "frame " << i;
        bool owner = false;
        for (uint8_t v : loadedPixels)
            owner = owner || (v >= 208 && v <= 211);
        // The Goldmine and the two sites without commands are neutral; the rest wear their owner.
        EXPECT_EQ(owner, f.type < 90) << "owner colours, type " << f.type;
    }
    EXPECT_EQ(Entries().count(1118), 0u);
}

TEST(UnitSprites, LaterRecordsShareOrAddData) {
    // A foot soldier: records 5..9 reuse 0..4, record 10 starts new data after them.
    const Bytes& s = Entries().at(1056);
    ASSERT_GE(U16(s, 0), 11u);
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(U32(s, 4 + 8 * (5 + i) + 4), U32(s, 4 + 8 * i + 4));
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_GT(U32(s, 4 + 8 * 10 + 4), U32(s, 4 + 8 * i + 4));
}

// Frame i of a sprite entry as pixels of the sprite's whole box, -1 where transparent; the
// format is checked by CheckFrame.
std::vector<int> BoxPixels(const Bytes& s, unsigned i) {
    const unsigned boxW = s[2], boxH = s[3];
    std::vector<int> box(boxW * boxH, -1);
    const size_t rec = 4 + 8 * static_cast<size_t>(i);
    const unsigned fx = s[rec], fy = s[rec + 1], w = s[rec + 2], h = s[rec + 3];
    const uint32_t data = U32(s, rec + 4);
    for (unsigned r = 0; r < h; ++r) {
        size_t at = data + U16(s, data + 2 * r);
        for (unsigned x = 0; x < w;) {
            const uint8_t run = s.at(at++);
            if (run & 0x80) {
                x += run & 0x7F;
                continue;
            }
            for (unsigned k = 0; k < run; ++k, ++x)
                box.at((fy + r) * boxW + fx + x) = s.at(at++);
        }
    }
    return box;
}

// The renderer centres a sprite's box on its unit's footprint. A building fills that square (a
// shadow may fall beside it), keeps inside it, and shows its owner's colours on a good part of
// itself, as every building's frame of each side does.
TEST(UnitSprites, BuildingsFillTheirFootprintsInTheirOwnersColours) {
    const Bytes& table = Entries().at(1000);
    for (const SpriteFile& f : SpriteFiles()) {
        if (f.type < 58)
            continue;
        SCOPED_TRACE("type " + std::to_string(f.type));
        const Bytes& s = Entries().at(f.file);
        const int boxW = s[2], boxH = s[3];
        const int fw = 32 * S16(table, 1670 + 4 * f.type), fh = 32 * S16(table, 1672 + 4 * f.type);
        const int left = boxW / 2 - fw / 2, top = boxH / 2 - fh / 2;
        const std::vector<int> box = BoxPixels(s, 0);
        int inside = 0, outside = 0, owner = 0, body = 0;
        for (int y = 0; y < boxH; ++y)
            for (int x = 0; x < boxW; ++x) {
                const int p = box[y * boxW + x];
                if (p < 0 || p == 205) // the dithered ground shadow
                    continue;
                const bool in = x >= left && x < left + fw && y >= top && y < top + fh;
                (in ? inside : outside) += 1;
                owner += p >= 208 && p <= 211;
                ++body;
            }
        EXPECT_GT(inside, 0.85 * fw * fh) << "covers its footprint";
        EXPECT_LT(outside, 0.02 * body) << "keeps inside it";
        if (f.type < 90) {
            EXPECT_GT(owner, 0.05 * body) << "wears its owner's colours";
        }
    }
}

TEST(UnitSprites, MarkerHasAGroundShadowAsFrame2) {
    const Bytes& s = Entries().at(1262);
    ASSERT_GE(U16(s, 0), 3u);
    std::vector<uint8_t> pixels;
    for (unsigned i = 0; i < U16(s, 0); ++i)
        ASSERT_EQ(CheckFrame(s, i, &pixels), "") << "frame " << i;
    const uint8_t* rec = &s[4 + 16];
    EXPECT_GE(rec[2], 32);
    EXPECT_LE(rec[2], 48);
    EXPECT_GE(rec[3], 10);
    EXPECT_LE(rec[3], 20);
}

TEST(UnitColours, FillOnlyTheirRangeWithPlayerRampsDarkToLight) {
    demodata::Palette6 p;
    std::memset(p.rgb, 99, sizeof p.rgb);
    demodata::FillUnitColours(p);
    for (unsigned i = 0; i < 256; ++i)
        for (unsigned c = 0; c < 3; ++c) {
            if (i < 160 || i > 239)
                EXPECT_EQ(p.rgb[3 * i + c], 99) << i;
            else
                EXPECT_LE(p.rgb[3 * i + c], 63) << i;
        }
    auto light = [&](unsigned i) { return p.rgb[3 * i] + p.rgb[3 * i + 1] + p.rgb[3 * i + 2]; };
    for (unsigned owner = 0; owner < 8; ++owner)
        for (unsigned s = 0; s < 3; ++s)
            EXPECT_LT(light(208 + 4 * owner + s), light(208 + 4 * owner + s + 1)) << owner;
    // Red, blue, green lead their players' ramps.
    EXPECT_GT(p.rgb[3 * 210], p.rgb[3 * 210 + 2]);
    EXPECT_GT(p.rgb[3 * 214 + 2], p.rgb[3 * 214]);
    EXPECT_GT(p.rgb[3 * 218 + 1], p.rgb[3 * 218]);
}

TEST(UnitData, IsTheSameOnEveryRun) {
    demodata::EntryMap again;
    demodata::AddUnitEntries(again);
    EXPECT_TRUE(again == Entries());
}

TEST(ContactSheet, WritesAPngOrReportsFailure) {
    demodata::EntryMap e = Entries();
    demodata::Palette6 p;
    demodata::FillUnitColours(p);
    e[1002] = Bytes(p.rgb, p.rgb + 768);
    std::string path = ::testing::TempDir() + "unit_sheet.png";
    ASSERT_TRUE(demodata::WriteContactSheet(e, path));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char head[8] = {};
    EXPECT_EQ(std::fread(head, 1, 8, f), 8u);
    std::fclose(f);
    std::remove(path.c_str());
    EXPECT_EQ(std::memcmp(head, "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_FALSE(demodata::WriteContactSheet(e, ::testing::TempDir() + "no/such/dir/x.png"));
}

TEST(UnitDataThroughEngine, FootprintsNamesAndSprites) {
    LoadDemoGameData();
    EXPECT_EQ(UnitFootprint(74).width, 4);
    EXPECT_EQ(UnitFootprint(92).height, 3);
    EXPECT_EQ(UnitFootprint(30).width, 2);
    ASSERT_NE(UnitName(63), nullptr);
    EXPECT_STREQ(UnitName(63), "Temple");
    EXPECT_STREQ(UnitName(89), "Salvage");
    EXPECT_EQ(UnitName(56), nullptr);
    for (const SpriteFile& f : SpriteFiles())
        EXPECT_NE(UnitSprite(f.type), nullptr) << "type " << f.type;
    for (unsigned type : {14u, 34u, 42u, 80u, 81u, 93u, 113u})
        EXPECT_EQ(UnitSprite(type), nullptr) << "type " << type;
    EXPECT_NE(UnitSprite(82), UnitSprite(83));
    EXPECT_NE(MarkerSprite(), nullptr);
}

} // namespace
