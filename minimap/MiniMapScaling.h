#pragma once
// Maps of more than kMiniMapMaxPixels cells a side are shown scaled down to fit that many
// pixels, every pixel the average colour of the block of cells it stands for; smaller maps keep
// one pixel a cell.
#include <cstddef>
#include <cstdint>

constexpr int kMiniMapMaxPixels = 256;

struct MiniMapShownSize {
    int width;
    int height;
};

// The picture's size for a map: the map's size, or scaled so that its longer side is
// kMiniMapMaxPixels, keeping the shape (never below one pixel).
MiniMapShownSize ShownMiniMapSize(int mapWidth, int mapHeight);

// The shown pixels from (left, top) up to (right, bottom).
struct MiniMapPixels {
    int left;
    int top;
    int right;
    int bottom;
};

// Pixel (x, y) of the shown picture averages the cells from x * width / shownWidth up to
// (x + 1) * width / shownWidth (and the same down), each cell taken as colors[its index], colours
// as 0xAARRGGBB; the average of each channel rounds to the nearest. `out` has rows of
// outStride values. Only the pixels of `area` are written, when one is given.
void BlockAverage(const uint8_t* bits, size_t stride, int width, int height,
                  const uint32_t colors[256], MiniMapShownSize shown, uint32_t* out,
                  size_t outStride, const MiniMapPixels* area = nullptr);
// The shown pixels whose blocks hold a cell of the cells from (left, top) up to (right, bottom).
MiniMapPixels PixelsOfCells(int width, int height, MiniMapShownSize shown, int left, int top,
                            int right, int bottom);
