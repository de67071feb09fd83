/*
 * Works out the size at which a map's picture is shown and averages blocks of palette pixels into
 * opaque colours at that size. ShownMiniMapSize gives the size the other two take. After an edit,
 * PixelsOfCells turns a range of cells into the shown pixels it touches, in the form BlockAverage
 * takes as its area. Both must use the same floor division for block borders, or an edit would
 * leave stale pixels.
 */
#include "minimap/MiniMapScaling.h"

#include <algorithm>
#include <vector>

MiniMapShownSize ShownMiniMapSize(int mapWidth, int mapHeight) {
    const int longer = std::max(mapWidth, mapHeight);
    if (longer <= kMiniMapMaxPixels)
        return {mapWidth, mapHeight};
    // Rounds to the nearest: a 300 x 200 map gives 256 x 171, as (200 * 256 + 150) / 300 is 171. A
    // side that would round to 0 becomes 1.
    auto scaled = [longer](int side) {
        return std::max(1, int((int64_t(side) * kMiniMapMaxPixels + longer / 2) / longer));
    };
    return {scaled(mapWidth), scaled(mapHeight)};
}

void BlockAverage(const uint8_t* bits, size_t stride, int width, int height,
                  const uint32_t colors[256], MiniMapShownSize shown, uint32_t* out,
                  size_t outStride, const MiniMapPixels* area) {
    const MiniMapPixels all{0, 0, shown.width, shown.height};
    const MiniMapPixels a = area ? *area : all;
    const int left = std::max(a.left, 0), right = std::min(a.right, shown.width);
    const int top = std::max(a.top, 0), bottom = std::min(a.bottom, shown.height);
    if (left >= right)
        return;
    // One row of blocks at a time: the sums of each block's channels, then their averages.
    std::vector<uint32_t> sums(size_t(shown.width) * 3);
    for (int oy = top; oy < bottom; ++oy) {
        // A block ends where the next starts, so no cell is missed or counted twice. The shown
        // size must not exceed the map's, or a block could be empty and the average divide by
        // zero.
        const int y0 = int(int64_t(oy) * height / shown.height);
        const int y1 = int(int64_t(oy + 1) * height / shown.height);
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* row = bits + size_t(y) * stride;
            for (int ox = left; ox < right; ++ox) {
                const int x0 = int(int64_t(ox) * width / shown.width);
                const int x1 = int(int64_t(ox + 1) * width / shown.width);
                uint32_t* sum = &sums[size_t(ox) * 3];
                for (int x = x0; x < x1; ++x) {
                    const uint32_t c = colors[row[x]];
                    sum[0] += (c >> 16) & 0xFF;
                    sum[1] += (c >> 8) & 0xFF;
                    sum[2] += c & 0xFF;
                }
            }
        }
        // Indexed by whole-picture coordinates, so out is the picture's first pixel even when an
        // area is given.
        uint32_t* line = out + size_t(oy) * outStride;
        for (int ox = left; ox < right; ++ox) {
            const int x0 = int(int64_t(ox) * width / shown.width);
            const int x1 = int(int64_t(ox + 1) * width / shown.width);
            const uint32_t cells = uint32_t((x1 - x0) * (y1 - y0));
            const uint32_t* sum = &sums[size_t(ox) * 3];
            auto average = [cells](uint32_t total) { return (total + cells / 2) / cells; };
            line[ox] = 0xFF000000u | average(sum[0]) << 16 | average(sum[1]) << 8 | average(sum[2]);
        }
    }
}

MiniMapPixels PixelsOfCells(int width, int height, MiniMapShownSize shown, int left, int top,
                            int right, int bottom) {
    // Pixel p holds cells p * width / shown.width up to (p + 1) * width / shown.width: the
    // first pixel holding cell c is the last whose block starts at or before it.
    const auto first = [](int cell, int cells, int pixels) {
        // The floored guess can be one block off: with 300 cells on 256 pixels, cell 7 gives 5,
        // but block 6 starts at cell 7, so the second loop moves on to 6.
        int p = int(int64_t(cell) * pixels / cells);
        while (p > 0 && int64_t(p) * cells / pixels > cell)
            --p;
        while (p + 1 < pixels && int64_t(p + 1) * cells / pixels <= cell)
            ++p;
        return p;
    };
    return {first(left, width, shown.width), first(top, height, shown.height),
            first(right - 1, width, shown.width) + 1, first(bottom - 1, height, shown.height) + 1};
}
