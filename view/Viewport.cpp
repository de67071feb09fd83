#include "view/Viewport.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

int NextZoom(int k, bool zoomIn) {
    constexpr int n = int(std::size(kZoomDivisors));
    for (int i = 0; i < n; ++i)
        if (kZoomDivisors[i] == k)
            return kZoomDivisors[std::clamp(zoomIn ? i - 1 : i + 1, 0, n - 1)];
    return 1;
}

ViewPoint ScrollForZoom(ViewPoint scroll, ViewPoint anchor, int fromZoom, int toZoom) {
    const auto axis = [&](int s, int a) {
        // The map pixel under the anchor, then where the anchor must start at the new zoom.
        const int map = (s + a) * fromZoom;
        return std::max(map / toZoom - a, 0);
    };
    return {axis(scroll.x, anchor.x), axis(scroll.y, anchor.y)};
}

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
    const int cols = std::min(std::max(cx, 0) / CellSize() + 2, mapWidth);
    const int rows = std::min(std::max(cy, 0) / CellSize() + 2, mapHeight);
    const bool changed = cols != m_nSurfaceCols || rows != m_nSurfaceRows;
    m_nSurfaceCols = cols;
    m_nSurfaceRows = rows;
    return changed;
}

ScrollSizes CViewport::GetScrollSizes(int mapWidth, int mapHeight) const {
    // A surface of fewer than two cells (a map that small) pages by nothing rather than less.
    const int cell = CellSize();
    return {{mapWidth * cell, mapHeight * cell},
            {std::max(m_nSurfaceCols - 2, 0) * cell, std::max(m_nSurfaceRows - 2, 0) * cell},
            {cell, cell}};
}

void CViewport::Realign(bool recreated, ViewPoint scroll) {
    const ViewPoint a = AlignedOrigin(ToMap(scroll));
    if (!recreated && a == m_ptOrigin)
        return;
    m_ptOrigin = a;
    m_rcDirty = SurfaceArea();
}

ViewPoint CViewport::ScrollTo(ViewPoint scroll) {
    const ViewPoint a = AlignedOrigin(ToMap(scroll));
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
