#pragma once
// The shapes a terrain tool paints beyond one cell: the brush's square of cells, the cells of
// a line between two pointer cells, a rectangle and a connected fill. Every cell goes through
// PaintCell exactly as a click on it would.
#include <cstdint>
#include <vector>

#include "platform/Rect.h"

class CKromeditDoc;

// Brush sizes in cells across; 1 is the single cell.
constexpr int kBrushSizes[] = {1, 2, 3, 5};
bool IsBrushSize(int size);

// The brush's cells around the pointer cell: for an odd size the cell in the middle, for 2 the
// cell and those right of and below it. Not clipped to the map.
Rect BrushCells(int cellX, int cellY, int size);

// Paints the brush's cells on the map, row by row.
void PaintBrush(CKromeditDoc& doc, int cellX, int cellY, int size, uint8_t code, unsigned rule);

struct CellPoint {
    int x;
    int y;
};

// The cells of the raster line from (x0, y0) to (x1, y1), both ends included, in order from
// the first: one cell per step along the longer axis.
void LineCells(int x0, int y0, int x1, int y1, std::vector<CellPoint>& out);

// The rectangle with corners a and b, both included, clipped to the map; empty when it lies
// outside.
Rect RectangleCells(const CKromeditDoc& doc, CellPoint a, CellPoint b);
// Paints every cell of the rectangle in row order; false when none lies on the map.
bool PaintRectangle(CKromeditDoc& doc, CellPoint a, CellPoint b, uint8_t code, unsigned rule);

// The cells connected to (x, y), through their four sides, whose tiles have the same edges as
// its own; one byte a cell, 1 inside. Empty for a cell off the map.
std::vector<uint8_t> FillRegion(const CKromeditDoc& doc, int x, int y);
// Paints the region found before painting, in row order; false for a cell off the map.
bool PaintFill(CKromeditDoc& doc, int x, int y, uint8_t code, unsigned rule);
