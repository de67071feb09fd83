// The map view's arithmetic: surface size in cells, scroll sizes, what a scroll moves and
// uncovers, and the dirty rectangle left by resizes, scrolls and hints.
#include <gtest/gtest.h>

#include "view/Viewport.h"

namespace {

struct SizeCase {
    int cx, cy, mapW, mapH;
    int cols, rows, pageX, pageY;
};

TEST(ViewportTest, SurfaceAndPageForClientSize) {
    const SizeCase cases[] = {
        {100, 100, 128, 128, 5, 5, 96, 96},
        {1100, 300, 32, 32, 32, 11, 960, 288},
        {1920, 1080, 128, 128, 62, 35, 1920, 1056},
        {31, 0, 128, 128, 2, 2, 0, 0},
    };
    for (const SizeCase& c : cases) {
        CViewport v;
        EXPECT_TRUE(v.SetClientSize(c.cx, c.cy, c.mapW, c.mapH));
        EXPECT_EQ(v.m_nSurfaceCols, c.cols) << c.cx;
        EXPECT_EQ(v.m_nSurfaceRows, c.rows) << c.cy;
        const ScrollSizes s = v.GetScrollSizes(c.mapW, c.mapH);
        EXPECT_EQ(s.total, (ViewPoint{c.mapW * 32, c.mapH * 32}));
        EXPECT_EQ(s.page, (ViewPoint{c.pageX, c.pageY}));
        EXPECT_EQ(s.line, (ViewPoint{32, 32}));
    }
}

TEST(ViewportTest, NoMapLeavesTheSizeAsItWas) {
    CViewport v;
    v.SetClientSize(100, 100, 128, 128);
    EXPECT_FALSE(v.SetClientSize(900, 900, 0, 0));
    EXPECT_EQ(v.m_nSurfaceCols, 5);
}

// A view sized for a 100 x 100 client at scroll (45, 70), after its first paint.
CViewport Painted(ViewPoint scroll = {45, 70}) {
    CViewport v;
    v.Realign(v.SetClientSize(100, 100, 128, 128), scroll);
    v.m_rcDirty = Rect();
    return v;
}

TEST(ViewportTest, OriginAndCopySourceFollowTheAlignedScroll) {
    const CViewport v = Painted();
    EXPECT_EQ(v.Origin(), (ViewPoint{32, 64}));
    EXPECT_EQ(v.OriginCell(), (ViewPoint{1, 2}));
    EXPECT_EQ(v.CopySource({45, 70}), (ViewPoint{13, 6}));
    EXPECT_EQ(v.SurfaceArea(), Rect(32, 64, 192, 224));
}

TEST(ViewportTest, ResizeWithinTheSameCellsRendersNothing) {
    CViewport v = Painted();
    EXPECT_FALSE(v.SetClientSize(103, 97, 128, 128));
    v.Realign(false, {45, 70});
    EXPECT_TRUE(v.m_rcDirty.IsEmpty());
    // Unless the scroll position had to change with the new limits.
    v.Realign(false, {20, 70});
    EXPECT_EQ(v.m_rcDirty, Rect(0, 64, 160, 224));
}

TEST(ViewportTest, ResizeToOtherCellsMakesAllDirty) {
    CViewport v = Painted();
    EXPECT_TRUE(v.SetClientSize(140, 100, 128, 128));
    v.Realign(true, {45, 70});
    EXPECT_EQ(v.m_rcDirty, Rect(32, 64, 224, 224));
}

struct ScrollCase {
    ViewPoint to;
    ViewPoint shift;
    Rect dirty; // map pixels
};

TEST(ViewportTest, ScrollMovesWholeCellsAndUncoversAStrip) {
    // From (45, 70): the surface holds map pixels (32, 64)..(192, 224).
    const ScrollCase cases[] = {
        {{77, 70}, {-32, 0}, Rect(192, 64, 224, 224)},        // one line right
        {{13, 70}, {32, 0}, Rect(0, 64, 32, 224)},            // one line left
        {{45, 102}, {0, -32}, Rect(32, 224, 192, 256)},       // one line down
        {{50, 70}, {0, 0}, Rect()},                           // 5 pixels, same cell
        {{45, 64}, {0, 0}, Rect()},                           // up to the cell's edge
        {{45 + 320, 70}, {-320, 0}, Rect(352, 64, 512, 224)}, // past the surface
        {{77, 102}, {-32, -32}, Rect(64, 96, 224, 256)},      // both axes: their bounding box
    };
    for (const ScrollCase& c : cases) {
        CViewport v = Painted();
        EXPECT_EQ(v.ScrollTo(c.to), c.shift) << c.to.x << "," << c.to.y;
        EXPECT_EQ(v.m_rcDirty, c.dirty) << c.to.x << "," << c.to.y;
        EXPECT_EQ(v.Origin(), AlignedOrigin(c.to));
    }
}

TEST(ViewportTest, ScrollKeepsAChangeNotYetPainted) {
    CViewport v = Painted();
    const Rect cell(3, 3, 4, 4);
    v.AddHint(&cell);
    v.ScrollTo({77, 70});
    EXPECT_EQ(v.m_rcDirty, Rect(96, 64, 224, 224));
}

TEST(ViewportTest, HintsAddCellsOrTheWholeSurface) {
    CViewport v = Painted();
    const Rect a(1, 2, 2, 3), b(4, 4, 6, 5);
    v.AddHint(&a);
    v.AddHint(&b);
    EXPECT_EQ(v.m_rcDirty, Rect(32, 64, 192, 160));
    v.AddHint(nullptr);
    EXPECT_EQ(v.m_rcDirty, v.SurfaceArea());
}

} // namespace

namespace {

struct ZoomSizeCase {
    int zoom, cx, cy, mapW, mapH;
    int cols, rows, totalX, pageX, line;
};

TEST(ViewportZoomTest, ACellIsThirtyTwoPixelsDividedByTheZoom) {
    const ZoomSizeCase cases[] = {
        {1, 1920, 1080, 128, 128, 62, 35, 4096, 1920, 32},
        {2, 1920, 1080, 128, 128, 122, 69, 2048, 1920, 16},
        {4, 1920, 1080, 128, 128, 128, 128, 1024, 1008, 8},
        {8, 100, 100, 128, 128, 27, 27, 512, 100, 4},
        {8, 1920, 1080, 1024, 1024, 482, 272, 4096, 1920, 4},
    };
    for (const ZoomSizeCase& c : cases) {
        CViewport v;
        v.SetZoom(c.zoom);
        v.SetClientSize(c.cx, c.cy, c.mapW, c.mapH);
        EXPECT_EQ(v.m_nSurfaceCols, c.cols) << c.zoom << " " << c.cx;
        EXPECT_EQ(v.m_nSurfaceRows, c.rows) << c.zoom << " " << c.cy;
        const ScrollSizes s = v.GetScrollSizes(c.mapW, c.mapH);
        EXPECT_EQ(s.total.x, c.totalX);
        EXPECT_EQ(s.page.x, c.pageX);
        EXPECT_EQ(s.line, (ViewPoint{c.line, c.line}));
    }
}

TEST(ViewportZoomTest, ScrollingMovesTheSurfaceByWholeCells) {
    CViewport v;
    v.SetZoom(4);
    v.Realign(v.SetClientSize(100, 100, 128, 128), {0, 0});
    v.m_rcDirty = Rect();
    // One line at 25 % is 8 window pixels, one cell of the surface.
    EXPECT_EQ(v.ScrollTo({8, 0}), (ViewPoint{-32, 0}));
    EXPECT_EQ(v.Origin(), (ViewPoint{32, 0}));
    EXPECT_EQ(v.m_rcDirty,
              Rect(32 + v.SurfaceWidth() - 32, 0, 32 + v.SurfaceWidth(), v.SurfaceHeight()));
    // Within a cell the surface stays; the copy starts further in.
    EXPECT_EQ(v.ScrollTo({13, 3}), (ViewPoint{0, 0}));
    EXPECT_EQ(v.CopySource({13, 3}), (ViewPoint{5, 3}));
}

TEST(ViewportZoomTest, NextZoomStopsAtBothEnds) {
    EXPECT_EQ(NextZoom(1, true), 1);
    EXPECT_EQ(NextZoom(1, false), 2);
    EXPECT_EQ(NextZoom(4, true), 2);
    EXPECT_EQ(NextZoom(8, false), 8);
}

TEST(ViewportZoomTest, ZoomKeepsTheMapPointUnderTheAnchor) {
    // Map pixel (1000 + 50) at 100 % under client point 50: at 25 % it is window pixel 262.
    EXPECT_EQ(ScrollForZoom({1000, 200}, {50, 40}, 1, 4), (ViewPoint{212, 20}));
    EXPECT_EQ(ScrollForZoom({212, 20}, {50, 40}, 4, 1), (ViewPoint{998, 200}));
    // Never before the map's start.
    EXPECT_EQ(ScrollForZoom({0, 0}, {50, 40}, 4, 1), (ViewPoint{150, 120}));
    EXPECT_EQ(ScrollForZoom({10, 10}, {500, 400}, 1, 8), (ViewPoint{0, 0}));
}

} // namespace
