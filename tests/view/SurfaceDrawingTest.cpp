// Our own frames, lines and digits in an 8-bit surface.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "view/SurfaceDrawing.h"

namespace {

struct Canvas {
    int w, h;
    std::vector<uint8_t> bits;
    Canvas(int width, int height) : w(width), h(height), bits(size_t(width * height), 0) {}
    Surface View() { return {uint16_t(w), uint16_t(h), bits.data()}; }
    uint8_t At(int x, int y) const { return bits[size_t(y * w + x)]; }
    std::set<std::pair<int, int>> Painted() const {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (At(x, y))
                    out.insert({x, y});
        return out;
    }
};

TEST(FrameRect, OutlinesTheInsideEdgesClippedToTheSurface) {
    struct Case {
        Rect r;
        int left, top, right, bottom; // the expected outline, inclusive, before clipping
    } cases[] = {
        {Rect(2, 3, 7, 6), 2, 3, 6, 5},
        {Rect(-3, -2, 4, 3), -3, -2, 3, 2}, // left and top edges fall off the surface
        {Rect(8, 8, 14, 12), 8, 8, 13, 11}, // right and bottom edges fall off
        {Rect(4, 4, 5, 5), 4, 4, 4, 4},     // a single pixel
    };
    for (const Case& c : cases) {
        Canvas canvas(10, 10);
        FrameRect(canvas.View(), c.r, 7);
        std::set<std::pair<int, int>> want;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                const bool edge = x == c.left || x == c.right || y == c.top || y == c.bottom;
                if (inside && edge)
                    want.insert({x, y});
            }
        EXPECT_EQ(canvas.Painted(), want) << c.r.left << "," << c.r.top;
    }
    Canvas canvas(10, 10);
    FrameRect(canvas.View(), Rect(5, 5, 5, 9), 7);
    EXPECT_TRUE(canvas.Painted().empty());
}

TEST(DrawLine, LeavesOutTheEndPoint) {
    struct Case {
        int x0, y0, x1, y1;
        std::set<std::pair<int, int>> want;
    } cases[] = {
        {2, 2, 7, 2, {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}}},
        {10, 2, 5, 2, {{10, 2}, {9, 2}, {8, 2}, {7, 2}, {6, 2}}},
        {2, 10, 2, 5, {{2, 10}, {2, 9}, {2, 8}, {2, 7}, {2, 6}}},
        {1, 1, 4, 4, {{1, 1}, {2, 2}, {3, 3}}},
        {3, 3, 3, 3, {}},
        {-2, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}}, // clipped at the left edge
    };
    for (const Case& c : cases) {
        Canvas canvas(12, 12);
        DrawLine(canvas.View(), c.x0, c.y0, c.x1, c.y1, 9);
        EXPECT_EQ(canvas.Painted(), c.want) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
}

TEST(DrawNumber, CentresTheDigitsInTheBoxAndKeepsThemApart) {
    std::set<std::set<std::pair<int, int>>> shapes;
    for (unsigned digit = 0; digit < 10; ++digit) {
        Canvas canvas(40, 40);
        DrawNumber(canvas.View(), Rect(4, 4, 36, 36), digit, 5);
        const auto painted = canvas.Painted();
        ASSERT_FALSE(painted.empty()) << digit;
        for (auto [x, y] : painted) {
            // the 5 x 7 glyph cell centred in the 32 x 32 box
            EXPECT_GE(x, 4 + 13);
            EXPECT_LT(x, 4 + 13 + kDigitWidth);
            EXPECT_GE(y, 4 + 12);
            EXPECT_LT(y, 4 + 12 + kDigitHeight);
            EXPECT_EQ(canvas.At(x, y), 5);
        }
        shapes.insert(painted);
    }
    EXPECT_EQ(shapes.size(), 10u) << "two digits look the same";

    // several digits share the line, centred as a whole
    Canvas one(32, 32), twelve(32, 32);
    DrawNumber(one.View(), Rect(0, 0, 32, 32), 1, 5);
    DrawNumber(twelve.View(), Rect(0, 0, 32, 32), 12, 5);
    const int textLeft = (32 - (2 * kDigitAdvance - 1)) / 2;
    for (auto [x, y] : one.Painted())
        EXPECT_EQ(twelve.At(x - 13 + textLeft, y), 5) << "the 1 of 12 is not the first glyph";
    // a box partly off the surface draws what falls on it
    Canvas edge(8, 8);
    DrawNumber(edge.View(), Rect(-16, -16, 16, 16), 8, 5);
    EXPECT_FALSE(edge.Painted().empty());
}

TEST(NearestColour, PicksTheClosestEntryAndTheLowestOnATie) {
    ColorQuad table[256] = {};
    for (int i = 0; i < 256; ++i)
        table[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0}; // a grey ramp
    table[40] = {0, 250, 0, 0};
    table[41] = {0, 250, 0, 0};
    table[77] = {255, 255, 255, 0};
    EXPECT_EQ(NearestColour(table, 0, 255, 0), 40);
    EXPECT_EQ(NearestColour(table, 255, 255, 255), 77);
    EXPECT_EQ(NearestColour(table, 0, 0, 0), 0);
    EXPECT_EQ(NearestColour(table, 101, 99, 100), 100);
}

// The entry by a plain search, one entry at a time, keeping the first of equal distances.
uint8_t NearestBySearch(const ColorQuad table[256], int red, int green, int blue) {
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < 256; ++i) {
        const long dr = table[i].red - red, dg = table[i].green - green, db = table[i].blue - blue;
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return uint8_t(best);
}

// Random tables, some of few colours repeated everywhere so that ties are the rule, and targets
// at the extremes of each channel as well as anywhere.
TEST(NearestColour, AgreesWithAPlainSearchOnRandomTables) {
    std::mt19937 rng(256);
    ColorQuad table[256];
    for (int round = 0; round < 300; ++round) {
        const unsigned distinct = round % 3 == 0 ? 1 + rng() % 6 : 256;
        ColorQuad colours[256];
        for (ColorQuad& c : colours)
            c = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
        for (ColorQuad& c : table)
            c = colours[rng() % distinct];
        const auto channel = [&] { return rng() % 4 == 0 ? (rng() & 1) * 255 : rng() % 256; };
        const int red = int(channel()), green = int(channel()), blue = int(channel());
        ASSERT_EQ(NearestColour(table, uint8_t(red), uint8_t(green), uint8_t(blue)),
                  NearestBySearch(table, red, green, blue))
            << "round " << round;
    }
}

} // namespace
