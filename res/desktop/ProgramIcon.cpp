#include "res/desktop/ProgramIcon.h"

#include <algorithm>
#include <cmath>

namespace {

struct Colour {
    float r, g, b, a;
};

constexpr Colour Rgb(int r, int g, int b, float a = 1.0f) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

// Source over, on straight colours.
Colour Over(const Colour& below, const Colour& above) {
    const float a = above.a + below.a * (1 - above.a);
    if (a <= 0)
        return {0, 0, 0, 0};
    auto mix = [&](float top, float bottom) {
        return (top * above.a + bottom * below.a * (1 - above.a)) / a;
    };
    return {mix(above.r, below.r), mix(above.g, below.g), mix(above.b, below.b), a};
}

bool InRoundedSquare(float u, float v, float lo, float hi, float radius) {
    const float cx = std::clamp(u, lo + radius, hi - radius);
    const float cy = std::clamp(v, lo + radius, hi - radius);
    return u >= lo && u <= hi && v >= lo && v <= hi &&
           (u - cx) * (u - cx) + (v - cy) * (v - cy) <= radius * radius;
}

float Distance(float u, float v, float x, float y) {
    return std::hypot(u - x, v - y);
}

// The board's inside, in the same unit square coordinates.
constexpr float kOuter0 = 0.04f, kOuter1 = 0.96f;
constexpr float kInner0 = 0.12f, kInner1 = 0.88f;
constexpr float kCell = (kInner1 - kInner0) / 4;

Colour Terrain(float u, float v) {
    // A lake in the lower left with a sandy shore, a road from the top to the right edge.
    const float lake =
        std::min(Distance(u, v, 0.28f, 0.70f) / 0.22f, Distance(u, v, 0.44f, 0.82f) / 0.16f);
    if (lake < 1.0f)
        return lake < 0.55f ? Rgb(58, 120, 196) : Rgb(42, 96, 170);
    if (lake < 1.18f)
        return Rgb(205, 184, 118);
    const float road = std::fabs(v - (0.18f + 0.9f * (u - 0.45f) * (u - 0.45f) + 0.15f * u));
    if (road < 0.045f && u > 0.30f)
        return Rgb(146, 108, 62);
    // Rock in the upper right corner.
    if (u + (1 - v) > 1.52f && u > 0.6f && v < 0.4f)
        return std::fmod((u - v) * 14.0f, 1.0f) < 0.5f ? Rgb(128, 124, 118) : Rgb(104, 100, 96);
    // Woods in the upper left: trees as round crowns.
    static const float trees[][2] = {
        {0.22f, 0.22f}, {0.34f, 0.18f}, {0.20f, 0.36f}, {0.33f, 0.32f}, {0.46f, 0.26f}};
    for (const auto& t : trees) {
        const float d = Distance(u, v, t[0], t[1]);
        if (d < 0.075f)
            return d < 0.04f && u < t[0] && v < t[1] ? Rgb(70, 136, 56) : Rgb(34, 88, 36);
    }
    return (int(u * 40) + int(v * 40)) % 2 ? Rgb(84, 150, 62) : Rgb(78, 142, 58);
}

Colour Sample(float u, float v) {
    Colour c = {0, 0, 0, 0};
    if (!InRoundedSquare(u, v, kOuter0, kOuter1, 0.14f))
        return c;
    // A wooden frame, lit from the top left.
    c = u + v < 1.0f ? Rgb(140, 96, 52) : Rgb(96, 62, 32);
    if (!InRoundedSquare(u, v, kOuter0 + 0.025f, kOuter1 - 0.025f, 0.12f))
        c = Rgb(60, 38, 20);
    if (!InRoundedSquare(u, v, kInner0 - 0.01f, kInner1 + 0.01f, 0.03f))
        return c;
    if (!InRoundedSquare(u, v, kInner0, kInner1, 0.02f))
        return Rgb(40, 26, 14);
    c = Terrain(u, v);
    // The editor's cell grid.
    const float gx = std::fmod(u - kInner0, kCell), gy = std::fmod(v - kInner0, kCell);
    if (gx < 0.008f || gy < 0.008f)
        c = Over(c, Rgb(20, 30, 20, 0.35f));
    // The cursor frame on the cell in the second column, third row.
    const float fx0 = kInner0 + kCell, fy0 = kInner0 + 2 * kCell;
    const bool insideFrame = u > fx0 && u < fx0 + kCell && v > fy0 && v < fy0 + kCell;
    const bool insideHole =
        u > fx0 + 0.03f && u < fx0 + kCell - 0.03f && v > fy0 + 0.03f && v < fy0 + kCell - 0.03f;
    if (insideFrame && !insideHole)
        c = Rgb(255, 236, 96);
    // A banner on a pole, right of the lake.
    const float poleX = 0.70f;
    if (std::fabs(u - poleX) < 0.018f && v > 0.42f && v < 0.84f)
        c = Rgb(46, 34, 24);
    if (u > poleX && v > 0.44f && v < 0.62f &&
        (u - poleX) < 0.17f * (1 - std::fabs(v - 0.53f) / 0.09f))
        c = v < 0.50f ? Rgb(222, 60, 48) : Rgb(184, 36, 32);
    return c;
}

} // namespace

std::vector<uint8_t> PaintProgramIcon(int size) {
    std::vector<uint8_t> rgba(size_t(std::max(size, 0)) * size_t(std::max(size, 0)) * 4);
    // Enough samples per pixel that the small sizes stay smooth.
    const int n = std::clamp(64 / std::max(size, 1), 4, 8);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    const Colour c =
                        Sample((x + (sx + 0.5f) / n) / size, (y + (sy + 0.5f) / n) / size);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            uint8_t* out = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            auto byte = [](float f) {
                return uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255));
            };
            out[0] = a > 0 ? byte(r / a) : 0;
            out[1] = a > 0 ? byte(g / a) : 0;
            out[2] = a > 0 ? byte(b / a) : 0;
            out[3] = byte(a / float(n * n));
        }
    return rgba;
}
