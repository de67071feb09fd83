// The edit history: each stroke and each map-changing command one step, undone and redone to
// the very state it left, the modified flag following it; and one level keeping the one-step
// copy of the tiles exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "document/KromeditDoc.h"
#include "engine/Random.h"
#include "interface/CommandIds.h"
#include "interface/DocumentDialogs.h"
#include "support/GameData.h"
#include "view/EditCommands.h"
#include "view/EditShapes.h"
#include "view/ToolRules.h"

namespace {

// Everything a step may change, compared as a whole.
struct Model {
    std::vector<uint16_t> tiles, squares;
    std::vector<uint8_t> oil;
    std::vector<uint8_t> sides;
    struct Unit {
        int x, y, type, facing, player, layer, amount;
        bool operator==(const Unit&) const = default;
    };
    std::vector<Unit> units;
    bool operator==(const Model&) const = default;
};

Model Snapshot(const CKromeditDoc& doc) {
    Model m;
    const size_t n = doc.CellCount();
    m.tiles.assign(doc.m_pTiles.get(), doc.m_pTiles.get() + n);
    m.squares.assign(doc.m_pSquares.get(), doc.m_pSquares.get() + n);
    m.oil.assign(doc.m_pOil.get(), doc.m_pOil.get() + n);
    m.sides.assign(doc.m_sides, doc.m_sides + 16);
    for (int i = 0; i < doc.m_units.GetSize(); ++i) {
        const CKromUnit& u = *doc.m_units[i];
        m.units.push_back(
            {u.m_x, u.m_y, u.m_nType, u.m_nFacing, u.m_nPlayer, u.m_nLayer, u.m_nAmount});
    }
    return m;
}

std::unique_ptr<CKromeditDoc> NewMap(int levels, int size = 32) {
    LoadDemoGameData();
    SeedRandom(7);
    auto doc = std::make_unique<CKromeditDoc>();
    doc->SetUndoLevels(levels);
    EXPECT_TRUE(doc->NewMap(size, size));
    return doc;
}

ToolState Tool(unsigned tool, unsigned owner = ID_OWNER_FIRST) {
    return {tool, ID_SHADE_LIGHT, ID_PATTERN_CLEAN, owner};
}

// A press, the tool at each cell, the release.
void Stroke(CKromeditDoc& doc, unsigned tool, std::initializer_list<CellPoint> cells,
            unsigned flags = kMouseLeftButton) {
    doc.BeginStroke();
    for (const CellPoint& c : cells)
        ActWithTool(doc, Tool(tool), c.x, c.y, flags);
    doc.EndStroke();
}

struct Sides : IPlayerTypesDialog {
    Sides(int p, int s) : player(p), side(s) {}
    int player, side;
    bool Run(int race[8]) override {
        race[player] = side;
        return true;
    }
};

TEST(History, EveryStepGoesBackAndComesAgainUnitsOilAndSidesIncluded) {
    auto doc = NewMap(16);
    std::vector<Model> states{Snapshot(*doc)};
    const auto step = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(doc->CanUndo());
        EXPECT_FALSE(doc->CanRedo());
        EXPECT_NE(Snapshot(*doc), states.back()) << "the step changed nothing";
        states.push_back(Snapshot(*doc));
    };

    Stroke(*doc, ID_UNIT_FIRST, {{5, 5}}); // a land unit
    step("place");
    doc->BeginStroke();
    PaintRectangle(*doc, {8, 8}, {15, 15}, 2, ID_PATTERN_CLEAN); // water
    doc->EndStroke();
    step("rectangle");
    Stroke(*doc, ID_TOOL_OIL, {{10, 10}, {12, 10}});
    step("oil up");
    Stroke(*doc, ID_TOOL_OIL, {{10, 10}}, kMouseLeftButton | kMouseControl);
    step("oil down");
    Stroke(*doc, ID_TOOL_WATER, {{5, 5}, {6, 5}}); // strands the land unit
    ASSERT_EQ(doc->m_units.GetSize(), 0);
    step("stroke removing a unit");
    Stroke(*doc, ID_UNIT_FIRST + 26, {{10, 12}}); // a tanker on the water
    Stroke(*doc, ID_UNIT_FIRST, {{20, 20}});
    Stroke(*doc, ID_UNIT_FIRST, {{22, 20}});
    ASSERT_EQ(doc->m_units.GetSize(), 3);
    step("three places");
    GrabSelect(*doc, 20, 20, false);
    GrabSelect(*doc, 10, 12, true);
    unsigned owner = ID_OWNER_FIRST;
    OwnerCommand(*doc, ID_OWNER_FIRST + 4, owner);
    step("re-own");
    DeleteCommand(*doc);
    ASSERT_EQ(doc->m_units.GetSize(), 1);
    step("delete");
    Sides orc{2, 1};
    doc->SetPlayerTypesDialog(&orc);
    doc->OnPlayerTypes();
    step("player types");

    // "three places" were three steps
    const size_t steps = states.size() - 1 + 2;
    ASSERT_EQ(doc->History()->StepCount(), steps);
    for (size_t i = steps; i-- > 0;) {
        UndoCommand(*doc);
        if (i == 6 || i == 7)
            continue; // within the three places
        const size_t state = i > 7 ? i - 2 : i;
        EXPECT_EQ(Snapshot(*doc), states[state]) << "after undoing to step " << i;
    }
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_FALSE(doc->IsModified());
    for (size_t i = 1; i <= steps; ++i)
        RedoCommand(*doc);
    EXPECT_EQ(Snapshot(*doc), states.back());
    EXPECT_FALSE(doc->CanRedo());
    EXPECT_TRUE(doc->IsModified());
}

TEST(History, ANewStepEndsTheRedoStepsAndEmptyStrokesAreNoSteps) {
    auto doc = NewMap(8);
    Stroke(*doc, ID_TOOL_ROCK, {{3, 3}});
    Stroke(*doc, ID_TOOL_ROCK, {{9, 3}});
    UndoCommand(*doc);
    ASSERT_TRUE(doc->CanRedo());
    Stroke(*doc, ID_TOOL_GRAB, {}); // a press that changes nothing
    EXPECT_TRUE(doc->CanRedo());
    Stroke(*doc, ID_UNIT_FIRST + 14, {{1, 1}}); // no graphics: refused, no step
    EXPECT_TRUE(doc->CanRedo());
    Stroke(*doc, ID_TOOL_TREE, {{20, 20}});
    EXPECT_FALSE(doc->CanRedo());
    EXPECT_EQ(doc->History()->StepCount(), 2u);
    // nested steps are one
    doc->BeginStroke();
    PaintRectangle(*doc, {0, 0}, {2, 2}, 8, ID_PATTERN_CLEAN);
    PaintFill(*doc, 20, 20, 4, ID_PATTERN_CLEAN);
    EXPECT_FALSE(doc->CanUndo()); // not while a stroke is held
    doc->EndStroke();
    EXPECT_EQ(doc->History()->StepCount(), 3u);
}

TEST(History, KeepsItsLevelsAndTheModifiedFlagFollowsItAcrossASave) {
    auto doc = NewMap(3);
    for (int x = 0; x < 5; ++x)
        Stroke(*doc, ID_TOOL_ROCK, {{4 * x, 4}});
    EXPECT_EQ(doc->History()->StepCount(), 3u);

    const auto path = std::filesystem::temp_directory_path() / "history-test.vv4";
    ASSERT_TRUE(doc->OnSaveDocument(path.string()));
    std::filesystem::remove(path);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->CanUndo()); // saving keeps the history
    UndoCommand(*doc);
    EXPECT_TRUE(doc->IsModified());
    RedoCommand(*doc);
    EXPECT_FALSE(doc->IsModified()); // back at the saved state
    UndoCommand(*doc);
    Stroke(*doc, ID_TOOL_TREE, {{30, 30}}); // the saved state can no longer come back
    UndoCommand(*doc);
    EXPECT_TRUE(doc->IsModified());

    // fewer levels keep the newest steps; one level is the one-step copy again
    doc->SetUndoLevels(2);
    EXPECT_EQ(doc->History()->StepCount(), 2u);
    doc->SetUndoLevels(1);
    EXPECT_FALSE(doc->KeepsHistory());
    EXPECT_FALSE(doc->CanUndo());
    doc->SetUndoLevels(300); // out of range counts as one
    EXPECT_EQ(doc->UndoLevels(), 1);
}

// With one level a document holds exactly what the one-step copy gives, whatever the path.
TEST(History, OneLevelIsTheOneStepCopyOfTheTiles) {
    auto doc = NewMap(1);
    EXPECT_FALSE(doc->KeepsHistory());
    Stroke(*doc, ID_UNIT_FIRST, {{5, 5}});
    const std::vector<uint16_t> before(doc->m_pTiles.get(), doc->m_pTiles.get() + doc->CellCount());
    Stroke(*doc, ID_TOOL_WATER, {{5, 5}, {6, 6}}); // strands the unit
    ASSERT_EQ(doc->m_units.GetSize(), 0);
    EXPECT_TRUE(doc->CanUndo());
    EXPECT_FALSE(doc->CanRedo());
    UndoCommand(*doc);
    EXPECT_EQ(std::vector<uint16_t>(doc->m_pTiles.get(), doc->m_pTiles.get() + doc->CellCount()),
              before);
    EXPECT_EQ(doc->m_units.GetSize(), 0); // units do not come back
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(doc->CanUndo());
    RedoCommand(*doc); // nothing to redo
    EXPECT_EQ(std::vector<uint16_t>(doc->m_pTiles.get(), doc->m_pTiles.get() + doc->CellCount()),
              before);
}

TEST(History, ABigStepIsKeptSmallAndComesBackWhole) {
    auto doc = NewMap(4, 256);
    const Model start = Snapshot(*doc);
    doc->BeginStroke();
    PaintRectangle(*doc, {0, 0}, {255, 255}, 6, ID_PATTERN_RANDOM);
    doc->EndStroke();
    const Model painted = Snapshot(*doc);
    ASSERT_NE(painted, start);
    // a byte a cell at most beside the history's index of the cells, against nine raw
    EXPECT_LT(doc->History()->Bytes(), doc->CellCount() * 4 + doc->CellCount());
    UndoCommand(*doc);
    EXPECT_EQ(Snapshot(*doc), start);
    RedoCommand(*doc);
    EXPECT_EQ(Snapshot(*doc), painted);
}

} // namespace
