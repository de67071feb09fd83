#include "view/Viewport.h"

#include <algorithm>
#include <cstdlib>

ViewPoint AlignedOrigin(ViewPoint scroll) {
    return {scroll.x / kCellPixels * kCellPixels, scroll.y / kCellPixels * kCellPixels};
}

Rect UncoveredByShift(int dx, int dy, int width, int height) {
    if (std::abs(dx) >= width || std::abs(dy) >= height)
        return (dx || dy) ? Rect(0, 0, width, height) : Rect();
    const Rect columns = dx > 0   ? Rect(0, 0, dx, height)
                         : dx < 0 ? Rect(width + dx, 0, width, height)
                                  : Rect();
    const Rect rows = dy > 0   ? Rect(0, 0, width, dy)
                      : dy < 0 ? Rect(0, height + dy, width, height)
                               : Rect();
    return columns.Union(rows);
}

bool CViewport::SetClientSize(int cx, int cy, int mapWidth, int mapHeight) {
    if (mapWidth <= 0 || mapHeight <= 0)
        return false;
    const int cols = std::min(std::max(cx, 0) / kCellPixels + 2, mapWidth);
    const int rows = std::min(std::max(cy, 0) / kCellPixels + 2, mapHeight);
    const bool changed = cols != m_nSurfaceCols || rows != m_nSurfaceRows;
    m_nSurfaceCols = cols;
    m_nSurfaceRows = rows;
    return changed;
}

ScrollSizes CViewport::GetScrollSizes(int mapWidth, int mapHeight) const {
    // A surface of fewer than two cells (a map that small) pages by nothing rather than less.
    return {{mapWidth * kCellPixels, mapHeight * kCellPixels},
            {std::max(m_nSurfaceCols - 2, 0) * kCellPixels,
             std::max(m_nSurfaceRows - 2, 0) * kCellPixels},
            {kCellPixels, kCellPixels}};
}

void CViewport::Realign(bool recreated, ViewPoint scroll) {
    const ViewPoint a = AlignedOrigin(scroll);
    if (!recreated && a == m_ptOrigin)
        return;
    m_ptOrigin = a;
    m_rcDirty = SurfaceArea();
}

ViewPoint CViewport::ScrollTo(ViewPoint scroll) {
    const ViewPoint a = AlignedOrigin(scroll);
    const ViewPoint shift{m_ptOrigin.x - a.x, m_ptOrigin.y - a.y};
    m_ptOrigin = a;
    // A change still waiting for the next paint keeps its place: the strip is added to it.
    const Rect strip = UncoveredByShift(shift.x, shift.y, SurfaceWidth(), SurfaceHeight());
    if (!strip.IsEmpty())
        m_rcDirty = m_rcDirty.Intersect(SurfaceArea()).Union(strip.Offset(a.x, a.y));
    return shift;
}

void CViewport::AddHint(const Rect* cells) {
    if (!cells) {
        m_rcDirty = SurfaceArea();
        return;
    }
    m_rcDirty = m_rcDirty.Union(Rect(cells->left * kCellPixels, cells->top * kCellPixels,
                                     cells->right * kCellPixels, cells->bottom * kCellPixels));
}

Rect CViewport::SurfaceArea() const {
    return Rect(m_ptOrigin.x, m_ptOrigin.y, m_ptOrigin.x + SurfaceWidth(),
                m_ptOrigin.y + SurfaceHeight());
}
