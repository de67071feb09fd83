// The tools' position rules and terrain choice, acting with a tool, Grab, and the owner, delete
// and undo commands.
#include <gtest/gtest.h>

#include <memory>

#include "document/KromeditDoc.h"
#include "engine/Sprites.h"
#include "engine/UnitTypeTable.h"
#include "interface/CommandIds.h"
#include "support/GameData.h"
#include "view/EditCommands.h"
#include "view/ToolRules.h"

namespace {

TEST(ToolRules, EachToolHasItsPositionRule) {
    // The rule changes at borders between ids, so the cases take the ids on both sides of each
    // one: 33025 and 33026, 33043 and 33044, 33085 and 33086, 33087 and 33088.
    struct Case {
        unsigned tool;
        PositionRule rule;
    } cases[] = {
        {ID_TOOL_GRAB, PositionRule::Cell},
        {ID_TOOL_WATER, PositionRule::Cell},
        {ID_TOOL_ORC_WALL, PositionRule::Cell},
        {33000, PositionRule::Cell},
        {33025, PositionRule::Cell},
        {33026, PositionRule::Even},
        {33043, PositionRule::Even},
        {33044, PositionRule::Cell},
        {33085, PositionRule::Cell},
        {33086, PositionRule::Odd},
        {33087, PositionRule::Odd},
        {33088, PositionRule::Cell},
        {33092, PositionRule::Cell},
        {ID_TOOL_OIL, PositionRule::Even},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PositionRuleOf(c.tool), c.rule) << c.tool;
}

TEST(ToolRules, PositionRulesSnapThePointerToTheirCells) {
    struct Case {
        PositionRule rule;
        // Pointer in map pixels, 32 to a cell. Under Even, 47 still gives cell 0 and 48 gives cell
        // 2, so the change comes 16 pixels before cell 2 begins. Under Odd, pixel 0 gives cell 1,
        // the lowest odd cell.
        int mx, my;
        int cellX, cellY;
    } cases[] = {
        {PositionRule::Cell, 0, 0, 0, 0},         {PositionRule::Cell, 63, 95, 1, 2},
        {PositionRule::Even, 47, 15, 0, 0},       {PositionRule::Even, 48, 16, 2, 0},
        {PositionRule::Even, 1023, 1023, 30, 30}, // never past width - 2 on a 32-cell map
        {PositionRule::Even, 1000, 60, 30, 2},    {PositionRule::Odd, 0, 0, 1, 1},
        {PositionRule::Odd, 80, 112, 1, 3},       {PositionRule::Odd, 1023, 1023, 31, 31},
    };
    for (const Case& c : cases) {
        // The map is 32 cells wide and high, so pixel 1023 is the last one on it.
        const ToolPosition p = ApplyPositionRule(c.rule, c.mx, c.my, 32, 32);
        EXPECT_EQ(p.cellX, c.cellX) << int(c.rule) << ": " << c.mx << "," << c.my;
        EXPECT_EQ(p.cellY, c.cellY) << int(c.rule) << ": " << c.mx << "," << c.my;
        // The pixel position is the corner of the snapped cell, not the pointer: 48 under Even
        // gives x 64.
        EXPECT_EQ(p.x, p.cellX * 32);
        EXPECT_EQ(p.y, p.cellY * 32);
    }
}

TEST(ToolRules, TerrainToolsPaintTheirCodeUnderShadeAndPattern) {
    struct Case {
        // For water, dirt and grass the light code is one above the dark one, such as 2 and 1 for
        // water. Tree and rock are expected with the clean rule even though random and filler are
        // chosen here.
        unsigned tool, shade, pattern;
        bool paints;
        uint8_t code;
        unsigned rule;
    } cases[] = {
        {ID_TOOL_WATER, ID_SHADE_LIGHT, ID_PATTERN_RANDOM, true, 2, ID_PATTERN_RANDOM},
        {ID_TOOL_WATER, ID_SHADE_DARK, ID_PATTERN_CLEAN, true, 1, ID_PATTERN_CLEAN},
        {ID_TOOL_DIRT, ID_SHADE_LIGHT, ID_PATTERN_FILLER, true, 4, ID_PATTERN_FILLER},
        {ID_TOOL_DIRT, ID_SHADE_DARK, ID_PATTERN_CLEAN, true, 3, ID_PATTERN_CLEAN},
        {ID_TOOL_GRASS, ID_SHADE_LIGHT, ID_PATTERN_CLEAN, true, 6, ID_PATTERN_CLEAN},
        {ID_TOOL_GRASS, ID_SHADE_DARK, ID_PATTERN_RANDOM, true, 5, ID_PATTERN_RANDOM},
        {ID_TOOL_TREE, ID_SHADE_DARK, ID_PATTERN_RANDOM, true, 7, ID_PATTERN_CLEAN},
        {ID_TOOL_ROCK, ID_SHADE_LIGHT, ID_PATTERN_FILLER, true, 8, ID_PATTERN_CLEAN},
        {ID_TOOL_HUMAN_WALL, ID_SHADE_LIGHT, ID_PATTERN_CLEAN, false, 0, 0},
        {ID_TOOL_GRAB, ID_SHADE_LIGHT, ID_PATTERN_CLEAN, false, 0, 0},
        {ID_TOOL_OIL, ID_SHADE_LIGHT, ID_PATTERN_CLEAN, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Compared only when the tool paints; the zeros in the last three cases just fill the
        // table.
        TerrainPaint paint{0, 0};
        ASSERT_EQ(TerrainOfTool(c.tool, c.shade, c.pattern, paint), c.paints) << c.tool;
        if (c.paints) {
            EXPECT_EQ(paint.code, c.code) << c.tool;
            EXPECT_EQ(paint.rule, c.rule) << c.tool;
        }
    }
    // Either condition is enough: the oil tool shows the overlay with the flag off, and Grab shows
    // it with the flag on.
    EXPECT_TRUE(ShowsOilOverlay(ID_TOOL_OIL, false));
    EXPECT_TRUE(ShowsOilOverlay(ID_TOOL_GRAB, true));
    EXPECT_FALSE(ShowsOilOverlay(ID_TOOL_WATER, false));
}

// Loads the game data before the document is made, since the tests go on to use unit sprites,
// footprints and tiles.
std::unique_ptr<CKromeditDoc> NewMap() {
    LoadDemoGameData();
    auto doc = std::make_unique<CKromeditDoc>();
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot stand
    // in a function that returns one.
    EXPECT_TRUE(doc->NewMap(32, 32));
    return doc;
}

// Owner ids count up from ID_OWNER_FIRST, so the default acts for player 2.
ToolState Tool(unsigned tool, unsigned owner = ID_OWNER_FIRST + 2) {
    return {tool, ID_SHADE_LIGHT, ID_PATTERN_CLEAN, owner};
}

TEST(ActWithTool, PaintsPlacesAndChangesOilAsTheToolSays) {
    auto doc = NewMap();
    // a terrain tool paints a solid tile of its code
    ASSERT_TRUE(ActWithTool(*doc, Tool(ID_TOOL_ROCK), 10, 10, kMouseLeftButton));
    // A tile reports eight edge values; a solid rock tile has the rock code, 8, in all of them.
    // Tiles are stored row by row, hence y * 32 + x.
    uint8_t edges[8];
    doc->GetTileEdges(doc->m_pTiles[10 * 32 + 10], edges);
    for (uint8_t e : edges)
        EXPECT_EQ(e, 8);
    EXPECT_TRUE(doc->IsModified());

    // a unit tool places for the current owner, once per cell
    ASSERT_NE(UnitSprite(0), nullptr);
    EXPECT_TRUE(ActWithTool(*doc, Tool(ID_UNIT_FIRST), 3, 4, kMouseLeftButton));
    // Fatal, because the next line reads unit 0.
    ASSERT_EQ(doc->m_units.GetSize(), 1);
    EXPECT_EQ(doc->m_units[0]->m_nPlayer, 2);
    // The unit just placed blocks the cell, so the same press now reports that nothing was done.
    EXPECT_FALSE(ActWithTool(*doc, Tool(ID_UNIT_FIRST), 3, 4, kMouseLeftButton));
    // a type without graphics is refused
    ASSERT_EQ(UnitSprite(14), nullptr);
    EXPECT_FALSE(ActWithTool(*doc, Tool(ID_UNIT_FIRST + 14), 8, 8, kMouseLeftButton));
    // Still one unit, which covers both refusals above.
    EXPECT_EQ(doc->m_units.GetSize(), 1);

    // oil goes up, and down with Ctrl held at the press; the tool acts even where oil cannot be
    doc->m_pSquares[2 * 32 + 2] |= 0x0040;
    EXPECT_TRUE(ActWithTool(*doc, Tool(ID_TOOL_OIL), 2, 2, kMouseLeftButton));
    EXPECT_TRUE(ActWithTool(*doc, Tool(ID_TOOL_OIL), 2, 2, kMouseLeftButton));
    // Each press is one step of 8191, so two make 16382 and the Ctrl press below takes one step
    // back.
    EXPECT_EQ(doc->OilAmount(2, 2), 2 * 8191);
    EXPECT_TRUE(ActWithTool(*doc, Tool(ID_TOOL_OIL), 2, 2, kMouseLeftButton | kMouseControl));
    EXPECT_EQ(doc->OilAmount(2, 2), 8191);
    EXPECT_TRUE(ActWithTool(*doc, Tool(ID_TOOL_OIL), 3, 2, kMouseLeftButton));

    // Grab and the walls do nothing
    for (unsigned tool : {ID_TOOL_GRAB, ID_TOOL_HUMAN_WALL, ID_TOOL_ORC_WALL})
        EXPECT_FALSE(ActWithTool(*doc, Tool(tool), 12, 12, kMouseLeftButton));
}

TEST(ToolRules, TheCursorFrameFollowsTheToolAndWhatTheCellAllows) {
    auto doc = NewMap();
    // The arguments are cell x, cell y, type and player.
    doc->AddUnit(4, 4, 0, 0);              // a ground unit on cell (4, 4)
    doc->AddUnit(10, 10, 40, 0);           // an air unit over (10..11, 10..11)
    doc->m_pSquares[6 * 32 + 6] |= 0x0040; // oil can go on (6, 6)
    // Ground and air are checked apart: type 2 may go under the air unit at (10, 10), while type
    // 40 is refused there. For oil only (6, 6) was given the 0x0040 bit, so a cursor that rounds
    // to it is white and one at (8, 6) is red.
    struct Case {
        unsigned tool;
        int x, y; // cursor, map pixels
        CursorFrame frame;
    } cases[] = {
        {ID_TOOL_GRASS, 4 * 32, 4 * 32, CursorFrame::White},
        {ID_TOOL_ROCK, -100, -100, CursorFrame::White},
        {ID_TOOL_GRAB, 0, 0, CursorFrame::None},
        {ID_TOOL_HUMAN_WALL, 0, 0, CursorFrame::None},
        {ID_UNIT_FIRST + 2, 5 * 32, 4 * 32, CursorFrame::White},
        {ID_UNIT_FIRST + 2, 4 * 32, 4 * 32, CursorFrame::Red},      // taken by the unit
        {ID_UNIT_FIRST + 2, 10 * 32, 10 * 32, CursorFrame::White},  // under the air unit
        {ID_UNIT_FIRST + 40, 11 * 32, 11 * 32, CursorFrame::Red},   // rounds down to (10, 10)
        {ID_UNIT_FIRST + 40, 12 * 32, 11 * 32, CursorFrame::White}, // rounds down to (12, 10)
        {ID_TOOL_OIL, 7 * 32, 7 * 32, CursorFrame::White},          // rounds down to (6, 6)
        {ID_TOOL_OIL, 8 * 32, 6 * 32, CursorFrame::Red},
        {ID_UNIT_FIRST + 2, -100, -100, CursorFrame::Red}, // before the pointer first moved
        {ID_UNIT_FIRST + 2, 40 * 32, 3 * 32, CursorFrame::Red},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CursorFrameOf(*doc, c.tool, c.x, c.y), c.frame)
            << c.tool << " at " << c.x << "," << c.y;

    // Not a rectangle any tool would produce, so getting it back shows that Grab and the walls
    // leave the old one alone.
    const Rect previous(1, 2, 3, 4);
    // Read from the unit table, so the expected rectangle follows the footprint the data gives.
    const UnitSize townhall = UnitFootprint(74);
    EXPECT_EQ(CursorRectOf(ID_TOOL_WATER, 64, 96, previous), Rect(64, 96, 96, 128));
    // Oil snaps to even cells but frames a single cell, 32 pixels each way.
    EXPECT_EQ(CursorRectOf(ID_TOOL_OIL, 64, 64, previous), Rect(64, 64, 96, 96));
    EXPECT_EQ(CursorRectOf(ID_UNIT_FIRST + 74, 32, 0, previous),
              Rect(32, 0, 32 + townhall.width * 32, townhall.height * 32));
    EXPECT_EQ(CursorRectOf(ID_TOOL_GRAB, 64, 64, previous), previous);
    EXPECT_EQ(CursorRectOf(ID_TOOL_ORC_WALL, 64, 64, previous), previous);
}

// Counts the notifications a document sends.
struct CountingView : CViewBase {
    int updates = 0;
    // Counts every call whatever its arguments, so a test can ask whether the document told its
    // views.
    void OnUpdate(CViewBase*, long, const Rect*) override { ++updates; }
};

TEST(GrabSelect, TakesTheAirUnitFirstAndShiftToggles) {
    auto doc = NewMap();
    doc->AddUnit(4, 4, 0, 1);  // ground
    doc->AddUnit(4, 4, 40, 1); // air, over it
    doc->AddUnit(8, 8, 0, 1);
    // Cleared once the units are in place, so the check at the end tells whether selecting alone
    // marks the document as changed.
    doc->SetModifiedFlag(false);
    CountingView view;
    doc->AddView(&view);
    // Layer 0 is the ground and 1 the air. The hit test result is used as an index at once, so ask
    // only about a cell and layer that hold a unit.
    auto selected = [&](int x, int y, int layer) {
        return doc->m_units[doc->HitTestUnit(x, y, layer)]->IsSelected();
    };

    // Both units cover this cell; the one in the air is taken and the one below stays unselected.
    GrabSelect(*doc, 4, 4, false);
    EXPECT_TRUE(selected(4, 4, 1));
    EXPECT_FALSE(selected(4, 4, 0));
    EXPECT_GT(view.updates, 0);
    GrabSelect(*doc, 8, 8, true); // Shift adds
    EXPECT_TRUE(selected(4, 4, 1));
    EXPECT_TRUE(selected(8, 8, 0));
    GrabSelect(*doc, 4, 4, true); // Shift over a selected unit deselects it
    EXPECT_FALSE(selected(4, 4, 1));
    EXPECT_TRUE(selected(8, 8, 0));
    // Before this call only the unit at (8, 8) is selected, so a count of one afterwards shows
    // that it was dropped.
    GrabSelect(*doc, 4, 4, false); // without Shift it becomes the only one
    EXPECT_EQ(doc->CountSelected(nullptr), 1);
    EXPECT_TRUE(selected(4, 4, 1));
    GrabSelect(*doc, 20, 20, false); // where no unit is, the selection goes
    EXPECT_EQ(doc->CountSelected(nullptr), 0);
    EXPECT_FALSE(doc->IsModified());
    // The view is declared after the document and so is destroyed first; taking it off here keeps
    // the document from holding a pointer to a dead view.
    doc->RemoveView(&view);
}

TEST(EditCommands, OwnerAndDeleteActOnAnySelectionFromOneUnit) {
    const std::pair<int, int> cells[] = {{4, 4}, {8, 4}, {12, 4}};
    // One, some and all of the three units, so a loop that stops early or reaches an unselected
    // unit shows up.
    for (int selected : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << selected << " selected");
        // A new document for each count, because the delete at the end removes units.
        auto doc = NewMap();
        for (auto [x, y] : cells)
            doc->AddUnit(x, y, 0, 1);
        for (int i = 0; i < selected; ++i)
            doc->m_units.SetSelected(
                *doc->m_units[doc->HitTestUnit(cells[i].first, cells[i].second, 0)], true);
        doc->SetModifiedFlag(false);
        // Taken by reference: the command writes the current owner here only when no unit is
        // selected.
        unsigned owner = ID_OWNER_FIRST;
        OwnerCommand(*doc, ID_OWNER_FIRST + 4, owner);
        EXPECT_EQ(owner, ID_OWNER_FIRST) << "the selection was there to take the owner";
        EXPECT_TRUE(doc->IsModified());
        // The first units of the list were selected and go to player 4; the rest must keep player
        // 1.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(doc->m_units[doc->HitTestUnit(cells[i].first, cells[i].second, 0)]->m_nPlayer,
                      i < selected ? 4 : 1)
                << "unit " << i;
        // The owner change leaves the selection in place, so this deletes the same units: 2, 1 or
        // 0 remain.
        DeleteCommand(*doc);
        EXPECT_EQ(doc->m_units.GetSize(), 3 - selected);
    }
}

TEST(EditCommands, OwnerDeleteAndUndoActOnlyWhenEnabled) {
    auto doc = NewMap();
    doc->AddUnit(4, 4, 0, 1);
    // Added for player 1, yet expected under kNeutralPlayer after the owner command further down.
    doc->AddUnit(10, 10, kGoldmineType, 1);
    doc->SetModifiedFlag(false);

    // no selection: the owner command only changes the current owner; Delete is disabled
    unsigned owner = ID_OWNER_FIRST;
    // With nothing selected this becomes the current owner for later placing, and neither unit
    // changes hands.
    OwnerCommand(*doc, ID_OWNER_FIRST + 5, owner);
    EXPECT_EQ(owner, ID_OWNER_FIRST + 5);
    DeleteCommand(*doc);
    EXPECT_EQ(doc->m_units.GetSize(), 2);
    // Holds for both commands above: changing the current owner and a disabled Delete leave the
    // map untouched.
    EXPECT_FALSE(doc->IsModified());

    // with a selection it re-owns it (the neutral Goldmine stays 15) and keeps the owner
    for (int i = 0; i < doc->m_units.GetSize(); ++i)
        doc->m_units.SetSelected(*doc->m_units[i], true);
    OwnerCommand(*doc, ID_OWNER_FIRST + 2, owner);
    EXPECT_EQ(owner, ID_OWNER_FIRST + 5);
    EXPECT_EQ(doc->m_units[doc->HitTestUnit(4, 4, 0)]->m_nPlayer, 2);
    EXPECT_EQ(doc->m_units[doc->HitTestUnit(10, 10, 0)]->m_nPlayer, kNeutralPlayer);
    EXPECT_TRUE(doc->IsModified());
    // Deletes the Goldmine too; being neutral keeps it from a new owner, not from removal.
    DeleteCommand(*doc);
    EXPECT_EQ(doc->m_units.GetSize(), 0);

    // Undo gives back the tiles of the press, and is disabled once used
    const uint16_t before = doc->m_pTiles[5 * 32 + 5];
    // Must come before the paint, since Undo gives back the tiles as they were at this call.
    doc->SaveUndo();
    ActWithTool(*doc, Tool(ID_TOOL_WATER), 5, 5, kMouseLeftButton);
    // Without a real change the comparison after Undo would pass even if Undo did nothing.
    ASSERT_NE(doc->m_pTiles[5 * 32 + 5], before);
    ASSERT_TRUE(doc->m_bCanUndo);
    UndoCommand(*doc);
    EXPECT_EQ(doc->m_pTiles[5 * 32 + 5], before);
    EXPECT_FALSE(doc->m_bCanUndo);
    doc->SaveUndo();
    ActWithTool(*doc, Tool(ID_TOOL_WATER), 5, 5, kMouseLeftButton);
    // Switches Undo off by hand although tiles were saved, so the flag alone has to stop the
    // command.
    doc->m_bCanUndo = 0;
    // Read after the paint: had Undo run, the tile would no longer equal this.
    const uint16_t painted = doc->m_pTiles[5 * 32 + 5];
    UndoCommand(*doc);
    EXPECT_EQ(doc->m_pTiles[5 * 32 + 5], painted) << "a disabled Undo ran";
}

} // namespace
