#pragma once
// What the editing tools do, without a window: the terrain a tool paints, where the pointer's
// cell lies for each tool, acting with a tool at a cell, and the Grab click.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Rect.h"

class CKromeditDoc;
class CKromUnit;

// Mouse flags of a press, as the view keeps them for the whole stroke.
constexpr unsigned kMouseLeftButton = 0x0001;
constexpr unsigned kMouseShift = 0x0004;
constexpr unsigned kMouseControl = 0x0008;

enum class PositionRule { Cell, Even, Odd };

// The snapped top-left of the cursor in map pixels and the cell it names.
struct ToolPosition {
    int32_t x;
    int32_t y;
    int32_t cellX;
    int32_t cellY;
};

// Even for sea and air units and the Oil tool, odd for the Oil Rigs, the cell itself otherwise.
PositionRule PositionRuleOf(unsigned tool);
// (mapX, mapY) is the pointer in map pixels, both non-negative; the map size is in cells.
ToolPosition ApplyPositionRule(PositionRule rule, int mapX, int mapY, int mapWidth, int mapHeight);

struct TerrainPaint {
    uint8_t code;  // terrain code 1..8
    unsigned rule; // variant rule 32902..32904
};

// The terrain code and variant rule of a terrain tool under the frame's shade and pattern;
// false for every tool that paints no terrain.
bool TerrainOfTool(unsigned tool, unsigned shade, unsigned pattern, TerrainPaint& paint);

// Paints one cell as a terrain tool does: the tile chosen for eight corners of the code, then
// SetTile, which repairs the cells around it.
void PaintCell(CKromeditDoc& doc, int cellX, int cellY, uint8_t code, unsigned rule);

// The editing state that a tool reads at the moment it acts.
struct ToolState {
    unsigned tool;
    unsigned shade;
    unsigned pattern;
    unsigned owner; // owner command 33200..33207
};

// Acts with the tool at the cell: paints, places a unit (when its type has graphics and may
// stand there) or raises the oil (lowers it with Ctrl among the flags). True when the tool has
// acted, which a refused placement has not.
bool ActWithTool(CKromeditDoc& doc, const ToolState& state, int cellX, int cellY,
                 unsigned mouseFlags);

// The Grab click at a cell: the air unit there, else the ground unit, else one of layer -1.
// Shift flips that unit's selection; without Shift it becomes the only selected unit. Where no
// unit is, the selection is cleared.
void GrabSelect(CKromeditDoc& doc, int cellX, int cellY, bool shift);

// The unit the Grab click at the cell would take (the air unit there, else the ground unit,
// else one of layer -1); null where there is none. Found through the list's cell index.
const CKromUnit* UnitAtCell(const CKromeditDoc& doc, int cellX, int cellY);
// The status pane's text for the pointer at the cell: "12, 40", and where a unit stands
// there its type's name and owner, "12, 40  Peasant (Player 2)".
std::string PointerStatusText(const CKromeditDoc& doc, int cellX, int cellY);
// The texts above for every unit type at the map's farthest cell: the pane that shows them is
// made as wide as the widest, so that it keeps its width from unit to unit.
std::vector<std::string> WidestUnitStatusTexts();

// The cursor rectangle in map pixels after the cursor moved to the snapped position (x, y): the
// cell for Oil, the brush's cells for terrain tools (brushSize cells square, see BrushCells),
// the unit's footprint for unit tools; Grab and the walls keep the previous one.
Rect CursorRectOf(unsigned tool, int x, int y, const Rect& previous, int brushSize = 1);

enum class CursorFrame { None, White, Red };

// The cursor frame's colour for the cursor at map pixel (x, y): terrain tools always white; unit
// tools white where the unit may be placed (sea and air units tested at the even cell below),
// Oil where oil may be set; Grab and the walls draw none. A cell off the map is red.
CursorFrame CursorFrameOf(const CKromeditDoc& doc, unsigned tool, int x, int y);

// The oil amounts are shown while View Oil is on or the Oil tool is current.
bool ShowsOilOverlay(unsigned tool, bool oilView);
