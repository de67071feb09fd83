#include "view/ToolRules.h"

#include <algorithm>

#include "document/CommandIds.h"
#include "document/KromeditDoc.h"
#include "engine/Sprites.h"
#include "engine/UnitTypes.h"

PositionRule PositionRuleOf(unsigned tool) {
    if (tool == ID_TOOL_OIL || (tool >= ID_UNIT_FIRST + 26 && tool <= ID_UNIT_FIRST + 43))
        return PositionRule::Even;
    if (tool == ID_UNIT_FIRST + 86 || tool == ID_UNIT_FIRST + 87)
        return PositionRule::Odd;
    return PositionRule::Cell;
}

ToolPosition ApplyPositionRule(PositionRule rule, int mapX, int mapY, int mapWidth, int mapHeight) {
    ToolPosition p{};
    switch (rule) {
    case PositionRule::Cell:
        p.x = mapX / 32 * 32;
        p.y = mapY / 32 * 32;
        break;
    case PositionRule::Even:
        // Kept off negative cells too, which only a map narrower than two cells would give.
        p.x = std::max(0, std::min((mapX + 16) / 64 * 64, (mapWidth - 2) * 32));
        p.y = std::max(0, std::min((mapY + 16) / 64 * 64, (mapHeight - 2) * 32));
        break;
    case PositionRule::Odd:
        p.x = std::max((mapX + 16) / 64 * 64 - 32, 32);
        p.y = std::max((mapY + 16) / 64 * 64 - 32, 32);
        break;
    }
    p.cellX = p.x / 32;
    p.cellY = p.y / 32;
    return p;
}

bool TerrainOfTool(unsigned tool, unsigned shade, unsigned pattern, TerrainPaint& paint) {
    const bool light = shade == ID_SHADE_LIGHT;
    switch (tool) {
    case ID_TOOL_WATER:
        paint = {uint8_t(light ? 2 : 1), pattern};
        return true;
    case ID_TOOL_DIRT:
        paint = {uint8_t(light ? 4 : 3), pattern};
        return true;
    case ID_TOOL_GRASS:
        paint = {uint8_t(light ? 6 : 5), pattern};
        return true;
    case ID_TOOL_TREE:
        paint = {7, ID_PATTERN_CLEAN};
        return true;
    case ID_TOOL_ROCK:
        paint = {8, ID_PATTERN_CLEAN};
        return true;
    default:
        return false;
    }
}

void PaintCell(CKromeditDoc& doc, int cellX, int cellY, uint8_t code, unsigned rule) {
    uint8_t pattern[8];
    std::fill(pattern, pattern + 8, code);
    doc.SetTile(cellX, cellY, doc.FindTile(pattern, int(rule)));
}

bool ActWithTool(CKromeditDoc& doc, const ToolState& state, int cellX, int cellY,
                 unsigned mouseFlags) {
    TerrainPaint paint;
    if (TerrainOfTool(state.tool, state.shade, state.pattern, paint)) {
        PaintCell(doc, cellX, cellY, paint.code, paint.rule);
        return true;
    }
    if (state.tool >= ID_UNIT_FIRST && state.tool <= ID_UNIT_LAST) {
        const int type = int(state.tool - ID_UNIT_FIRST);
        if (!UnitSprite(unsigned(type)) || !doc.CanPlaceUnit(cellX, cellY, type))
            return false;
        doc.AddUnit(cellX, cellY, type, int(state.owner) - int(ID_OWNER_FIRST));
        return true;
    }
    if (state.tool == ID_TOOL_OIL) {
        if (mouseFlags & kMouseControl)
            doc.DecreaseOil(cellX, cellY);
        else
            doc.IncreaseOil(cellX, cellY);
        return true;
    }
    return false;
}

void GrabSelect(CKromeditDoc& doc, int cellX, int cellY, bool shift) {
    int found = -1;
    for (int layer : {1, 0, -1}) {
        found = doc.HitTestUnit(cellX, cellY, layer);
        if (found != -1)
            break;
    }
    if (found == -1) {
        doc.DeselectAll();
        return;
    }
    CKromUnit& unit = *doc.m_units[found];
    if (shift) {
        unit.m_nFlags ^= kUnitSelected;
    } else {
        doc.DeselectAll();
        unit.m_nFlags |= kUnitSelected;
    }
    doc.UpdateAllViews(nullptr, 0, nullptr);
}

Rect CursorRectOf(unsigned tool, int x, int y, const Rect& previous) {
    if ((tool >= ID_TOOL_WATER && tool <= ID_TOOL_ROCK) || tool == ID_TOOL_OIL)
        return Rect(x, y, x + 32, y + 32);
    if (tool >= ID_UNIT_FIRST && tool <= ID_UNIT_LAST) {
        const UnitSize fp = UnitFootprint(tool - ID_UNIT_FIRST);
        return Rect(x, y, x + fp.width * 32, y + fp.height * 32);
    }
    return previous;
}

CursorFrame CursorFrameOf(const CKromeditDoc& doc, unsigned tool, int x, int y) {
    if (tool >= ID_TOOL_WATER && tool <= ID_TOOL_ROCK)
        return CursorFrame::White;
    const bool units = tool >= ID_UNIT_FIRST && tool <= ID_UNIT_LAST;
    if (!units && tool != ID_TOOL_OIL)
        return CursorFrame::None;
    // Floor division: the cursor starts at (-100, -100), before the pointer first moves.
    int cx = x >= 0 ? x / 32 : -((31 - x) / 32);
    int cy = y >= 0 ? y / 32 : -((31 - y) / 32);
    const unsigned type = tool - ID_UNIT_FIRST;
    if (tool == ID_TOOL_OIL || (type >= 26 && type <= 43)) {
        cx &= ~1;
        cy &= ~1;
    }
    // The placement tests read the square matrix; a cell off the map can take nothing.
    if (!doc.IsInside(cx, cy))
        return CursorFrame::Red;
    const bool allowed =
        tool == ID_TOOL_OIL ? doc.OilAllowed(cx, cy) : doc.CanPlaceUnit(cx, cy, int(type));
    return allowed ? CursorFrame::White : CursorFrame::Red;
}

bool ShowsOilOverlay(unsigned tool, bool oilView) {
    return oilView || tool == ID_TOOL_OIL;
}
