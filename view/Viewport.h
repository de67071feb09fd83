#pragma once
// The map view's arithmetic, without a window: how many cells its surface holds for a client
// size, the scroll sizes, the aligned origin, what a scroll moves and uncovers, and the dirty
// rectangle that document changes and scrolls leave for the next paint.
#include <cstdint>

#include "document/TerrainLookup.h"
#include "platform/Rect.h"

struct ViewPoint {
    int32_t x = 0;
    int32_t y = 0;
    constexpr bool operator==(const ViewPoint&) const = default;
};

struct ScrollSizes {
    ViewPoint total; // the whole map in pixels
    ViewPoint page;  // the surface less its two spare cells
    ViewPoint line;  // one cell
};

// The scroll position rounded down to whole cells: the map pixel at the surface's pixel (0, 0).
ViewPoint AlignedOrigin(ViewPoint scroll);

// The part of a width x height surface that a move of its contents by (dx, dy) pixels leaves
// without pixels, in surface pixels: the strip on the side the contents left, the whole surface
// for a move by its size or more, the bounding rectangle of both strips for a move on both axes.
Rect UncoveredByShift(int dx, int dy, int width, int height);

class CViewport {
public:
    // Surface size in cells for a client of cx x cy pixels on a map of mapWidth x mapHeight
    // cells: two cells more than the client shows whole, at most the map. Nothing for a map of
    // width 0. True when the size in cells changed (the surface must be made anew).
    bool SetClientSize(int cx, int cy, int mapWidth, int mapHeight);
    ScrollSizes GetScrollSizes(int mapWidth, int mapHeight) const;

    // After a size change, once the scroll position is within its new limits: the whole surface
    // becomes dirty when it was made anew or no longer sits at the scroll position's cell.
    void Realign(bool recreated, ViewPoint scroll);

    // A scroll to the new position: moves the surface's origin to its cell and returns how far
    // the surface's contents move (whole cells, (0, 0) within one cell); what that uncovers is
    // added to the dirty rectangle.
    ViewPoint ScrollTo(ViewPoint scroll);

    // A document change: a rectangle in cells, or null for everything the surface holds.
    void AddHint(const Rect* cells);

    // The map pixels the surface holds.
    Rect SurfaceArea() const;
    int SurfaceWidth() const { return m_nSurfaceCols * kCellPixels; }
    int SurfaceHeight() const { return m_nSurfaceRows * kCellPixels; }
    // Where in the surface the window's top-left pixel lies.
    ViewPoint CopySource(ViewPoint scroll) const {
        return {scroll.x - m_ptOrigin.x, scroll.y - m_ptOrigin.y};
    }
    ViewPoint Origin() const { return m_ptOrigin; }
    // The origin cell, for the renderer.
    ViewPoint OriginCell() const {
        return {m_ptOrigin.x / kCellPixels, m_ptOrigin.y / kCellPixels};
    }

    Rect m_rcDirty;         // map pixels; the next paint renders it and empties it
    int m_nSurfaceCols = 0; // surface size in cells
    int m_nSurfaceRows = 0;

private:
    ViewPoint m_ptOrigin; // map pixel at the surface's pixel (0, 0)
};
