#include "view/ToolRules.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "document/KromeditDoc.h"
#include "engine/Sprites.h"
#include "engine/UnitTypeTable.h"
#include "interface/CommandIds.h"
#include "view/EditShapes.h"

namespace {

constexpr int kHalfCell = kCellPixels / 2;
constexpr int kTwoCells = 2 * kCellPixels;

} // namespace

PositionRule PositionRuleOf(unsigned tool) {
    if (tool == ID_TOOL_OIL || (tool >= ID_UNIT_FIRST && IsEvenCellType(tool - ID_UNIT_FIRST)))
        return PositionRule::Even;
    if (tool >= ID_UNIT_FIRST && IsOilRigType(tool - ID_UNIT_FIRST))
        return PositionRule::Odd;
    return PositionRule::Cell;
}

ToolPosition ApplyPositionRule(PositionRule rule, int mapX, int mapY, int mapWidth, int mapHeight) {
    ToolPosition p{};
    switch (rule) {
    case PositionRule::Cell:
        p.x = mapX / kCellPixels * kCellPixels;
        p.y = mapY / kCellPixels * kCellPixels;
        break;
    case PositionRule::Even:
        // Kept off negative cells too, which only a map narrower than two cells would give.
        p.x = std::max(
            0, std::min((mapX + kHalfCell) / kTwoCells * kTwoCells, (mapWidth - 2) * kCellPixels));
        p.y = std::max(
            0, std::min((mapY + kHalfCell) / kTwoCells * kTwoCells, (mapHeight - 2) * kCellPixels));
        break;
    case PositionRule::Odd:
        p.x = std::max((mapX + kHalfCell) / kTwoCells * kTwoCells - kCellPixels, kCellPixels);
        p.y = std::max((mapY + kHalfCell) / kTwoCells * kTwoCells - kCellPixels, kCellPixels);
        break;
    }
    p.cellX = p.x / kCellPixels;
    p.cellY = p.y / kCellPixels;
    return p;
}

bool TerrainOfTool(unsigned tool, unsigned shade, unsigned pattern, TerrainPaint& paint) {
    const bool light = shade == ID_SHADE_LIGHT;
    switch (tool) {
    case ID_TOOL_WATER:
        paint = {light ? kLightWater : kDarkWater, pattern};
        return true;
    case ID_TOOL_DIRT:
        paint = {light ? kLightDirt : kDarkDirt, pattern};
        return true;
    case ID_TOOL_GRASS:
        paint = {light ? kLightGrass : kDarkGrass, pattern};
        return true;
    case ID_TOOL_TREE:
        paint = {kTree, ID_PATTERN_CLEAN};
        return true;
    case ID_TOOL_ROCK:
        paint = {kRock, ID_PATTERN_CLEAN};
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
        doc.m_units.SetSelected(unit, !unit.IsSelected());
    } else {
        doc.DeselectAll();
        doc.m_units.SetSelected(unit, true);
    }
    doc.UpdateAllViews(nullptr, 0, nullptr);
}

const CKromUnit* UnitAtCell(const CKromeditDoc& doc, int cellX, int cellY) {
    if (!doc.IsInside(cellX, cellY))
        return nullptr;
    std::vector<CKromUnit*> near;
    doc.m_units.UnitsMeeting(Rect(cellX, cellY, cellX + 1, cellY + 1), near);
    for (int layer : {1, 0, -1}) {
        const CKromUnit* found = nullptr;
        int count = 0;
        for (const CKromUnit* unit : near)
            if (uint8_t(unit->m_nLayer) == uint8_t(layer) && unit->Covers(cellX, cellY)) {
                found = unit;
                ++count;
            }
        // Units sharing a cell and a layer (a damaged map): the first in the list, as Grab
        // takes it.
        if (count > 1)
            return doc.m_units[doc.HitTestUnit(cellX, cellY, layer)];
        if (found)
            return found;
    }
    return nullptr;
}

namespace {

std::string CellStatusText(unsigned cellX, unsigned cellY) {
    char text[32];
    std::snprintf(text, sizeof text, "%u, %u", cellX, cellY);
    return text;
}

std::string UnitStatusText(unsigned cellX, unsigned cellY, unsigned type, unsigned player) {
    std::string status = CellStatusText(cellX, cellY);
    const char* name = type < kUnitTypeCount ? UnitName(type) : nullptr;
    status += "  ";
    status += name && *name ? name : "type " + std::to_string(type);
    // The Goldmine's owner 15 is nobody's.
    if (player < 8)
        status += " (Player " + std::to_string(player + 1) + ")";
    return status;
}

} // namespace

std::string PointerStatusText(const CKromeditDoc& doc, int cellX, int cellY) {
    const CKromUnit* unit = UnitAtCell(doc, cellX, cellY);
    if (!unit)
        return CellStatusText(unsigned(cellX), unsigned(cellY));
    return UnitStatusText(unsigned(cellX), unsigned(cellY), unit->m_nType, unit->m_nPlayer);
}

std::vector<std::string> WidestUnitStatusTexts() {
    // The farthest cell and the last owner stand for the others.
    const unsigned last = unsigned(kMaxMapSize - 1);
    std::vector<std::string> texts;
    for (unsigned type = 0; type < kUnitTypeCount; ++type)
        texts.push_back(UnitStatusText(last, last, type, 7));
    texts.push_back(UnitStatusText(last, last, 255, 7));
    return texts;
}

Rect CursorRectOf(unsigned tool, int x, int y, const Rect& previous, int brushSize) {
    if (tool >= ID_TOOL_WATER && tool <= ID_TOOL_ROCK && brushSize > 1) {
        const Rect cells = BrushCells(0, 0, brushSize);
        return Rect(x + cells.left * kCellPixels, y + cells.top * kCellPixels,
                    x + cells.right * kCellPixels, y + cells.bottom * kCellPixels);
    }
    if ((tool >= ID_TOOL_WATER && tool <= ID_TOOL_ROCK) || tool == ID_TOOL_OIL)
        return Rect(x, y, x + kCellPixels, y + kCellPixels);
    if (tool >= ID_UNIT_FIRST && tool <= ID_UNIT_LAST) {
        const UnitSize fp = UnitFootprint(tool - ID_UNIT_FIRST);
        return Rect(x, y, x + fp.width * kCellPixels, y + fp.height * kCellPixels);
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
    int cx = x >= 0 ? x / kCellPixels : -((kCellPixels - 1 - x) / kCellPixels);
    int cy = y >= 0 ? y / kCellPixels : -((kCellPixels - 1 - y) / kCellPixels);
    const unsigned type = tool - ID_UNIT_FIRST;
    if (tool == ID_TOOL_OIL || IsEvenCellType(type)) {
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
