/*
 * Draws single-colour frames, lines and numbers into an 8-bit surface, and finds the palette index
 * for a colour. Every shape is clipped here, so callers may pass coordinates outside the surface:
 * runs are cut to its edges beforehand, while lines and digits test each pixel. The surface's
 * width also serves as its stride.
 */
#include "view/SurfaceDrawing.h"

#include <algorithm>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Distance is the sum of the squared channel differences, at most 3 * 255 * 255 = 195075. Of
// equally near entries the lowest index wins, in both the SSE2 and the plain branch.
uint8_t NearestColour(const ColorQuad table[256], uint8_t red, uint8_t green, uint8_t blue) {
    // Every distance first, then the least of them, then where it first lies: no step waits on
    // a comparison with the one before.
    alignas(16) int32_t distance[256];
#if defined(__SSE2__)
    // Four entries at a step: their channels widened to 16 bits, less the target's, squared and
    // summed in pairs; the unused fourth byte is masked out.
    const __m128i target = _mm_setr_epi16(blue, green, red, 0, blue, green, red, 0);
    const __m128i channels = _mm_set1_epi32(0x00FFFFFF);
    __m128i least = _mm_set1_epi32(0x7FFFFFFF);
    for (unsigned i = 0; i < 256; i += 4) {
        const __m128i entries =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table + i)), channels);
        // Differences run from -255 to 255, so 16 bits hold them with their sign.
        const __m128i low = _mm_sub_epi16(_mm_unpacklo_epi8(entries, _mm_setzero_si128()), target);
        const __m128i high = _mm_sub_epi16(_mm_unpackhi_epi8(entries, _mm_setzero_si128()), target);
        // Multiplies and adds in pairs: each entry becomes two sums, blue with green, and red with
        // the masked zero.
        const __m128 lowSums = _mm_castsi128_ps(_mm_madd_epi16(low, low));
        const __m128 highSums = _mm_castsi128_ps(_mm_madd_epi16(high, high));
        // The shuffles gather the first sums of four entries and then the second ones, so one
        // addition gives four distances in table order.
        const __m128i d = _mm_add_epi32(
            _mm_castps_si128(_mm_shuffle_ps(lowSums, highSums, _MM_SHUFFLE(2, 0, 2, 0))),
            _mm_castps_si128(_mm_shuffle_ps(lowSums, highSums, _MM_SHUFFLE(3, 1, 3, 1))));
        _mm_store_si128(reinterpret_cast<__m128i*>(distance + i), d);
        // SSE2 has no minimum for signed 32-bit lanes, so the comparison's mask picks the smaller
        // value.
        const __m128i greater = _mm_cmpgt_epi32(least, d);
        least = _mm_or_si128(_mm_and_si128(greater, d), _mm_andnot_si128(greater, least));
    }
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), least);
    const int32_t nearest = std::min(std::min(lanes[0], lanes[1]), std::min(lanes[2], lanes[3]));
    const __m128i wanted = _mm_set1_epi32(nearest);
    // Needs no end test, since the least value was taken from this same array. The lowest set bit
    // of the mask is the first matching lane of the four.
    for (unsigned i = 0;; i += 4) {
        const int found = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(
            _mm_load_si128(reinterpret_cast<const __m128i*>(distance + i)), wanted)));
        if (found)
            return static_cast<uint8_t>(i + unsigned(__builtin_ctz(unsigned(found))));
    }
#else
    for (unsigned i = 0; i < 256; ++i) {
        const int32_t dr = int32_t(table[i].red) - red;
        const int32_t dg = int32_t(table[i].green) - green;
        const int32_t db = int32_t(table[i].blue) - blue;
        distance[i] = dr * dr + dg * dg + db * db;
    }
    int32_t nearest = distance[0];
    for (unsigned i = 1; i < 256; ++i)
        nearest = std::min(nearest, distance[i]);
    unsigned best = 0;
    while (distance[best] != nearest)
        ++best;
    return static_cast<uint8_t>(best);
#endif
}

static void PutPixel(const Surface& s, int x, int y, uint8_t colour) {
    if (x >= 0 && y >= 0 && x < s.width && y < s.height)
        s.bits[size_t(y) * s.width + size_t(x)] = colour;
}

// Paints x0 up to but not including x1. A run wholly off one side ends with x0 >= x1 after the
// cuts and paints nothing.
static void HorizontalRun(const Surface& s, int x0, int x1, int y, uint8_t colour) {
    if (y < 0 || y >= s.height)
        return;
    if (x0 < 0)
        x0 = 0;
    if (x1 > s.width)
        x1 = s.width;
    for (int x = x0; x < x1; ++x)
        s.bits[size_t(y) * s.width + size_t(x)] = colour;
}

static void VerticalRun(const Surface& s, int x, int y0, int y1, uint8_t colour) {
    if (x < 0 || x >= s.width)
        return;
    if (y0 < 0)
        y0 = 0;
    if (y1 > s.height)
        y1 = s.height;
    for (int y = y0; y < y1; ++y)
        s.bits[size_t(y) * s.width + size_t(x)] = colour;
}

// Right and bottom are exclusive, hence the - 1 on the far sides.
void FrameRect(const Surface& surface, const Rect& r, uint8_t colour) {
    if (r.IsEmpty())
        return;
    HorizontalRun(surface, r.left, r.right, r.top, colour);
    HorizontalRun(surface, r.left, r.right, r.bottom - 1, colour);
    VerticalRun(surface, r.left, r.top, r.bottom, colour);
    VerticalRun(surface, r.right - 1, r.top, r.bottom, colour);
}

void DrawLine(const Surface& surface, int x0, int y0, int x1, int y1, uint8_t colour) {
    // Bresenham, stopping one step short of the end point.
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // From (2, 2) to (7, 2) dx is 5 and dy 0, so err stays 5 and only x moves, painting columns 2
    // to 6. Equal end points paint nothing.
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        PutPixel(surface, x0, y0, colour);
        // Taken once before both tests, so one pass can step in x and y together for a diagonal
        // move.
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

// Rows top to bottom; bit 4 is the leftmost column.
static const uint8_t kDigitGlyphs[10][kDigitHeight] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}, // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}, // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}, // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}, // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}, // 9
};

void DrawNumber(const Surface& surface, const Rect& box, unsigned value, uint8_t colour) {
    char digits[12];
    int count = 0;
    // Digits come out lowest first, 120 as 0, 2, 1, and are read backwards below. The test at the
    // end lets 0 still give one digit.
    do {
        digits[count++] = char(value % 10);
        value /= 10;
    } while (value != 0);

    // The gap after the last digit is taken off, so that the visible digits are centred and not
    // their advances.
    const int textWidth = count * kDigitAdvance - (kDigitAdvance - kDigitWidth);
    const int left = box.left + (box.Width() - textWidth) / 2;
    const int top = box.top + (box.Height() - kDigitHeight) / 2;
    for (int i = 0; i < count; ++i) {
        const uint8_t* glyph = kDigitGlyphs[int(digits[count - 1 - i])];
        const int x = left + i * kDigitAdvance;
        // The mask moves right with the column: 0x0E sets columns 1, 2 and 3 of the five.
        for (int row = 0; row < kDigitHeight; ++row)
            for (int col = 0; col < kDigitWidth; ++col)
                if (glyph[row] & (0x10 >> col))
                    PutPixel(surface, x + col, top + row, colour);
    }
}
