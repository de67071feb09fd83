// The repair walk on the demo data set: what a stroke changes, what it tells the views, which
// units it strands.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "BrushFixture.h"
#include "interface/CommandIds.h"

namespace {

// Paints single cells on freshly made maps and compares the whole map with copies taken just
// before the stroke. NewMap takes those copies and clears the hints and the modified flag, so what
// a test finds afterwards comes from its own strokes. Paint passes the tile that FindTile chooses
// to SetTile, which re-chooses the cells around it until the edges meet again, sends the view one
// hint for the changed area and removes units the new ground cannot carry. CornerCodes reduces a
// cell to the terrain codes at its corners, so results can be stated without tile codes.
constexpr int kClean = ID_PATTERN_CLEAN;

class DemoBrush : public BrushTest {
protected:
    void NewMap(int size) {
        ASSERT_TRUE(doc->NewMap(size, size));
        // Comes after the document's NewMap, so that nothing sent while the map was made counts as
        // a hint of the stroke.
        view.hints.clear();
        doc->SetModifiedFlag(false);
        before.assign(doc->m_pTiles.get(), doc->m_pTiles.get() + doc->CellCount());
        squaresBefore.assign(doc->m_pSquares.get(), doc->m_pSquares.get() + doc->CellCount());
    }
    void Paint(int x, int y, uint8_t terrain, int rule = kClean) {
        doc->SetTile(x, y, doc->FindTile(Solid(terrain).data(), rule));
    }
    std::set<uint8_t> CornerCodes(int x, int y) const {
        const Pattern p = EdgesOf(Tile(x, y));
        return {p[0], p[3], p[1], p[5]};
    }

    std::vector<uint16_t> before;
    std::vector<uint16_t> squaresBefore;
};

TEST_F(DemoBrush, EveryPatternOfTheSetFindsAGroupWithThatPattern) {
    ASSERT_GT(doc->m_nTileGroups, 16);
    for (unsigned g = 1; g < doc->m_nTileGroups; ++g) {
        const TileGroup& group = doc->m_pTileGroups[g];
        // With no variant in the group FindTile could only answer 0, so there is nothing to ask of
        // it.
        if (std::all_of(group.megatiles, group.megatiles + 16, [](uint16_t w) { return w == 0; }))
            continue;
        SCOPED_TRACE(g);
        const uint16_t code = doc->FindTile(group.edges, kClean);
        ASSERT_NE(code, 0);
        // Patterns are compared, not group numbers: an earlier group with the same pattern is an
        // equally good answer.
        EXPECT_TRUE(std::equal(group.edges, group.edges + 8, doc->m_pTileGroups[code >> 4].edges));
    }
}

TEST_F(DemoBrush, GrassOnGrassChangesOnlyThePaintedCell) {
    // The hint is the painted cell grown by one cell on each side and is not cut at the map's
    // edge: 0, 0 gives a rectangle from -1, -1 to 2, 2, right and bottom excluded.
    const struct {
        int x, y;
        Rect hint;
    } cases[] = {
        {5, 5, Rect(4, 4, 7, 7)},
        {0, 0, Rect(-1, -1, 2, 2)},
        {15, 0, Rect(14, -1, 17, 2)},
        {15, 15, Rect(14, 14, 17, 17)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        NewMap(16);
        const uint16_t grass = doc->FindTile(Solid(6).data(), kClean);
        doc->SetTile(c.x, c.y, grass);
        EXPECT_EQ(Tile(c.x, c.y), grass);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                if (x != c.x || y != c.y) {
                    ASSERT_EQ(Tile(x, y), before[Index(x, y)]) << x << ", " << y;
                }
            }
        }
        ASSERT_EQ(view.hints.size(), 1u);
        EXPECT_EQ(view.hints[0], c.hint);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->m_bCanUndo, 1);
    }
}

TEST_F(DemoBrush, CellsOutsideTheMapAreIgnored) {
    NewMap(16);
    const uint16_t water = doc->FindTile(Solid(1).data(), kClean);
    // One step outside each side. Taken as a plain index, 16, 3 would be 3 * 16 + 16 = 64, the
    // first cell of row 4.
    for (const auto& [x, y] :
         {std::pair(-1, 0), std::pair(0, -1), std::pair(16, 3), std::pair(3, 16)})
        doc->SetTile(x, y, water);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), doc->m_pTiles.get()));
    EXPECT_TRUE(view.hints.empty());
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(DemoBrush, MapsOneAndTwoCellsWideJoinAtEveryEdge) {
    // On a narrow map the right-hand neighbour of the last column is off the map, not the next
    // row's first cell.
    const struct {
        int width;
        uint8_t terrain;
    } cases[] = {{1, 2}, {1, 8}, {2, 2}, {2, 8}, {2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " wide, terrain " << int(c.terrain));
        ASSERT_TRUE(doc->NewMap(c.width, 8));
        for (int y : {2, 3, 4}) {
            Paint(c.width - 1, y, c.terrain);
            for (size_t i = 0; i < doc->CellCount(); ++i)
                ASSERT_NE(doc->m_pTiles[i], 0) << "cell " << i << " after the paint at row " << y;
            ASSERT_TRUE(AllEdgesFit()) << "after the paint at row " << y;
        }
        EXPECT_EQ(CornerCodes(c.width - 1, 3), std::set<uint8_t>{c.terrain});
    }
}

TEST_F(DemoBrush, DarkWaterInGrassMakesThreeRingsOfTransitions) {
    NewMap(32);
    Paint(16, 16, 1);
    // Indexed by distance from the painted cell. Dark water reaches light grass by the steps 1, 2,
    // 4, 6, one ring for each step, so from distance 4 on nothing changes.
    const std::set<uint8_t> rings[] = {{1}, {1, 2}, {2, 4}, {4, 6}};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            const int d = std::max(std::abs(x - 16), std::abs(y - 16));
            if (d < 4)
                ASSERT_EQ(CornerCodes(x, y), rings[d]);
            else
                ASSERT_EQ(Tile(x, y), before[Index(x, y)]);
            // The mask keeps the high byte and the bits 0x30 of the old square; the other bits
            // must come from the new tile.
            ASSERT_EQ(Square(x, y),
                      (squaresBefore[Index(x, y)] & 0xFF30) | doc->TileFlags(Tile(x, y)));
        }
    }
    EXPECT_TRUE(AllEdgesFit());
    ASSERT_EQ(view.hints.size(), 1u);
    EXPECT_EQ(view.hints[0], Rect(13, 13, 20, 20).Inflated(1));
}

TEST_F(DemoBrush, UnitsStrandedByTheStrokeAreRemoved) {
    NewMap(32);
    const int land = 0, sea = 30;
    ASSERT_EQ(UnitCellFootprint(land).width, 1);
    ASSERT_EQ(UnitCellFootprint(sea).width, 2);
    ASSERT_EQ(UnitCellFootprint(sea).height, 2);
    // The changed area runs from 13 to 19 both ways. The unit at 12,12 is two cells wide and high
    // and so reaches into it at 13,13; the one at 20,16 begins just past it.
    const struct {
        int x, y, type;
        bool kept;
    } units[] = {
        {17, 16, land, false}, // beside the water
        {13, 16, land, true},  // on the outer ring: dirt and grass carry it
        {12, 12, sea, false},  // top-left outside the change, footprint inside, on land
        {20, 16, sea, true},   // on land too, but only touching the change from outside
        {25, 25, land, true},
    };
    for (const auto& u : units)
        doc->AddUnit(u.x, u.y, u.type, 0);
    view.hints.clear();

    Paint(16, 16, 1);

    ASSERT_EQ(view.hints.size(), 1u);
    // The margin is 3 cells when units go, where a stroke that removes none has 1.
    EXPECT_EQ(view.hints[0], Rect(13, 13, 20, 20).Inflated(3));
    std::vector<std::pair<int, int>> left;
    for (int i = 0; i < doc->m_units.GetSize(); ++i)
        left.emplace_back(doc->m_units[i]->m_x, doc->m_units[i]->m_y);
    for (const auto& u : units) {
        SCOPED_TRACE(testing::Message() << u.x << ", " << u.y);
        const bool present = std::find(left.begin(), left.end(), std::pair(u.x, u.y)) != left.end();
        EXPECT_EQ(present, u.kept);
        EXPECT_EQ((Square(u.x, u.y) & 0x0100) != 0, u.kept) << "occupancy follows the unit";
    }
}

} // namespace
