#include "view/CommandRules.h"

#include <string_view>

#include "document/KromeditDoc.h"
#include "engine/Sprites.h"
#include "engine/UnitTypeTable.h"
#include "interface/CommandIds.h"

int BrushSizeOf(unsigned id) {
    switch (id) {
    case ID_BRUSH_SIZE_2:
        return 2;
    case ID_BRUSH_SIZE_3:
        return 3;
    case ID_BRUSH_SIZE_5:
        return 5;
    default:
        return 1;
    }
}

EditingState DefaultEditingState() {
    return {ID_SHADE_LIGHT, ID_PATTERN_CLEAN, ID_TOOL_WATER, ID_OWNER_FIRST, 1};
}

namespace {

bool ShadeOffered(unsigned tool) {
    return tool == ID_TOOL_WATER || tool == ID_TOOL_DIRT || tool == ID_TOOL_GRASS;
}

bool PatternOffered(unsigned tool) {
    return tool == ID_TOOL_DIRT || tool == ID_TOOL_GRASS;
}

bool IsTerrainTool(unsigned tool) {
    return tool >= ID_TOOL_WATER && tool <= ID_TOOL_ROCK;
}

} // namespace

bool MapCommandState(const CKromeditDoc& doc, const EditingState& edit, const FrameSwitches& sw,
                     unsigned id, CommandState& out) {
    out = CommandState{};
    // Their identifiers lie between the terrain tools' and the units'.
    switch (id) {
    case ID_BRUSH_SIZE_1:
    case ID_BRUSH_SIZE_2:
    case ID_BRUSH_SIZE_3:
    case ID_BRUSH_SIZE_5:
        // The brush paints cell by cell: the other shapes take no size.
        out.enabled = IsTerrainTool(edit.m_nCurTool) && edit.m_nShape == ID_SHAPE_POINT;
        out.checked = edit.m_nBrushSize == id;
        return true;
    case ID_SHAPE_POINT:
    case ID_SHAPE_RECTANGLE:
    case ID_SHAPE_FILL:
        out.enabled = IsTerrainTool(edit.m_nCurTool);
        out.checked = edit.m_nShape == id;
        return true;
    default:
        break;
    }
    if (id >= ID_TOOL_GRAB && id <= ID_TOOL_OIL) {
        if (id > ID_TOOL_ORC_WALL && id < ID_UNIT_FIRST)
            return false;
        out.checked = edit.m_nCurTool == id;
        if (id >= ID_UNIT_FIRST && id <= ID_UNIT_LAST) {
            const unsigned type = id - ID_UNIT_FIRST;
            out.text = UnitName(type);
            out.enabled = UnitSprite(type) != nullptr;
        } else if (id == ID_TOOL_HUMAN_WALL || id == ID_TOOL_ORC_WALL) {
            out.enabled = false;
        }
        return true;
    }
    if (id >= ID_OWNER_FIRST && id <= ID_OWNER_LAST) {
        uint32_t mask = 0;
        if (doc.CountSelected(&mask) >= 1)
            out.checked = (mask >> (id - ID_OWNER_FIRST) & 1) != 0;
        else
            out.checked = edit.m_nOwner == id;
        return true;
    }
    switch (id) {
    case ID_SHADE_LIGHT:
    case ID_SHADE_DARK:
        out.enabled = ShadeOffered(edit.m_nCurTool);
        if (out.enabled)
            out.checked = edit.m_nShade == id;
        return true;
    case ID_PATTERN_CLEAN:
    case ID_PATTERN_FILLER:
    case ID_PATTERN_RANDOM:
        out.enabled = PatternOffered(edit.m_nCurTool);
        if (out.enabled)
            out.checked = edit.m_nPattern == id;
        return true;
    case ID_EDIT_UNDO:
        out.enabled = doc.CanUndo();
        return true;
    case ID_EDIT_REDO:
        out.enabled = doc.CanRedo();
        return true;
    case ID_EDIT_DELETE:
        out.enabled = doc.CountSelected(nullptr) >= 1;
        return true;
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
        out.enabled = sw.unitClipboard && doc.CountSelected(nullptr) >= 1;
        return true;
    case ID_EDIT_PASTE:
        out.enabled = sw.unitClipboard;
        return true;

    case ID_VIEW_ANIMATE:
        out.checked = sw.animating;
        return true;
    case ID_VIEW_MINIMAP:
        out.checked = sw.miniMap;
        return true;
    case ID_VIEW_OIL:
        out.checked = edit.m_bOilView != 0 || edit.m_nCurTool == ID_TOOL_OIL;
        return true;
    case ID_WINDOW_NEW:
        out.enabled = false;
        return true;
    default:
        return false;
    }
}

bool IsAlwaysDisabled(unsigned id) {
    switch (id) {
#define CMD_ROW(target, command, handler, rule, ...)                                               \
    case command:                                                                                  \
        return std::string_view(#rule) == "Disabled";
#include "res/Commands.def"
    default:
        return false;
    }
}

bool IsMapCommandEnabled(const CKromeditDoc& doc, const EditingState& edit, unsigned id) {
    CommandState state;
    return MapCommandState(doc, edit, FrameSwitches{}, id, state) && state.enabled;
}
