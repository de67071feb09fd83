// The terrain of the demo data set: the tile group layout the tile chooser's searches rely on,
// the tables' references, the cell flags, the water's cycling colours and seamless edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "document/KromeditDoc.h"
#include "engine/DataArchive.h"
#include "engine/Heap.h"
#include "engine/Random.h"
#include "engine/StringTable.h"
#include "interface/CommandIds.h"
#include "minimap/MiniMapPicture.h"
#include "support/GameData.h"
#include "tools/demodata/Terrain.h"

namespace {

using demodata::Bytes;
using Pattern = std::array<uint8_t, 8>;

struct Group {
    std::array<uint16_t, 16> words;
    Pattern pattern;
    uint16_t flags;
};

// The terrain entries, generated once in this process.
struct TerrainSet {
    demodata::EntryMap entries;
    demodata::Palette6 palette;
    std::vector<Group> groups;

    TerrainSet() {
        demodata::AddTerrainEntries(entries);
        demodata::FillTerrainColours(palette);
        const Bytes& t = entries.at(1005);
        for (size_t at = 0; at + 42 <= t.size(); at += 42) {
            Group g{};
            for (int v = 0; v < 16; ++v)
                g.words[v] = static_cast<uint16_t>(t[at + 2 * v] | t[at + 2 * v + 1] << 8);
            std::copy_n(&t[at + 32], 8, g.pattern.begin());
            g.flags = static_cast<uint16_t>(t[at + 40] | t[at + 41] << 8);
            groups.push_back(g);
        }
    }

    size_t Megatiles() const { return entries.at(1003).size() / 32; }
    size_t Minitiles() const { return entries.at(1004).size() / 64; }

    // A tile drawn as the renderer draws it: 16 minitiles, flipped as their references say.
    std::array<uint8_t, 1024> Tile(int group, int variant) const {
        std::array<uint8_t, 1024> out{};
        const Bytes& mega = entries.at(1003);
        const Bytes& mini = entries.at(1004);
        const size_t m = groups[group].words[variant] & 0x7FF;
        for (int k = 0; k < 16; ++k) {
            const unsigned ref = mega[m * 32 + 2 * k] | mega[m * 32 + 2 * k + 1] << 8;
            const uint8_t* src = &mini[(ref >> 2) * 64];
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const int sy = (ref & 1) ? 7 - y : y;
                    const int sx = (ref & 2) ? 7 - x : x;
                    out[((k / 4) * 8 + y) * 32 + (k % 4) * 8 + x] = src[sy * 8 + sx];
                }
        }
        return out;
    }
};

const TerrainSet& Set() {
    static const TerrainSet set;
    return set;
}

int CleanRun(const Group& g) {
    int n = 0;
    while (n < 16 && g.words[n] != 0)
        ++n;
    return n;
}

int FillerRun(const Group& g) {
    int start = CleanRun(g) + 1;
    int n = 0;
    while (start + n < 16 && g.words[start + n] != 0)
        ++n;
    return n;
}

int VariantCount(const Group& g) {
    return static_cast<int>(
        std::count_if(g.words.begin(), g.words.end(), [](uint16_t w) { return w != 0; }));
}

Pattern Corners(uint8_t tl, uint8_t tr, uint8_t bl, uint8_t br) {
    return {tl, bl, tl, tr, tr, br, bl, br};
}
Pattern Edges(uint8_t l, uint8_t t, uint8_t r, uint8_t b) {
    return {l, l, t, t, r, r, b, b};
}

// Every block of the set: where it starts, its two codes, corners or edges, its cell flags.
struct Block {
    int first;
    uint8_t a, b;
    bool edges;
    uint16_t flags;
};
constexpr Block kBlocks[] = {
    {16, 1, 2, false, 0x0040},  {32, 2, 4, false, 0x0002}, {48, 4, 3, false, 0x0001},
    {64, 4, 6, false, 0x0001},  {80, 6, 5, false, 0x0001}, {96, 6, 7, false, 0x0081},
    {112, 4, 8, false, 0x0081}, {128, 6, 9, true, 0x0081}, {144, 6, 10, true, 0x0081},
};

// The 14 patterns that mix the block's two codes.
std::set<Pattern> MixedPatterns(const Block& k) {
    std::set<Pattern> out;
    for (unsigned m = 1; m < 15; ++m) {
        auto c = [&](unsigned bit) { return (m & bit) ? k.b : k.a; };
        out.insert(k.edges ? Edges(c(1), c(2), c(4), c(8)) : Corners(c(1), c(2), c(4), c(8)));
    }
    return out;
}

TEST(TerrainLayout, GroupZeroAndTheUnusedLowGroupsAreEmpty) {
    const auto& groups = Set().groups;
    ASSERT_EQ(Set().entries.at(1005).size(), groups.size() * 42);
    ASSERT_EQ(groups.size(), 160u);
    for (int i : {0, 11, 12, 13, 14, 15}) {
        EXPECT_EQ(groups[i].pattern, Pattern{}) << i;
        EXPECT_EQ(VariantCount(groups[i]), 0) << i;
        EXPECT_EQ(groups[i].flags, 0) << i;
    }
}

TEST(TerrainLayout, EachSolidIsTheFirstGroupWhoseFirstByteIsItsCode) {
    const auto& groups = Set().groups;
    const uint16_t flags[11] = {0, 0x40, 0x40, 1, 1, 1, 1, 0x81, 0x81, 0x81, 0x81};
    for (uint8_t code = 1; code <= 10; ++code) {
        SCOPED_TRACE(int(code));
        const auto first = std::find_if(groups.begin(), groups.end(),
                                        [&](const Group& g) { return g.pattern[0] == code; });
        ASSERT_NE(first, groups.end());
        EXPECT_EQ(first - groups.begin(), code);
        EXPECT_EQ(first->pattern, Corners(code, code, code, code));
        EXPECT_EQ(first->flags, flags[code]);
        EXPECT_GE(CleanRun(*first), 3);
        EXPECT_GE(FillerRun(*first), 2);
    }
}

TEST(TerrainLayout, EveryBlockIsNamedByItsFirstGroupAndHoldsItsFourteenPatterns) {
    const auto& groups = Set().groups;
    for (const Block& k : kBlocks) {
        SCOPED_TRACE(k.first);
        const Pattern& head = groups[k.first].pattern;
        if (k.edges) {
            EXPECT_EQ(head[0], head[1]);
        } else {
            EXPECT_NE(head[0], head[1]);
            EXPECT_EQ(std::set<uint8_t>({head[0], head[1]}), std::set<uint8_t>({k.a, k.b}));
        }
        std::set<Pattern> found;
        for (int i = k.first; i < k.first + 14; ++i) {
            EXPECT_TRUE(found.insert(groups[i].pattern).second) << "repeated in group " << i;
            EXPECT_EQ(groups[i].flags, k.flags) << i;
            EXPECT_GE(CleanRun(groups[i]), 1) << i;
        }
        EXPECT_EQ(found, MixedPatterns(k));
        for (int i = k.first + 14; i < k.first + 16; ++i) {
            EXPECT_EQ(groups[i].pattern, Pattern{}) << i;
            EXPECT_EQ(VariantCount(groups[i]), 0) << i;
        }
    }
}

TEST(TerrainTables, EveryReferenceLiesInsideItsTable) {
    const TerrainSet& s = Set();
    ASSERT_EQ(s.entries.at(1003).size() % 32, 0u);
    ASSERT_EQ(s.entries.at(1004).size() % 64, 0u);
    ASSERT_LE(s.Megatiles(), 0x800u); // the renderer masks the word with 0x7FF
    std::set<uint16_t> used;
    for (const Group& g : s.groups)
        for (uint16_t w : g.words)
            if (w != 0) {
                EXPECT_LT(w, s.Megatiles());
                EXPECT_TRUE(used.insert(w).second) << "megatile " << w << " in two places";
            }
    const Bytes& mega = s.entries.at(1003);
    int flipped = 0;
    for (size_t i = 0; i < mega.size(); i += 2) {
        const unsigned ref = mega[i] | mega[i + 1] << 8;
        EXPECT_LT(ref >> 2, s.Minitiles()) << "reference " << i / 2;
        flipped += (ref & 3) != 0;
    }
    EXPECT_GT(flipped, 0) << "minitiles are stored once, also when they return mirrored";
    // Megatile 0 is what tile code 0 shows: one plain dark minitile.
    EXPECT_TRUE(std::all_of(mega.begin(), mega.begin() + 32, [](uint8_t b) { return b == 0; }));
}

TEST(TerrainArt, OnlyWaterUsesTheCyclingColoursAndBothRangesAppearInIt) {
    const TerrainSet& s = Set();
    auto hasWater = [](const Group& g) {
        return std::any_of(g.pattern.begin(), g.pattern.end(),
                           [](uint8_t c) { return c == 1 || c == 2; });
    };
    std::set<int> deep, shallow;
    for (size_t i = 1; i < s.groups.size(); ++i) {
        for (int v = 0; v < 16; ++v) {
            if (s.groups[i].words[v] == 0)
                continue;
            for (uint8_t p : s.Tile(static_cast<int>(i), v)) {
                const bool cycled = p >= 38 && p <= 55;
                if (cycled && !hasWater(s.groups[i]))
                    FAIL() << "group " << i << " flickers with colour " << int(p);
                if (cycled && i == 1)
                    deep.insert(p);
                if (cycled && i == 2)
                    shallow.insert(p);
            }
        }
    }
    // Every entry of each range is in use, so each step of the cycle moves something.
    EXPECT_EQ(deep.size(), 10u);
    EXPECT_EQ(shallow.size(), 8u);
    EXPECT_EQ(*deep.begin(), 38);
    EXPECT_EQ(*shallow.begin(), 48);
}

TEST(TerrainArt, CyclingRangesAreSmoothLoopsWithAVisibleGlint) {
    const auto& rgb = Set().palette.rgb;
    auto luma = [&](int i) {
        return 0.3 * rgb[3 * i] + 0.59 * rgb[3 * i + 1] + 0.11 * rgb[3 * i + 2];
    };
    for (auto [first, count] : {std::pair{38, 10}, std::pair{48, 8}}) {
        double lo = 64, hi = 0, step = 0;
        for (int k = 0; k < count; ++k) {
            const double l = luma(first + k);
            lo = std::min(lo, l);
            hi = std::max(hi, l);
            step = std::max(step, std::fabs(l - luma(first + (k + 1) % count)));
        }
        EXPECT_GT(hi - lo, 8.0) << first;
        EXPECT_LT(step, (hi - lo) * 0.6) << first << ": the loop jumps";
    }
    for (int i = 10; i < 160; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_LE(rgb[3 * i + c], 63) << i;
}

struct Rgb {
    double r = 0, g = 0, b = 0;
    double Luma() const { return 0.3 * r + 0.59 * g + 0.11 * b; }
};

Rgb ColourOf(uint8_t p) {
    const auto& rgb = Set().palette.rgb;
    return {double(rgb[3 * p]), double(rgb[3 * p + 1]), double(rgb[3 * p + 2])};
}

// The mean colour of the clean variants of each solid, seen through `pixels` (every pixel of a
// tile, or the one pixel that stands for it).
template <class PixelsFn> std::array<Rgb, 11> SolidMeans(PixelsFn pixels) {
    std::array<Rgb, 11> means{};
    for (int code = 1; code <= 10; ++code) {
        double n = 0;
        for (int v = 0; v < CleanRun(Set().groups[code]); ++v)
            for (uint8_t p : pixels(code, v)) {
                const Rgb c = ColourOf(p);
                means[code].r += c.r;
                means[code].g += c.g;
                means[code].b += c.b;
                ++n;
            }
        means[code] = {means[code].r / n, means[code].g / n, means[code].b / n};
    }
    return means;
}

// Each terrain tells itself apart at a glance by its colour, and the dark shade of each ground
// is darker than the light one.
void ExpectTerrainColours(const std::array<Rgb, 11>& m) {
    for (int water : {1, 2})
        EXPECT_GT(m[water].b, m[water].g + 5) << water << " is blue";
    for (int dirt : {3, 4})
        EXPECT_GT(m[dirt].r, m[dirt].b + 8) << dirt << " is brown";
    for (int green : {5, 6, 7})
        EXPECT_GT(m[green].g, std::max(m[green].r, m[green].b) + 8) << green << " is green";
    EXPECT_LT(std::max({m[8].r, m[8].g, m[8].b}) - std::min({m[8].r, m[8].g, m[8].b}), 6)
        << "rock is grey";
    const int pairs[][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 6}};
    for (const auto& pair : pairs)
        EXPECT_LT(m[pair[0]].Luma() + 4, m[pair[1]].Luma())
            << pair[0] << " darker than " << pair[1];
}

TEST(TerrainArt, SolidsShowTheirTerrainsColours) {
    ExpectTerrainColours(SolidMeans([](int group, int v) { return Set().Tile(group, v); }));
}

// The mini-map shows each cell as one stored pixel of its tile: the first byte of the tile's
// top-left minitile, flip bits aside.
uint8_t MiniMapPixel(int group, int variant) {
    const Bytes& mega = Set().entries.at(1003);
    const size_t m = Set().groups[group].words[variant] & 0x7FF;
    const unsigned ref = (mega[m * 32] | mega[m * 32 + 1] << 8) & 0xFFFC;
    return Set().entries.at(1004).at(ref * 16);
}

// Seen through that pixel the solids keep their terrains' colours, close to what their tiles
// average to, with the woods darker than the dark grass they would otherwise pass for; every
// other tile shows the terrain at its top-left corner, or its wall.
TEST(TerrainArt, TheMiniMapShowsEachTerrainAndTheCornerOfEveryTile) {
    const auto tiles = SolidMeans([](int group, int v) { return Set().Tile(group, v); });
    const auto mini =
        SolidMeans([](int group, int v) { return std::array{MiniMapPixel(group, v)}; });
    ExpectTerrainColours(mini);
    EXPECT_LT(mini[7].Luma() + 3, mini[5].Luma()) << "woods darker than dark grass";
    for (int code = 1; code <= 8; ++code) { // walls show their stone or logs, not the grass
        const Rgb a = mini[code], b = tiles[code];
        EXPECT_LT(std::hypot(a.r - b.r, a.g - b.g, a.b - b.b), 9.0) << "solid " << code;
    }
    const auto& groups = Set().groups;
    for (size_t i = 11; i < groups.size(); ++i) {
        const Pattern& p = groups[i].pattern;
        const bool wall = std::any_of(p.begin(), p.end(), [](uint8_t c) { return c >= 9; });
        const int corner = wall ? *std::max_element(p.begin(), p.end()) : p[0];
        for (int v = 0; v < 16; ++v) {
            if (groups[i].words[v] == 0)
                continue;
            EXPECT_EQ(MiniMapPixel(static_cast<int>(i), v), MiniMapPixel(corner, 0))
                << "group " << i << " variant " << v;
        }
    }
}

// Luminance of a palette index.
double Luma(uint8_t p) {
    return ColourOf(p).Luma();
}

// Across an edge where two tiles' codes agree, neighbouring pixels differ no more than
// neighbouring pixels inside a tile do, for every pair of variants that can meet.
TEST(TerrainArt, TilesWhoseEdgesAgreeJoinWithoutASeam) {
    const TerrainSet& s = Set();
    struct Tile {
        Pattern pattern;
        std::array<uint8_t, 1024> pixels;
    };
    std::vector<Tile> tiles;
    for (size_t i = 1; i < s.groups.size(); ++i)
        for (int v = 0; v < 16; ++v)
            if (s.groups[i].words[v] != 0)
                tiles.push_back({s.groups[i].pattern, s.Tile(static_cast<int>(i), v)});
    // Mean difference between pixel rows or columns a and b of two tiles.
    auto lineDiff = [](const Tile& p, int pa, const Tile& q, int qb, bool columns) {
        double sum = 0;
        for (int k = 0; k < 32; ++k) {
            const int ia = columns ? k * 32 + pa : pa * 32 + k;
            const int ib = columns ? k * 32 + qb : qb * 32 + k;
            sum += std::fabs(Luma(p.pixels[ia]) - Luma(q.pixels[ib]));
        }
        return sum / 32;
    };
    int pairs = 0;
    double worst = 0;
    for (const Tile& left : tiles) {
        for (const Tile& right : tiles) {
            for (bool horizontal : {true, false}) {
                const bool fit = horizontal ? left.pattern[4] == right.pattern[0] &&
                                                  left.pattern[5] == right.pattern[1]
                                            : left.pattern[6] == right.pattern[2] &&
                                                  left.pattern[7] == right.pattern[3];
                if (!fit)
                    continue;
                ++pairs;
                const double seam = lineDiff(left, 31, right, 0, horizontal);
                const double inside = std::max(lineDiff(left, 30, left, 31, horizontal),
                                               lineDiff(right, 0, right, 1, horizontal));
                worst = std::max(worst, seam - 1.5 * inside);
                if (seam > 1.5 * inside + 2.0)
                    ADD_FAILURE() << "seam " << seam << " against " << inside
                                  << (horizontal ? " across a vertical edge"
                                                 : " across a horizontal edge");
            }
        }
    }
    EXPECT_GT(pairs, 10000);
    RecordProperty("worst", std::to_string(worst));
}

TEST(TerrainArt, TheSetIsTheSameOnEveryGeneration) {
    demodata::EntryMap again;
    demodata::AddTerrainEntries(again);
    EXPECT_TRUE(again == Set().entries);
}

// The generator program, run twice, writes byte-identical archives.
TEST(DemoDataProgram, WritesTheSameArchivesOnEveryRun) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() / ("kromedit-demodata-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root); // the program makes its folder, not the parents
    for (const char* run : {"a", "b"}) {
        const std::string command =
            std::string(KROMEDIT_DEMODATA_PROGRAM) + " " + (root / run).string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    };
    for (const char* name : {"maindat.krm", "snddat.krm", "rezdat.krm", "strdat.krm"}) {
        const auto a = read(root / "a" / name);
        EXPECT_GT(a.size(), 8u) << name;
        EXPECT_TRUE(a == read(root / "b" / name)) << name;
    }
    fs::remove_all(root);
}

// Through the engine, from the build's data/: the archives give back exactly the generated
// entries, and the tile chooser finds a tile for every pattern the set holds.
class DemoTerrain : public ::testing::Test {
protected:
    static void SetUpTestSuite() { LoadDemoGameData(); }
};

TEST_F(DemoTerrain, ArchivesHoldTheGeneratedTerrainAndPalette) {
    for (uint16_t number : {1003, 1004, 1005}) {
        const uint32_t size = DataEntrySize(number);
        auto* block = static_cast<uint8_t*>(ReadDataEntry(nullptr, 0));
        const Bytes& expected = Set().entries.at(number);
        EXPECT_EQ(Bytes(block, block + size), expected) << number;
        GuardedFree(block);
    }
    const uint32_t size = DataEntrySize(1002);
    ASSERT_EQ(size, 768u);
    auto* palette = static_cast<uint8_t*>(ReadDataEntry(nullptr, 0));
    EXPECT_EQ(std::memcmp(palette + 30, Set().palette.rgb + 30, 150 * 3), 0) << "terrain colours";
    for (size_t i = 0; i < 30; ++i)
        EXPECT_EQ(palette[i], 0) << "entries 0..9 are the display's";
    GuardedFree(palette);
}

TEST_F(DemoTerrain, TheTileChooserFindsEveryPatternOfTheSet) {
    CKromeditDoc doc;
    SeedRandom(7);
    for (size_t i = 1; i < Set().groups.size(); ++i) {
        const Group& g = Set().groups[i];
        if (VariantCount(g) == 0)
            continue;
        for (int rule : {ID_PATTERN_CLEAN, ID_PATTERN_FILLER, ID_PATTERN_RANDOM}) {
            const uint16_t code = doc.FindTile(g.pattern.data(), rule);
            EXPECT_EQ(code >> 4, i) << "rule " << rule;
            EXPECT_NE(g.words[code & 15], 0) << "group " << i;
        }
    }
}

// Through the archives and the mini-map's own picture: a map of each terrain, its tiles drawn as
// the brush draws them, clean and filler alike, shows that terrain's colours on the mini-map.
TEST_F(DemoTerrain, TheMiniMapOfEachTerrainShowsItsColours) {
    SeedRandom(3);
    std::array<Rgb, 11> means{};
    for (uint8_t code = 1; code <= 8; ++code) {
        CKromeditDoc doc;
        ASSERT_TRUE(doc.NewMap(32, 32));
        const Pattern solid = Corners(code, code, code, code);
        for (int i = 0; i < 32 * 32; ++i)
            doc.m_pTiles[i] = doc.FindTile(solid.data(), ID_PATTERN_RANDOM);
        CMiniMapPicture picture;
        picture.Update(doc);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // The colour table holds the file's 6-bit colours times 4.
                const ColorQuad& c = doc.m_colorTable[picture.Bits()[y * picture.Stride() + x]];
                means[code].r += c.red / 4.0 / 1024;
                means[code].g += c.green / 4.0 / 1024;
                means[code].b += c.blue / 4.0 / 1024;
            }
    }
    ExpectTerrainColours(means);
    EXPECT_LT(means[7].Luma() + 3, means[5].Luma()) << "woods darker than dark grass";
}

// The three small archives open beside the main one, each serving its own range only.
TEST_F(DemoTerrain, TheOtherArchivesServeTheirOwnStringTables) {
    const struct {
        uint16_t number;
        uint16_t string;
        const char* text;
    } cases[] = {
        {2000, 1, "click"},   {2002, 2, "wind"},    {3000, 1, "Kromhold"},
        {4000, 3, "Neutral"}, {4001, 1, "Victory"},
    };
    for (const auto& c : cases) {
        void* table = LoadDataEntry(c.number, nullptr);
        EXPECT_STREQ(TableString(table, c.string), c.text) << c.number;
        GuardedFree(table);
    }
}

TEST_F(DemoTerrain, NumbersBetweenTheArchivesAreNotFound) {
    // Fatal messages go to standard output; the death test reads standard error.
    EXPECT_EXIT((dup2(2, 1), DataEntrySize(1500)), ::testing::ExitedWithCode(1),
                "File number 1500 not found");
    EXPECT_EXIT((dup2(2, 1), DataEntrySize(2001)), ::testing::ExitedWithCode(1),
                "demo failure 2001");
}

// One cell of each paintable terrain in a light-grass map: the repair finds a tile for every
// cell around it and all edges fit, which needs every transition of the links on the way.
TEST_F(DemoTerrain, EachTerrainPaintedIntoGrassIsRepairedAllTheWay) {
    for (uint8_t code = 1; code <= 8; ++code) {
        SCOPED_TRACE(int(code));
        CKromeditDoc doc;
        ASSERT_TRUE(doc.NewMap(12, 12));
        const Pattern solid = Corners(code, code, code, code);
        doc.SetTile(5, 6, doc.FindTile(solid.data(), ID_PATTERN_CLEAN));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                const uint16_t t = doc.m_pTiles[y * 12 + x];
                ASSERT_NE(t, 0) << x << ", " << y;
                uint8_t p[8], q[8];
                doc.GetTileEdges(t, p);
                if (x + 1 < 12) {
                    doc.GetTileEdges(doc.m_pTiles[y * 12 + x + 1], q);
                    EXPECT_TRUE(p[4] == q[0] && p[5] == q[1]) << x << ", " << y;
                }
                if (y + 1 < 12) {
                    doc.GetTileEdges(doc.m_pTiles[(y + 1) * 12 + x], q);
                    EXPECT_TRUE(p[6] == q[2] && p[7] == q[3]) << x << ", " << y;
                }
            }
    }
}

} // namespace
