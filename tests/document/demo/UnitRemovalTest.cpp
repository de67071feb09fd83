// The brush and the unit list against the plain way of doing the same on the demo data: units
// stranded by a paint, units deleted together, and new maps drawn one FindTile at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

#include "document/KromeditDoc.h"
#include "engine/Random.h"
#include "interface/CommandIds.h"
#include "platform/ByteArchive.h"
#include "platform/DocumentBase.h"
#include "support/GameData.h"

namespace {

class LastHint : public CViewBase {
public:
    std::optional<Rect> rect;
    void OnUpdate(CViewBase*, long, const Rect* hint) override {
        rect = hint ? std::optional<Rect>(*hint) : std::nullopt;
    }
};

struct MapRecipe {
    const char* name;
    int size;
    int units;
    int stackAt; // units of the map piled on one cell, from a file; 0 for none
    bool noisySquares;
};

// A map file as a damaged or hand-made one may be: random tiles of every terrain, square words
// that need not match the tiles (occupancy bits included), units of every type and owner, also
// past the type table, on top of each other and reaching past the edges.
std::vector<uint8_t> RandomMapFile(const MapRecipe& recipe, unsigned seed) {
    std::mt19937 rng(seed);
    CKromeditDoc doc;
    doc.NewMap(recipe.size, recipe.size);
    for (int y = 0; y < recipe.size; ++y)
        for (int x = 0; x < recipe.size; ++x) {
            uint8_t pattern[8];
            std::memset(pattern, int(1 + (x / 3 + y / 5 + rng() % 2) % 8), 8);
            doc.m_pTiles[size_t(y) * recipe.size + x] =
                doc.FindTile(pattern, int(ID_PATTERN_CLEAN + rng() % 3));
            uint16_t& square = doc.m_pSquares[size_t(y) * recipe.size + x];
            square = doc.TileFlags(doc.m_pTiles[size_t(y) * recipe.size + x]);
            if (recipe.noisySquares && rng() % 4 == 0)
                square ^= uint16_t(rng() & 0x0BC3);
        }
    std::vector<uint8_t> bytes;
    CByteArchive ar(bytes);
    doc.Serialize(ar);
    // Units go in as records, so that nothing refuses them.
    bytes.resize(bytes.size() - 8);
    const uint32_t count = uint32_t(recipe.units);
    const uint8_t head[8] = {
        'U', 'N', 'I', 'T', uint8_t(count * 8), uint8_t(count * 8 >> 8), uint8_t(count * 8 >> 16),
        0};
    bytes.insert(bytes.end(), head, head + 8);
    for (uint32_t i = 0; i < count; ++i) {
        const bool stacked = recipe.stackAt != 0 && i % 2 == 0;
        const int x = stacked ? recipe.stackAt : int(rng() % uint32_t(recipe.size + 2)) - 1;
        const int y = stacked ? recipe.stackAt : int(rng() % uint32_t(recipe.size));
        const uint8_t type = uint8_t(rng() % 8 == 0 ? rng() % 110 : rng() % 93);
        const uint8_t record[8] = {
            uint8_t(x), uint8_t(x >> 8),     uint8_t(y),         uint8_t(y >> 8),
            type,       uint8_t(rng() % 16), uint8_t(rng() % 2), 0};
        bytes.insert(bytes.end(), record, record + 8);
    }
    return bytes;
}

void Load(CKromeditDoc& doc, const std::vector<uint8_t>& bytes) {
    CByteArchive ar(std::span<const uint8_t>(bytes.data(), bytes.size()));
    ASSERT_TRUE(doc.LoadArchive(ar));
}

// Removing one unit the plain way: unmark it, take it out, mark again every unit that overlaps it.
void RemoveOneByOne(CKromeditDoc& doc, int index) {
    const CKromUnit& unit = *doc.m_units[index];
    const UnitSize size = UnitCellFootprint(unit.m_nType);
    const Rect area(unit.m_x, unit.m_y, unit.m_x + size.width, unit.m_y + size.height);
    doc.UnmarkUnit(index);
    doc.m_units.RemoveAt(index);
    for (int i = 0; i < doc.m_units.GetSize(); ++i) {
        const CKromUnit& other = *doc.m_units[i];
        const UnitSize s = UnitCellFootprint(other.m_nType);
        if (!area.IsEmpty() &&
            !Rect(other.m_x, other.m_y, other.m_x + s.width, other.m_y + s.height)
                 .Intersect(area)
                 .IsEmpty())
            doc.MarkUnit(i);
    }
}

::testing::AssertionResult SameMap(const CKromeditDoc& a, const CKromeditDoc& b) {
    if (a.CellCount() != b.CellCount())
        return ::testing::AssertionFailure() << "sizes differ";
    for (size_t i = 0; i < a.CellCount(); ++i) {
        if (a.m_pTiles[i] != b.m_pTiles[i])
            return ::testing::AssertionFailure() << "tile " << i;
        if (a.m_pSquares[i] != b.m_pSquares[i])
            return ::testing::AssertionFailure()
                   << "square " << i << ": " << a.m_pSquares[i] << " vs " << b.m_pSquares[i];
    }
    if (a.m_units.GetSize() != b.m_units.GetSize())
        return ::testing::AssertionFailure()
               << a.m_units.GetSize() << " units vs " << b.m_units.GetSize();
    for (int i = 0; i < a.m_units.GetSize(); ++i) {
        const CKromUnit &u = *a.m_units[i], &v = *b.m_units[i];
        if (u.m_x != v.m_x || u.m_y != v.m_y || u.m_nType != v.m_nType ||
            u.m_nPlayer != v.m_nPlayer || u.m_nFacing != v.m_nFacing)
            return ::testing::AssertionFailure() << "unit " << i;
    }
    return ::testing::AssertionSuccess();
}

const MapRecipe kMaps[] = {
    {"small map, many overlapping units", 24, 300, 0, false},
    {"noisy squares", 24, 300, 0, true},
    {"half the units on one cell", 32, 400, 9, true},
    {"crowded, across several index buckets", 50, 1500, 0, false},
    {"largest map, few units", 1024, 60, 0, false},
};

class UnitRemoval : public ::testing::Test {
protected:
    UnitRemoval() { LoadDemoGameData(); }
};

TEST_F(UnitRemoval, APaintStrandsTheUnitsThatRemovingThemOneByOneWould) {
    for (const MapRecipe& recipe : kMaps) {
        SCOPED_TRACE(recipe.name);
        const std::vector<uint8_t> file = RandomMapFile(recipe, 7);
        // Loading draws the facings: the same seed gives each copy the same.
        CKromeditDoc fast, plain, walked;
        for (CKromeditDoc* doc : {&fast, &plain, &walked}) {
            SeedRandom(1);
            Load(*doc, file);
        }
        LastHint hint;
        fast.AddView(&hint);
        std::mt19937 rng(11);
        int stranded = 0;
        for (int paint = 0; paint < 40; ++paint) {
            // Every other paint next to a multiple of 16, where units reach in from beside it.
            const auto place = [&]() {
                if (paint % 2 == 0 || recipe.size < 18)
                    return int(rng() % uint32_t(recipe.size));
                const int edge =
                    16 * int(1 + rng() % uint32_t(recipe.size / 16 - (recipe.size % 16 == 0)));
                return std::min(edge + int(rng() % 3) - 1, recipe.size - 1);
            };
            int x = place(), y = place();
            if (recipe.stackAt && paint % 4 == 1)
                x = y = recipe.stackAt;
            uint8_t pattern[8];
            std::memset(pattern, int(1 + rng() % 8), 8);
            const uint16_t code = fast.FindTile(pattern, ID_PATTERN_RANDOM);
            const int before = fast.m_units.GetSize();
            SeedRandom(100 + unsigned(paint));
            fast.SetTile(x, y, code);
            ASSERT_TRUE(hint.rect);
            // Every mark cleared before the walk, as it once was, walks the same way.
            SeedRandom(100 + unsigned(paint));
            walked.ClearCellMarks();
            walked.SetTile(x, y, code);
            ASSERT_TRUE(SameMap(fast, walked)) << "paint " << paint;
            const bool removed = fast.m_units.GetSize() != before;
            stranded += before - fast.m_units.GetSize();
            const Rect changed = hint.rect->Inflated(removed ? -3 : -1);

            // The walk's own result, then the units as the plain loop takes them out.
            for (size_t i = 0; i < plain.CellCount(); ++i) {
                const uint16_t tile = fast.m_pTiles[i];
                if (fast.m_pCellMarks[i] == 1 && tile != 0 && plain.TileGroupOf(tile))
                    plain.m_pSquares[i] = uint16_t((plain.m_pSquares[i] & kSquareKeptOnRepaint) |
                                                   plain.TileFlags(tile));
                plain.m_pTiles[i] = tile;
            }
            for (int i = 0; i < plain.m_units.GetSize();) {
                const CKromUnit& unit = *plain.m_units[i];
                const UnitSize size = UnitCellFootprint(unit.m_nType);
                const Rect area(unit.m_x, unit.m_y, unit.m_x + size.width, unit.m_y + size.height);
                if (!area.Intersect(changed).IsEmpty() &&
                    !plain.CanStayOnTerrain(unit.m_x, unit.m_y, unit.m_nType))
                    RemoveOneByOne(plain, i);
                else
                    ++i;
            }
            ASSERT_TRUE(SameMap(fast, plain)) << "paint " << paint;
        }
        EXPECT_GT(stranded, 0);
        fast.RemoveView(&hint);
    }
}

// Painting many cells in one batch takes the stranded units out at its end in one pass, and ends
// as painting each cell alone does: the same tiles, squares, units in the same order, the same
// draws and hints, and one undo step that puts it all back.
TEST_F(UnitRemoval, ABatchOfPaintsEndsAsEachPaintAlone) {
    struct Hints : CViewBase {
        std::vector<Rect> rects;
        void OnUpdate(CViewBase*, long, const Rect* hint) override {
            rects.push_back(hint ? *hint : Rect(-1, -1, -1, -1));
        }
    };
    for (const MapRecipe& recipe : kMaps) {
        SCOPED_TRACE(recipe.name);
        const std::vector<uint8_t> file = RandomMapFile(recipe, 9);
        CKromeditDoc batched, alone, original;
        Hints batchedHints, aloneHints;
        for (CKromeditDoc* doc : {&batched, &alone, &original}) {
            SeedRandom(1);
            Load(*doc, file);
            doc->SetUndoLevels(4);
        }
        batched.AddView(&batchedHints);
        alone.AddView(&aloneHints);
        uint8_t water[8];
        std::memset(water, kDarkWater, 8);
        const uint16_t code = batched.FindTile(water, ID_PATTERN_RANDOM);
        const Rect area(recipe.size / 5, recipe.size / 4, recipe.size * 4 / 5, recipe.size * 3 / 4);
        const int before = batched.m_units.GetSize();
        std::vector<int> nextDraw;
        for (CKromeditDoc* doc : {&batched, &alone}) {
            SeedRandom(21);
            doc->BeginStep();
            if (doc == &batched)
                doc->BeginStrandingBatch();
            for (int y = area.top; y < area.bottom; ++y)
                for (int x = area.left; x < area.right; ++x)
                    doc->SetTile(x, y, code);
            if (doc == &batched) {
                EXPECT_EQ(doc->m_units.GetSize(), before) << "taken out before the end";
                doc->EndStrandingBatch();
            }
            doc->EndStep();
            nextDraw.push_back(NextRandom());
        }
        EXPECT_EQ(nextDraw[0], nextDraw[1]) << "the paints drew differently";
        EXPECT_LT(batched.m_units.GetSize(), before);
        EXPECT_TRUE(SameMap(batched, alone));
        EXPECT_EQ(batchedHints.rects, aloneHints.rects);
        batched.Undo();
        alone.Undo();
        EXPECT_TRUE(SameMap(batched, original));
        EXPECT_TRUE(SameMap(alone, original));
        batched.RemoveView(&batchedHints);
        alone.RemoveView(&aloneHints);
    }
}

TEST_F(UnitRemoval, DeletingTheSelectionEndsAsDeletingEachInTurn) {
    for (const MapRecipe& recipe : kMaps) {
        SCOPED_TRACE(recipe.name);
        const std::vector<uint8_t> file = RandomMapFile(recipe, 5);
        CKromeditDoc fast, plain;
        for (CKromeditDoc* doc : {&fast, &plain}) {
            SeedRandom(1);
            Load(*doc, file);
        }
        std::mt19937 rng(3);
        for (int i = 0; i < fast.m_units.GetSize(); ++i)
            if (rng() % 3 == 0) {
                fast.m_units.SetSelected(*fast.m_units[i], true);
                plain.m_units.SetSelected(*plain.m_units[i], true);
            }
        fast.DeleteSelected();
        for (int i = 0; i < plain.m_units.GetSize();) {
            if (plain.m_units[i]->IsSelected())
                RemoveOneByOne(plain, i);
            else
                ++i;
        }
        EXPECT_TRUE(SameMap(fast, plain));
        // One at a time as well, from the front, the back and the middle.
        for (int pick = 0; pick < 3 && !fast.m_units.IsEmpty(); ++pick) {
            const int last = fast.m_units.GetSize() - 1;
            const int index = pick == 0 ? 0 : pick == 1 ? last : last / 2;
            fast.RemoveUnit(index);
            RemoveOneByOne(plain, index);
            EXPECT_TRUE(SameMap(fast, plain)) << index;
        }
    }
}

std::vector<uint16_t> Squares(const CKromeditDoc& doc) {
    return std::vector<uint16_t>(doc.m_pSquares.get(), doc.m_pSquares.get() + doc.CellCount());
}

// The square matrix as marking every unit afresh gives it: the document saved, every occupancy
// bit taken out of its "SQM " chunk, and read again, which marks each unit. Saving marks the
// units again too, so the document's own matrix is to be read before.
std::vector<uint16_t> FreshlyMarkedSquares(CKromeditDoc& doc) {
    std::vector<uint8_t> bytes;
    CByteArchive out(bytes);
    doc.Serialize(out);
    for (size_t at = 24; at + 8 <= bytes.size();) {
        const size_t length = size_t(bytes[at + 4]) | size_t(bytes[at + 5]) << 8 |
                              size_t(bytes[at + 6]) << 16 | size_t(bytes[at + 7]) << 24;
        if (std::memcmp(&bytes[at], "SQM ", 4) == 0)
            for (size_t i = at + 8; i + 1 < at + 8 + length; i += 2)
                bytes[i + 1] &= uint8_t(~(kSquareOccupancyBits >> 8));
        at += 8 + length;
    }
    CKromeditDoc fresh;
    Load(fresh, bytes);
    return std::vector<uint16_t>(fresh.m_pSquares.get(),
                                 fresh.m_pSquares.get() + fresh.CellCount());
}

// Units piled across a multiple of 16 on both axes, as a file may hold them: the Goldmine's
// footprint reaches over the line, the others overlap it and each other on both sides of it.
std::vector<uint8_t> UnitsAcrossTheLine(int line) {
    CKromeditDoc doc;
    doc.NewMap(48, 48);
    std::vector<uint8_t> bytes;
    CByteArchive ar(bytes);
    doc.Serialize(ar);
    bytes.resize(bytes.size() - 8);
    // Overlaps count only within a kind (ground, air, building), each with its own bit.
    const int units[][4] = {
        // x, y, type, layer
        {line - 1, line - 1, kGoldmineType, 0}, // covers line-1 .. line+1 on both axes
        {line - 2, line - 2, 58, 0},            // 2 x 2 buildings on two of the mine's corners,
        {line + 1, line + 1, 58, 0},            // this one beyond the line on both axes
        {line, line - 1, 1, 0},                 // two ground units on one cell of the line
        {line, line - 1, 0, 0},
        {line - 1, line, 40, 1}, // two Flyers on one cell
        {line - 1, line, 41, 1},
    };
    const uint32_t length = uint32_t(std::size(units) * 8);
    const uint8_t head[8] = {'U', 'N', 'I', 'T', uint8_t(length), 0, 0, 0};
    bytes.insert(bytes.end(), head, head + 8);
    for (const auto& u : units) {
        const uint8_t record[8] = {uint8_t(u[0]),
                                   0,
                                   uint8_t(u[1]),
                                   0,
                                   uint8_t(u[2]),
                                   1,
                                   uint8_t(u[2] == kGoldmineType ? 40 : u[3]),
                                   0};
        bytes.insert(bytes.end(), record, record + 8);
    }
    return bytes;
}

TEST_F(UnitRemoval, UnitsAcrossAnIndexLineKeepEverySquareBitWhenANeighbourGoes) {
    for (const int line : {16, 32}) {
        SCOPED_TRACE(line);
        const std::vector<uint8_t> file = UnitsAcrossTheLine(line);
        CKromeditDoc probe;
        Load(probe, file);
        ASSERT_EQ(probe.m_units.GetSize(), 7);
        const std::vector<uint16_t> read = Squares(probe);
        ASSERT_EQ(read, FreshlyMarkedSquares(probe));
        // Each unit removed in turn from the map as read.
        for (int index = 0; index < probe.m_units.GetSize(); ++index) {
            CKromeditDoc doc;
            Load(doc, file);
            doc.RemoveUnit(index);
            const std::vector<uint16_t> squares = Squares(doc);
            EXPECT_EQ(squares, FreshlyMarkedSquares(doc)) << "unit " << index << " removed";
        }
        // Water painted on each cell around and under the pile strands what stood there.
        uint8_t water[8];
        std::memset(water, kLightWater, 8);
        for (int y = line - 3; y <= line + 2; ++y)
            for (int x = line - 3; x <= line + 2; ++x) {
                CKromeditDoc doc;
                Load(doc, file);
                doc.SetTile(x, y, doc.FindTile(water, ID_PATTERN_CLEAN));
                const std::vector<uint16_t> squares = Squares(doc);
                ASSERT_EQ(squares, FreshlyMarkedSquares(doc)) << "water at " << x << "," << y;
            }
    }
}

TEST_F(UnitRemoval, NewMapsDrawTheSameTilesAsOneFindTileACell) {
    struct Case {
        unsigned seed;
        int width, height;
    };
    const Case cases[] = {{1, 128, 128}, {2, 32, 32}, {12345, 1, 1}, {99, 97, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        CKromeditDoc made, plain;
        SeedRandom(c.seed);
        ASSERT_TRUE(made.NewMap(c.width, c.height));
        const uint32_t next = NextRandom();
        SeedRandom(c.seed);
        ASSERT_TRUE(plain.NewMap(c.width, c.height));
        uint8_t pattern[8];
        std::memset(pattern, kLightGrass, 8);
        SeedRandom(c.seed);
        for (size_t i = 0; i < plain.CellCount(); ++i) {
            plain.m_pTiles[i] = plain.FindTile(pattern, ID_PATTERN_CLEAN);
            plain.m_pSquares[i] = plain.TileFlags(plain.m_pTiles[i]);
        }
        EXPECT_EQ(NextRandom(), next);
        EXPECT_TRUE(SameMap(made, plain));
    }
}

} // namespace
