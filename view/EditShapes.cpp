#include "view/EditShapes.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "document/KromeditDoc.h"
#include "view/ToolRules.h"

bool IsBrushSize(int size) {
    return std::find(std::begin(kBrushSizes), std::end(kBrushSizes), size) != std::end(kBrushSizes);
}

Rect BrushCells(int cellX, int cellY, int size) {
    const int from = -(size - 1) / 2;
    return Rect(cellX + from, cellY + from, cellX + from + size, cellY + from + size);
}

void PaintBrush(CKromeditDoc& doc, int cellX, int cellY, int size, uint8_t code, unsigned rule) {
    if (size <= 1) {
        PaintCell(doc, cellX, cellY, code, rule);
        return;
    }
    const Rect cells =
        BrushCells(cellX, cellY, size).Intersect(Rect(0, 0, doc.m_nWidth, doc.m_nHeight));
    doc.BeginStrandingBatch();
    for (int y = cells.top; y < cells.bottom; ++y)
        for (int x = cells.left; x < cells.right; ++x)
            PaintCell(doc, x, y, code, rule);
    doc.EndStrandingBatch();
}

void LineCells(int x0, int y0, int x1, int y1, std::vector<CellPoint>& out) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        out.push_back({x0, y0});
        if (x0 == x1 && y0 == y1)
            return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

Rect RectangleCells(const CKromeditDoc& doc, CellPoint a, CellPoint b) {
    const Rect r(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                 std::max(a.y, b.y) + 1);
    return r.Intersect(Rect(0, 0, doc.m_nWidth, doc.m_nHeight));
}

bool PaintRectangle(CKromeditDoc& doc, CellPoint a, CellPoint b, uint8_t code, unsigned rule) {
    const Rect cells = RectangleCells(doc, a, b);
    if (cells.IsEmpty() || !doc.HasMap())
        return false;
    // One step of the history however many cells it paints.
    doc.BeginStep();
    doc.BeginStrandingBatch();
    for (int y = cells.top; y < cells.bottom; ++y)
        for (int x = cells.left; x < cells.right; ++x)
            PaintCell(doc, x, y, code, rule);
    doc.EndStrandingBatch();
    doc.EndStep();
    return true;
}

std::vector<uint8_t> FillRegion(const CKromeditDoc& doc, int x0, int y0) {
    std::vector<uint8_t> in;
    if (!doc.HasMap() || !doc.IsInside(x0, y0))
        return in;
    const int width = doc.m_nWidth;
    const auto edgesAt = [&](int x, int y, uint8_t out[8]) {
        doc.GetTileEdges(doc.m_pTiles[size_t(y) * width + x], out);
    };
    uint8_t start[8];
    edgesAt(x0, y0, start);
    in.assign(doc.CellCount(), 0);
    std::vector<CellPoint> todo{{x0, y0}};
    in[size_t(y0) * width + x0] = 1;
    while (!todo.empty()) {
        const CellPoint c = todo.back();
        todo.pop_back();
        const CellPoint next[4] = {{c.x - 1, c.y}, {c.x + 1, c.y}, {c.x, c.y - 1}, {c.x, c.y + 1}};
        for (const CellPoint& n : next) {
            if (!doc.IsInside(n.x, n.y) || in[size_t(n.y) * width + n.x])
                continue;
            uint8_t edges[8];
            edgesAt(n.x, n.y, edges);
            if (!std::equal(edges, edges + 8, start))
                continue;
            in[size_t(n.y) * width + n.x] = 1;
            todo.push_back(n);
        }
    }
    return in;
}

bool PaintFill(CKromeditDoc& doc, int x, int y, uint8_t code, unsigned rule) {
    // The region is found before anything is painted: painting changes the tiles around it.
    const std::vector<uint8_t> in = FillRegion(doc, x, y);
    if (in.empty())
        return false;
    const int width = doc.m_nWidth, height = doc.m_nHeight;
    doc.BeginStep();
    doc.BeginStrandingBatch();
    for (int cy = 0; cy < height; ++cy)
        for (int cx = 0; cx < width; ++cx)
            if (in[size_t(cy) * width + cx])
                PaintCell(doc, cx, cy, code, rule);
    doc.EndStrandingBatch();
    doc.EndStep();
    return true;
}
