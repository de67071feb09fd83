// The update rules of the map window's commands and the commands that change the editing state.
#include <gtest/gtest.h>

#include <memory>

#include "document/KromeditDoc.h"
#include "document/UnitRecord.h"
#include "engine/Sprites.h"
#include "engine/UnitTypeTable.h"
#include "interface/CommandIds.h"
#include "res/Resources.h"
#include "support/GameData.h"
#include "view/CommandRules.h"
#include "view/EditCommands.h"

namespace {

std::unique_ptr<CKromeditDoc> NewMap() {
    LoadDemoGameData();
    auto doc = std::make_unique<CKromeditDoc>();
    EXPECT_TRUE(doc->NewMap(32, 32));
    return doc;
}

CommandState StateOf(const CKromeditDoc& doc, const EditingState& edit, unsigned id,
                     FrameSwitches sw = {}) {
    CommandState state;
    EXPECT_TRUE(MapCommandState(doc, edit, sw, id, state)) << id;
    return state;
}

// Counts the views' updates.
class CountingView : public CViewBase {
public:
    void OnUpdate(CViewBase*, long, const Rect*) override { ++updates; }
    int updates = 0;
};

TEST(CommandRules, ShadeAndPatternFollowTheCurrentTool) {
    auto doc = NewMap();
    struct Case {
        unsigned tool;
        bool shade;
        bool pattern;
    } cases[] = {
        {ID_TOOL_WATER, true, false}, {ID_TOOL_DIRT, true, true},    {ID_TOOL_GRASS, true, true},
        {ID_TOOL_GRAB, false, false}, {ID_TOOL_TREE, false, false},  {ID_TOOL_ROCK, false, false},
        {ID_TOOL_OIL, false, false},  {ID_UNIT_FIRST, false, false},
    };
    for (const Case& c : cases) {
        EditingState edit = DefaultEditingState();
        edit.m_nCurTool = c.tool;
        edit.m_nShade = ID_SHADE_DARK;
        edit.m_nPattern = ID_PATTERN_RANDOM;
        for (unsigned id = ID_SHADE_LIGHT; id <= ID_PATTERN_RANDOM; ++id) {
            const bool offered = id <= ID_SHADE_DARK ? c.shade : c.pattern;
            const CommandState s = StateOf(*doc, edit, id);
            EXPECT_EQ(s.enabled, offered) << c.tool << " " << id;
            if (offered)
                EXPECT_EQ(s.checked, id == ID_SHADE_DARK || id == ID_PATTERN_RANDOM) << id;
            else
                EXPECT_FALSE(s.checked.has_value()) << "a disabled item keeps its check mark";
        }
    }
}

TEST(CommandRules, ToolItemsAreCheckedRelabelledAndEnabledBySprites) {
    auto doc = NewMap();
    EditingState edit = DefaultEditingState();
    EXPECT_EQ(StateOf(*doc, edit, ID_TOOL_WATER).checked, true);
    EXPECT_EQ(StateOf(*doc, edit, ID_TOOL_GRAB).checked, false);
    EXPECT_FALSE(StateOf(*doc, edit, ID_TOOL_HUMAN_WALL).enabled);
    EXPECT_FALSE(StateOf(*doc, edit, ID_TOOL_ORC_WALL).enabled);
    EXPECT_TRUE(StateOf(*doc, edit, ID_TOOL_OIL).enabled);
    EXPECT_EQ(StateOf(*doc, edit, ID_TOOL_OIL).text, nullptr);
    int withSprite = 0, withoutSprite = 0;
    for (unsigned id = ID_UNIT_FIRST; id <= ID_UNIT_LAST; ++id) {
        const unsigned type = id - ID_UNIT_FIRST;
        const CommandState s = StateOf(*doc, edit, id);
        EXPECT_EQ(s.enabled, UnitSprite(type) != nullptr) << id;
        EXPECT_EQ(s.text, UnitName(type)) << id;
        (UnitSprite(type) ? withSprite : withoutSprite) += 1;
    }
    EXPECT_GT(withSprite, 0);
    EXPECT_GT(withoutSprite, 0) << "the demo data should leave some types without graphics";
    // 32913..32999 are no commands of the map window
    CommandState none;
    EXPECT_FALSE(MapCommandState(*doc, edit, FrameSwitches{}, ID_TOOL_ORC_WALL + 1, none));
    EXPECT_FALSE(MapCommandState(*doc, edit, FrameSwitches{}, ID_FILE_NEW, none));
}

TEST(CommandRules, EditViewAndOwnerItemsReadTheDocumentAndTheSwitches) {
    auto doc = NewMap();
    EditingState edit = DefaultEditingState();
    EXPECT_FALSE(StateOf(*doc, edit, ID_EDIT_DELETE).enabled);
    EXPECT_FALSE(StateOf(*doc, edit, ID_EDIT_UNDO).enabled);
    EXPECT_FALSE(StateOf(*doc, edit, ID_WINDOW_NEW).enabled);
    EXPECT_EQ(StateOf(*doc, edit, ID_VIEW_ANIMATE).checked, false);
    EXPECT_EQ(StateOf(*doc, edit, ID_VIEW_ANIMATE, {true, false}).checked, true);
    EXPECT_EQ(StateOf(*doc, edit, ID_VIEW_MINIMAP, {false, true}).checked, true);
    EXPECT_EQ(StateOf(*doc, edit, ID_VIEW_OIL).checked, true);
    edit.m_bOilView = 0;
    EXPECT_EQ(StateOf(*doc, edit, ID_VIEW_OIL).checked, false);
    edit.m_nCurTool = ID_TOOL_OIL;
    EXPECT_EQ(StateOf(*doc, edit, ID_VIEW_OIL).checked, true) << "the Oil tool shows the oil";
    doc->m_bCanUndo = 1;
    EXPECT_TRUE(StateOf(*doc, edit, ID_EDIT_UNDO).enabled);

    // no selection: the current owner alone; a selection: every selected unit's owner
    edit.m_nOwner = ID_OWNER_FIRST + 2;
    for (unsigned id = ID_OWNER_FIRST; id <= ID_OWNER_LAST; ++id) {
        EXPECT_EQ(StateOf(*doc, edit, id).checked, id == ID_OWNER_FIRST + 2) << id;
        EXPECT_TRUE(StateOf(*doc, edit, id).enabled);
    }
    doc->AddUnit(4, 4, 0, 0);
    doc->AddUnit(8, 8, 0, 3);
    doc->AddUnit(12, 12, kGoldmineType, kNeutralPlayer);
    for (int i = 0; i < doc->m_units.GetSize(); ++i)
        doc->m_units.SetSelected(*doc->m_units[i], true);
    for (unsigned id = ID_OWNER_FIRST; id <= ID_OWNER_LAST; ++id)
        EXPECT_EQ(StateOf(*doc, edit, id).checked, id == ID_OWNER_FIRST || id == ID_OWNER_FIRST + 3)
            << id;
    EXPECT_TRUE(StateOf(*doc, edit, ID_EDIT_DELETE).enabled);
    doc->m_units.SetSelected(*doc->m_units[0], false);
    doc->m_units.SetSelected(*doc->m_units[1], false);
    // only the neutral goldmine selected: no player checked
    for (unsigned id = ID_OWNER_FIRST; id <= ID_OWNER_LAST; ++id)
        EXPECT_EQ(StateOf(*doc, edit, id).checked, false) << id;
}

TEST(CommandRules, BrushShapeAndClipboardFollowTheToolAndTheSetting) {
    auto doc = NewMap();
    EditingState edit = DefaultEditingState();
    // a new window: one cell, Point, checked; offered for the terrain tools only
    EXPECT_EQ(edit.m_nBrushSize, ID_BRUSH_SIZE_1);
    EXPECT_EQ(edit.m_nShape, ID_SHAPE_POINT);
    for (unsigned id : {ID_BRUSH_SIZE_1, ID_BRUSH_SIZE_5, ID_SHAPE_POINT, ID_SHAPE_FILL}) {
        const CommandState s = StateOf(*doc, edit, id);
        EXPECT_TRUE(s.enabled) << id;
        EXPECT_EQ(s.checked, id == ID_BRUSH_SIZE_1 || id == ID_SHAPE_POINT) << id;
    }
    edit.m_nShape = ID_SHAPE_RECTANGLE; // a rectangle takes no brush size
    EXPECT_FALSE(StateOf(*doc, edit, ID_BRUSH_SIZE_3).enabled);
    EXPECT_TRUE(StateOf(*doc, edit, ID_SHAPE_RECTANGLE).enabled);
    edit.m_nCurTool = ID_TOOL_GRAB;
    EXPECT_FALSE(StateOf(*doc, edit, ID_SHAPE_POINT).enabled);
    EXPECT_FALSE(StateOf(*doc, edit, ID_BRUSH_SIZE_1).enabled);
    EXPECT_EQ(BrushSizeOf(ID_BRUSH_SIZE_3), 3);
    EXPECT_EQ(BrushSizeOf(ID_TOOL_GRAB), 1);

    // the clipboard: disabled without its setting, as the 0.5 editor has it
    doc->AddUnit(4, 4, 0, 0);
    doc->m_units.SetSelected(*doc->m_units[0], true);
    FrameSwitches on;
    on.unitClipboard = true;
    for (unsigned id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}) {
        EXPECT_FALSE(StateOf(*doc, edit, id).enabled) << id;
        EXPECT_TRUE(StateOf(*doc, edit, id, on).enabled) << id;
    }
    doc->DeselectAll();
    EXPECT_FALSE(StateOf(*doc, edit, ID_EDIT_COPY, on).enabled);
    EXPECT_TRUE(StateOf(*doc, edit, ID_EDIT_PASTE, on).enabled);
    // Redo only with a history that has a step undone
    EXPECT_FALSE(StateOf(*doc, edit, ID_EDIT_REDO).enabled);
}

TEST(CommandRules, PrintingAndHelpAreAlwaysDisabled) {
    for (unsigned id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, ID_HELP_INDEX,
                        ID_HELP_USING, ID_CONTEXT_HELP})
        EXPECT_TRUE(IsAlwaysDisabled(id)) << id;
    for (unsigned id : {ID_FILE_NEW, ID_APP_ABOUT, ID_EDIT_DELETE, ID_HELP})
        EXPECT_FALSE(IsAlwaysDisabled(id)) << id;
}

TEST(EditCommands, ToolChangesDeselectAndRedrawByTheirRules) {
    auto doc = NewMap();
    CountingView view;
    doc->AddView(&view);
    doc->AddUnit(4, 4, 0, 0);
    auto selectAll = [&] { doc->m_units.SetSelected(*doc->m_units[0], true); };

    struct Case {
        unsigned from, to;
        bool oilView;
        bool selected;
        bool deselects;
        bool redraws;
    } cases[] = {
        {ID_TOOL_GRAB, ID_TOOL_GRAB, false, true, false, false}, // the same tool again: nothing
        {ID_TOOL_GRAB, ID_TOOL_WATER, true, true, true, false},  // leaving Grab deselects
        {ID_TOOL_GRAB, ID_TOOL_WATER, true, false, false, false},
        {ID_TOOL_WATER, ID_TOOL_DIRT, true, true, false, false}, // another tool: selection stays
        {ID_TOOL_WATER, ID_TOOL_OIL, false, false, false, true}, // oil layer appears
        {ID_TOOL_OIL, ID_TOOL_ROCK, false, false, false, true},  // and goes
        {ID_TOOL_OIL, ID_TOOL_ROCK, true, false, false, false},  // View Oil on: no redraw
        {ID_TOOL_OIL, ID_TOOL_OIL, false, false, false, false},
        {ID_TOOL_GRAB, ID_TOOL_OIL, false, true, true, true},
    };
    for (const Case& c : cases) {
        EditingState edit = DefaultEditingState();
        edit.m_nCurTool = c.from;
        edit.m_bOilView = c.oilView;
        doc->m_units.SetSelected(*doc->m_units[0], false);
        if (c.selected)
            selectAll();
        view.updates = 0;
        ToolCommand(*doc, edit, c.to);
        EXPECT_EQ(edit.m_nCurTool, c.to);
        EXPECT_EQ(doc->CountSelected(nullptr), c.selected && !c.deselects ? 1 : 0)
            << c.from << " -> " << c.to;
        // DeselectAll updates the views once, the redraw once more
        EXPECT_EQ(view.updates, int(c.deselects) + int(c.redraws)) << c.from << " -> " << c.to;
    }
    doc->RemoveView(&view);
}

TEST(EditCommands, ViewOilTogglesAndRedrawsShadeAndPatternSet) {
    auto doc = NewMap();
    CountingView view;
    doc->AddView(&view);
    EditingState edit = DefaultEditingState();
    edit.m_nCurTool = ID_TOOL_OIL;
    ViewOilCommand(*doc, edit);
    EXPECT_EQ(edit.m_bOilView, 0u) << "toggles even while the Oil tool checks the item";
    ViewOilCommand(*doc, edit);
    EXPECT_EQ(edit.m_bOilView, 1u);
    EXPECT_EQ(view.updates, 2);
    ShadeCommand(edit, ID_SHADE_DARK);
    PatternCommand(edit, ID_PATTERN_FILLER);
    EXPECT_EQ(edit.m_nShade, ID_SHADE_DARK);
    EXPECT_EQ(edit.m_nPattern, ID_PATTERN_FILLER);
    doc->RemoveView(&view);
}

} // namespace

TEST(CommandTable, EveryMenuItemAndButtonIsARowWithItsTexts) {
    for (const auto menu : {res::NoMapMenu(), res::MapOpenMenu()})
        for (const res::MenuRow& row : menu) {
            if (row.kind != res::MenuRowKind::Item)
                continue;
            const res::CommandRow* command = res::FindCommand(row.id);
            ASSERT_NE(command, nullptr) << row.id;
            EXPECT_NE(command->menuText, nullptr) << row.id;
        }
    for (unsigned id : res::ToolbarButtons())
        if (id != 0) {
            const res::CommandRow* command = res::FindCommand(id);
            ASSERT_NE(command, nullptr) << id;
            EXPECT_NE(command->tooltip, nullptr) << id;
        }
    EXPECT_EQ(res::FindCommand(ID_TOOL_ORC_WALL + 1), nullptr);
}
