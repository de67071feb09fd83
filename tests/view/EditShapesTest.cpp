// The brush's cells, the line walk, rectangle and fill, against the same cells painted one by
// one; units as clipboard text; the settings' rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "document/KromeditDoc.h"
#include "engine/Random.h"
#include "interface/CommandIds.h"
#include "support/GameData.h"
#include "view/EditShapes.h"
#include "view/EditorSettings.h"
#include "view/ToolRules.h"
#include "view/UnitClipboard.h"

namespace {

// The map is built under seed 3 and the generator is then set to 11, so any two maps of one size
// start with equal tiles and the same random sequence ahead of them. The comparisons of whole maps
// below rest on both.
std::unique_ptr<CKromeditDoc> NewMap(int size = 32) {
    LoadDemoGameData();
    SeedRandom(3);
    auto doc = std::make_unique<CKromeditDoc>();
    EXPECT_TRUE(doc->NewMap(size, size));
    SeedRandom(11);
    return doc;
}

// A copy of the tiles in row order, cell (x, y) at y * width + x, which later painting does not
// change.
std::vector<uint16_t> Tiles(const CKromeditDoc& doc) {
    return {doc.m_pTiles.get(), doc.m_pTiles.get() + doc.CellCount()};
}

// The same map with the cells painted one by one in the order given.
std::vector<uint16_t> OneByOne(const std::vector<CellPoint>& cells, uint8_t code,
                               unsigned rule = ID_PATTERN_RANDOM) {
    // A fresh map starts again at seed 11. With a random pattern the cells' order then counts too,
    // since each draw moves the sequence on.
    auto doc = NewMap();
    for (const CellPoint& c : cells)
        PaintCell(*doc, c.x, c.y, code, rule);
    return Tiles(*doc);
}

// Right and bottom are inclusive here, unlike a Rect's, so callers holding a Rect pass right - 1
// and bottom - 1.
std::vector<CellPoint> RowOrder(int left, int top, int right, int bottom) {
    std::vector<CellPoint> cells;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            cells.push_back({x, y});
    return cells;
}

TEST(EditShapes, TheBrushCoversItsSquareAsTheCursorFrameShows) {
    // The Rects end one past the last cell. Odd sizes centre on the cell: size 3 at 10 covers 9 to
    // 11. Size 2 has no centre and grows right and down, covering 10 and 11.
    struct Case {
        int size;
        Rect cells;
    } cases[] = {
        {1, Rect(10, 10, 11, 11)},
        {2, Rect(10, 10, 12, 12)},
        {3, Rect(9, 9, 12, 12)},
        {5, Rect(8, 8, 13, 13)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BrushCells(10, 10, c.size), c.cells) << c.size;
        // The cursor takes pixels: 320 is cell 10 at 32 pixels a cell, so the frame must be the
        // brush's cells times 32.
        const Rect frame = CursorRectOf(ID_TOOL_GRASS, 320, 320, Rect(), c.size);
        EXPECT_EQ(frame, Rect(c.cells.left * 32, c.cells.top * 32, c.cells.right * 32,
                              c.cells.bottom * 32))
            << c.size;
        EXPECT_TRUE(IsBrushSize(c.size));
    }
    EXPECT_FALSE(IsBrushSize(4));
    // only the terrain tools take the brush's size
    EXPECT_EQ(CursorRectOf(ID_TOOL_OIL, 64, 64, Rect(), 5), Rect(64, 64, 96, 96));

    for (int size : kBrushSizes) {
        auto doc = NewMap();
        PaintBrush(*doc, 1, 20, size, 7, ID_PATTERN_RANDOM); // clipped at the left edge
        // Size 5 around (1, 20) spans x from -1 to 3; clipping leaves columns 0 to 3. Cells off
        // the map must neither be painted nor use up random draws, or the tiles after them would
        // differ.
        const Rect r = BrushCells(1, 20, size).Intersect(Rect(0, 0, 32, 32));
        EXPECT_EQ(Tiles(*doc), OneByOne(RowOrder(r.left, r.top, r.right - 1, r.bottom - 1), 7))
            << size;
    }
}

TEST(EditShapes, TheLineWalkVisitsEveryCellBetweenInOrder) {
    // one cell per step along the longer axis, never more than half a cell off the line
    const CellPoint ends[][2] = {
        {{2, 2}, {2, 2}}, {{2, 2}, {6, 2}}, {{6, 5}, {6, 2}}, {{0, 0}, {3, 3}},
        {{0, 0}, {4, 2}}, {{4, 2}, {0, 0}}, {{1, 9}, {8, 0}}, {{0, 0}, {2, 7}},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(testing::Message()
                     << e[0].x << "," << e[0].y << " to " << e[1].x << "," << e[1].y);
        std::vector<CellPoint> cells;
        LineCells(e[0].x, e[0].y, e[1].x, e[1].y, cells);
        const int dx = e[1].x - e[0].x, dy = e[1].y - e[0].y;
        // From (1, 9) to (8, 0) the differences are 7 and -9, which makes 9 steps and 10 cells
        // with both ends counted.
        const int steps = std::max(std::abs(dx), std::abs(dy));
        ASSERT_EQ(cells.size(), size_t(steps) + 1);
        EXPECT_EQ(cells.front().x, e[0].x);
        EXPECT_EQ(cells.front().y, e[0].y);
        EXPECT_EQ(cells.back().x, e[1].x);
        EXPECT_EQ(cells.back().y, e[1].y);
        // A walk of a single cell skips this loop, which also keeps the division by steps away
        // from zero.
        for (size_t i = 1; i < cells.size(); ++i) {
            EXPECT_LE(std::abs(cells[i].x - cells[i - 1].x), 1);
            EXPECT_LE(std::abs(cells[i].y - cells[i - 1].y), 1);
            // twice the distance from the line along the shorter axis, in cells
            const double t = double(i) / steps;
            const double offX = cells[i].x - (e[0].x + t * dx);
            const double offY = cells[i].y - (e[0].y + t * dy);
            // The bound includes 0.5 because a line can pass exactly between two cells: from (0,
            // 0) to (4, 2) the first step lies at y = 0.5, and either row is right.
            EXPECT_LE(std::abs(std::abs(dx) >= std::abs(dy) ? offY : offX), 0.5) << i;
        }
    }
}

TEST(EditShapes, RectangleAndFillPaintTheirCellsInRowOrder) {
    {
        auto doc = NewMap();
        // The corners come bottom right first; the rectangle must put them in order and still
        // paint from the top left.
        EXPECT_TRUE(PaintRectangle(*doc, {12, 9}, {4, 3}, 2, ID_PATTERN_RANDOM));
        EXPECT_EQ(Tiles(*doc), OneByOne(RowOrder(4, 3, 12, 9), 2));
        EXPECT_TRUE(PaintRectangle(*doc, {30, 30}, {40, 40}, 2, ID_PATTERN_RANDOM)); // clipped
        // Wholly off the 32-cell map there is nothing to paint, and the result says so.
        EXPECT_FALSE(PaintRectangle(*doc, {40, 0}, {50, 5}, 2, ID_PATTERN_RANDOM));
    }
    // a rock square's outline of dirt: the fill inside reaches the cells of the same edges
    auto walls = [](CKromeditDoc& doc) {
        // Seeding before and after the square gives both maps the same square and the same draws
        // for the fill that follows, whatever was drawn earlier.
        SeedRandom(5);
        PaintRectangle(doc, {5, 5}, {15, 15}, 8, ID_PATTERN_CLEAN);
        SeedRandom(11);
    };
    auto doc = NewMap();
    walls(*doc);
    // The region is taken before the fill, which changes the very tiles that decide it. It holds
    // one flag per cell in row order.
    const std::vector<uint8_t> region = FillRegion(*doc, 10, 10);
    std::vector<CellPoint> inside;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (region[size_t(y) * 32 + x])
                inside.push_back({x, y});
    // the solid rock cells, not the transitions around them nor the grass outside
    EXPECT_EQ(inside.size(), 11u * 11u);
    // The square's corner cell belongs to the region, while its diagonal neighbour outside, a
    // transition, does not.
    EXPECT_EQ(region[5 * 32 + 5], 1);
    EXPECT_EQ(region[4 * 32 + 4], 0);
    EXPECT_EQ(region[0], 0);
    ASSERT_TRUE(PaintFill(*doc, 10, 10, 2, ID_PATTERN_RANDOM));
    // The second map gets the same square, then the region's cells one by one in row order, so
    // equal tiles prove both the fill's cells and its order.
    auto expected = NewMap();
    walls(*expected);
    for (const CellPoint& c : inside)
        PaintCell(*expected, c.x, c.y, 2, ID_PATTERN_RANDOM);
    EXPECT_EQ(Tiles(*doc), Tiles(*expected));
    EXPECT_FALSE(PaintFill(*doc, -1, 3, 2, ID_PATTERN_RANDOM));
}

TEST(UnitClipboard, ACopyPastesWithItsPlacesAndOwnersThroughThePlacementRules) {
    auto doc = NewMap();
    doc->AddUnit(4, 4, 0, 2);   // Player 3's land unit
    doc->AddUnit(6, 5, 92, 0);  // a Goldmine
    doc->AddUnit(20, 20, 0, 1); // not selected
    // Only the units left of column 10 are selected, which leaves out the one at (20, 20).
    for (int i = 0; i < doc->m_units.GetSize(); ++i)
        if (doc->m_units[i]->m_x < 10)
            doc->m_units.SetSelected(*doc->m_units[i], true);
    int copied = 0;
    const std::string text = CopySelectedUnits(*doc, &copied);
    EXPECT_EQ(copied, 2);
    // The text keeps map cells as they are and counts owners from one, so player 2 is written as
    // 3.
    EXPECT_EQ(text, "# kromedit units\nplace 4 4 0 3\nplace 6 5 92 1\n");

    std::vector<ClipUnit> units;
    ASSERT_TRUE(ParseUnitClipboard(text, units));
    ASSERT_EQ(units.size(), 2u);
    // (20, 20) takes the unit; the Goldmine's place (22, 21) is free
    PasteResult r = PasteUnits(*doc, units, 20, 20);
    // The paste moves the group's top left corner, (4, 4), to (20, 20). Each unit shifts by 16,
    // which puts the Goldmine from (6, 5) at (22, 21).
    EXPECT_EQ(r.placed, 1);
    EXPECT_EQ(r.refused, 1);
    EXPECT_EQ(PasteReport(r), "Pasted 1 of 2 units; 1 refused by the placement rules.");
    // Pasting replaces the selection: the two copied units were selected before, and now only the
    // placed one is.
    EXPECT_EQ(doc->CountSelected(nullptr), 1);
    const int mine = doc->HitTestUnit(22, 21, 0);
    ASSERT_NE(mine, -1);
    EXPECT_TRUE(doc->m_units[mine]->IsSelected());
    // The text names owner 1 for the Goldmine, yet the pasted one is neutral.
    EXPECT_EQ(doc->m_units[mine]->m_nPlayer, kNeutralPlayer);

    r = PasteUnits(*doc, units, 10, 12);
    EXPECT_EQ(r.placed, 2);
    EXPECT_EQ(PasteReport(r), "Pasted 2 of 2 units.");
    const int land = doc->HitTestUnit(10, 12, 0);
    ASSERT_NE(land, -1);
    // Owner 3 in the text is player 2 again.
    EXPECT_EQ(doc->m_units[land]->m_nPlayer, 2);
    EXPECT_NE(doc->HitTestUnit(12, 13, 0), -1);
    EXPECT_EQ(doc->CountSelected(nullptr), 2);

    // a group with a sea or air unit moves by even cells
    doc->DeselectAll();
    ASSERT_TRUE(ParseUnitClipboard("# kromedit units\nplace 2 2 40 1\n", units));
    r = PasteUnits(*doc, units, 7, 9);
    EXPECT_EQ(r.placed, 1);
    // From (2, 2) to (7, 9) is a shift of 5 and 7, which comes down to 4 and 6, so the unit lands
    // on (6, 8).
    EXPECT_NE(doc->HitTestUnit(6, 8, 1), -1);
}

TEST(UnitClipboard, TextThatIsNotOursIsRefused) {
    const char* foreign[] = {
        "",
        "hello",
        "place 1 1 0 1\n",                           // no mark
        "# kromedit units\n",                        // no unit
        "# kromedit units\nplace 1 1 0 9\n",         // owner
        "# kromedit units\nplace 1 1 93 1\n",        // type
        "# kromedit units\nplace -1 1 0 1\n",        // cell
        "# kromedit units\nplace 1 1 0 1 2\n",       // words
        "# kromedit units\npaint 1 1 6\n",           // another operation
        "# kromedit units\nplace 1 1 0 1\nrm -rf\n", // a bad line anywhere
    };
    for (const char* text : foreign) {
        // The list starts with one unit, to show that refused text leaves the caller's list at its
        // length, even when a good line comes before the bad one.
        std::vector<ClipUnit> units{{1, 2, 3, 4}};
        EXPECT_FALSE(ParseUnitClipboard(text, units)) << text;
        EXPECT_EQ(units.size(), 1u) << text;
    }
    std::vector<ClipUnit> units;
    // Windows line ends and blank lines are accepted, as text may pick them up on its way through
    // the clipboard.
    EXPECT_TRUE(ParseUnitClipboard("# kromedit units\r\n\r\nplace 1 1 0 1\r\n", units));
}

TEST(EditorSettings, RowsKeepTheirRangesAndOutOfRangeGivesTheDefault) {
    EditorSettings s;
    EXPECT_EQ(s, EditorSettings{});
    EXPECT_EQ(s.m_nUndoLevels, 1);
    EXPECT_FALSE(s.m_bSmoothStrokes);
    EXPECT_FALSE(s.m_bUnitClipboard);
    EXPECT_FALSE(s.m_bMiniMapMovesView);
    EXPECT_FALSE(s.m_bMiniMapShowsView);
    for (const SettingRow& row : SettingRows()) {
        SCOPED_TRACE(row.key);
        // The maximum goes in first so that, in a row whose default is lower, the fall back to the
        // default shows: a refused value must neither be clamped nor leave the old one standing.
        EXPECT_TRUE(SetSettingValue(row, s, row.maximum));
        EXPECT_EQ(SettingValue(row, s), row.maximum);
        EXPECT_FALSE(SetSettingValue(row, s, row.maximum + 1));
        EXPECT_EQ(SettingValue(row, s), SettingValue(row, EditorSettings{}));
        EXPECT_FALSE(SetSettingValue(row, s, row.minimum - 1));
        EXPECT_EQ(SettingValue(row, s), SettingValue(row, EditorSettings{}));
    }
}

} // namespace
