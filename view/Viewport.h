#pragma once
// The map view's arithmetic, without a window: how many cells its surface holds for a client
// size, the scroll sizes, the aligned origin, what a scroll moves and uncovers, and the dirty
// rectangle that document changes and scrolls leave for the next paint.
//
// Zoom: the surface always holds cells of 32 x 32 pixels; at a zoom of 1/k the window shows
// each k x k block of it as one pixel, so a cell is 32 / k window pixels. Scroll positions and
// client sizes are window pixels, everything in map pixels (the dirty rectangle, the origin)
// stays at the surface's scale.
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

// The zooms a view offers, as divisors: 100 %, 50 %, 25 %, 12.5 %.
constexpr int kZoomDivisors[] = {1, 2, 4, 8};
// The next zoom in (larger picture) or out from k; k itself at either end.
int NextZoom(int k, bool zoomIn);
// The scroll position (window pixels) after a zoom from fromZoom to toZoom that keeps the map
// point under anchor (client pixels) where it is.
ViewPoint ScrollForZoom(ViewPoint scroll, ViewPoint anchor, int fromZoom, int toZoom);

// The scroll position rounded down to whole cells: the map pixel at the surface's pixel (0, 0).
ViewPoint AlignedOrigin(ViewPoint scroll);

// The part of a width x height surface that a move of its contents by (dx, dy) pixels leaves
// without pixels, in surface pixels: the strip on the side the contents left, the whole surface
// for a move by its size or more, the bounding rectangle of both strips for a move on both axes.
Rect UncoveredByShift(int dx, int dy, int width, int height);

class CViewport {
public:
    // One of kZoomDivisors; the caller sizes the surface anew (SetClientSize, Realign).
    void SetZoom(int divisor) { m_nZoom = divisor; }
    int Zoom() const { return m_nZoom; }
    // A cell's size in window pixels.
    int CellSize() const { return kCellPixels / m_nZoom; }
    // Window pixels (a scroll position, a client point) in map pixels.
    ViewPoint ToMap(ViewPoint window) const { return {window.x * m_nZoom, window.y * m_nZoom}; }

    // Surface size in cells for a client of cx x cy pixels on a map of mapWidth x mapHeight
    // cells: two cells more than the client shows whole, at most the map. Nothing for a map of
    // width 0. True when the size in cells changed (the surface must be made anew).
    bool SetClientSize(int cx, int cy, int mapWidth, int mapHeight);
    // In window pixels: the map, the surface less two cells, one cell.
    ScrollSizes GetScrollSizes(int mapWidth, int mapHeight) const;

    // After a size change, once the scroll position (window pixels) is within its new limits: the
    // whole surface becomes dirty when it was made anew or no longer sits at the scroll position's
    // cell.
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
    // Where in the surface, counted in window pixels (surface pixels / zoom), the window's
    // top-left pixel lies.
    ViewPoint CopySource(ViewPoint scroll) const {
        return {scroll.x - m_ptOrigin.x / m_nZoom, scroll.y - m_ptOrigin.y / m_nZoom};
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
    int m_nZoom = 1;
};
