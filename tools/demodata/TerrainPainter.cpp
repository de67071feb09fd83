#include "tools/demodata/TerrainPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/demodata/TerrainNoise.h"
#include "tools/demodata/TerrainPalette.h"

namespace demodata::terrain {

namespace {

// Seeds of the edge noise: the same in every tile, so that shapes meet across shared edges.
constexpr uint32_t kBorderSeed = 0xB0DE7u;
constexpr uint32_t kTextureSeed = 0x7E87u;
constexpr uint32_t kDetailSeed = 0xDE7A1u;
constexpr uint32_t kCrownSeed = 0xC20C7u;
constexpr uint32_t kRockSeed = 0x20C4u;

enum Code : uint8_t {
    kDeepWater = 1,
    kShallowWater = 2,
    kDarkDirtCode = 3,
    kLightDirtCode = 4,
    kDarkGrassCode = 5,
    kLightGrassCode = 6,
    kTreeCode = 7,
    kRockCode = 8,
    kHumanWall = 9,
    kOrcWall = 10,
};

bool IsWater(int code) {
    return code == kDeepWater || code == kShallowWater;
}

uint8_t Shade(Ramp ramp, double t) {
    int i = static_cast<int>(std::floor(t * ramp.count));
    i = std::clamp(i, 0, ramp.count - 1);
    return static_cast<uint8_t>(ramp.first + i);
}

class Painter {
public:
    explicit Painter(const TilePlan& plan) : m_plan(plan) {}

    TilePixels Paint() {
        switch (m_plan.kind) {
        case TilePlan::Kind::Solid:
            PaintSolid();
            break;
        case TilePlan::Kind::Corners:
            PaintCorners();
            break;
        case TilePlan::Kind::Edges:
            PaintWall();
            break;
        }
        return m_pixels;
    }

private:
    const TilePlan& m_plan;
    TilePixels m_pixels{};
    std::array<double, 1024> m_tone{}; // added brightness of the ground (shadows)

    uint8_t& At(int x, int y) { return m_pixels[y * 32 + x]; }

    // Per-pixel grain: no structure, so it never shows a seam.
    double Grain(int x, int y, uint32_t salt) const {
        return Hash01(static_cast<uint32_t>(x), static_cast<uint32_t>(y), salt, m_plan.seed) - 0.5;
    }

    // Textures share only a narrow band along the edges, so that a field of tiles shows no
    // lattice; rock, whose light follows the slope, needs a wider one.
    double Noise(double x, double y, double spacing, int octaves, uint32_t edgeSeed,
                 double reach = 4.0) const {
        return TileNoise(x, y, spacing, octaves, edgeSeed, m_plan.seed ^ edgeSeed, reach);
    }

    // Small clumps of the tile's own, too fine to show where they meet the neighbour's.
    // Anything shared along the edges is shared by every tile and shows the tile lattice, so
    // the ground's look comes mostly from these.
    double Speckle(double x, double y, double spacing, uint32_t salt) const {
        return FreeNoise(x, y, spacing, 2, m_plan.seed * 31u + salt);
    }

    // Fraction of the `other` code at a point of the tile, from the corners with a border that
    // meanders; along an edge it depends only on that edge's two corners.
    double Field(double x, double y) const {
        const double u = x / 32.0;
        const double v = y / 32.0;
        auto c = [&](int bit) { return (m_plan.mask & bit) ? 1.0 : 0.0; };
        const double b =
            c(1) * (1 - u) * (1 - v) + c(2) * u * (1 - v) + c(4) * (1 - u) * v + c(8) * u * v;
        return b + 0.44 * TileNoise(x, y, 16, 3, kBorderSeed, m_plan.seed, 7.0);
    }

    // ---- ground ----

    double WaterLevel(int code, double x, double y) const {
        const double base = code == kDeepWater ? 0.2 : 0.6;
        return base + 0.1 * Noise(x, y, 16, 3, kTextureSeed) + 0.1 * Speckle(x, y, 4.0, 11);
    }

    uint8_t WaterPixel(double level, int x, int y, double glintBoost) {
        const double cx = x + 0.5;
        const double cy = y + 0.5;
        // Glints are too small to need their neighbours: each tile scatters its own.
        // Stretched across, the glints lie along the wave crests; each tile scatters its own,
        // and they fade out before the tile's sides so that none is cut off there.
        const double side = std::min(cx, 32.0 - cx);
        const double ripple = FreeNoise(cx * 0.4, cy * 1.5, 2.5, 2, m_plan.seed * 31u + 14) +
                              glintBoost - 0.2 * (1 - SmoothStep(0.5, 3.0, side));
        if (ripple > 0.3 && Grain(x, y, 7) > -0.3) {
            // Phase grows southward: turning the range moves the glints along the waves.
            const double phase = cy * (4.0 / 32.0) + 0.9 * Speckle(cx, cy, 12.0, 15);
            const Ramp r = level < 0.45 ? kDeepShimmer : kShallowShimmer;
            double p = phase - std::floor(phase);
            return static_cast<uint8_t>(r.first +
                                        std::min<int>(r.count - 1, static_cast<int>(p * r.count)));
        }
        return Shade(kWater, level + 0.06 * Grain(x, y, 3));
    }

    uint8_t GroundPixel(int code, int x, int y) {
        const double cx = x + 0.5;
        const double cy = y + 0.5;
        const double tone = m_tone[y * 32 + x];
        switch (code) {
        case kDeepWater:
        case kShallowWater:
            return WaterPixel(WaterLevel(code, cx, cy) + tone, x, y, 0);
        case kDarkDirtCode:
        case kLightDirtCode: {
            const double t = 0.52 + 0.14 * Noise(cx, cy, 12, 3, kTextureSeed) +
                             0.26 * Speckle(cx, cy, 2.5, 12) + 0.12 * Grain(x, y, 1) + tone;
            return Shade(code == kLightDirtCode ? kLightDirt : kDarkDirt, t);
        }
        case kDarkGrassCode:
        case kLightGrassCode:
        case kHumanWall:
        case kOrcWall: {
            // Blades: grain stretched down the column, over patches of lighter and darker turf.
            const double blade = 0.6 * Grain(x, y, 2) + 0.4 * Grain(x, y + 1, 2);
            const double t = 0.5 + 0.12 * Noise(cx, cy, 10, 3, kTextureSeed) +
                             0.24 * Speckle(cx, cy, 2.5, 13) + 0.26 * blade + tone;
            return Shade(code == kDarkGrassCode ? kDarkGrass : kLightGrass, t);
        }
        case kTreeCode:
            return Shade(kTree, 0.1 + 0.12 * Noise(cx, cy, 6, 2, kTextureSeed) +
                                    0.06 * Grain(x, y, 4) + tone * 0.3);
        default:
            return Shade(kRock, 0.4 + tone);
        }
    }

    // ---- solids ----

    void PaintSolid() {
        const int code = m_plan.base;
        if (code == kTreeCode) {
            PaintForest([](double, double) { return 1.0; });
            return;
        }
        if (code == kRockCode) {
            PaintRock([](double, double) { return 1.0; });
            return;
        }
        if (code == kHumanWall || code == kOrcWall) {
            TilePlan wall = m_plan;
            wall.kind = TilePlan::Kind::Edges;
            wall.mask = 15;
            wall.other = static_cast<uint8_t>(code);
            wall.base = kLightGrassCode;
            Painter p(wall);
            m_pixels = p.Paint();
            return;
        }
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                At(x, y) = GroundPixel(code, x, y);
        if (m_plan.decorated)
            Decorate(code);
    }

    // ---- corner transitions ----

    void PaintCorners() {
        const int a = m_plan.base;
        const int b = m_plan.other;
        if (b == kTreeCode) {
            PaintForest([this](double x, double y) { return Field(x, y); });
            return;
        }
        if (b == kRockCode) {
            PaintRock([this](double x, double y) { return Field(x, y); });
            return;
        }
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const double cx = x + 0.5;
                const double cy = y + 0.5;
                const double s = Field(cx, cy) - 0.5;
                At(x, y) = TransitionPixel(a, b, s, x, y);
            }
        }
    }

    uint8_t TransitionPixel(int a, int b, double s, int x, int y) {
        const double cx = x + 0.5;
        const double cy = y + 0.5;
        const double fine = Noise(cx, cy, 4, 2, kDetailSeed);
        if (IsWater(a) && IsWater(b)) {
            // Deep into shallow water: one depth ramp, shaded smoothly across the border.
            const double depth = SmoothStep(-0.25, 0.25, s);
            const double level =
                WaterLevel(a, cx, cy) * (1 - depth) + WaterLevel(b, cx, cy) * depth;
            return WaterPixel(level, x, y, 0);
        }
        if (IsWater(a) && !IsWater(b)) {
            // The shore: shallow water lightening toward the land, a broken line of foam, a strip
            // of wet sand, then dry ground.
            const double edge = s + 0.03 * fine + 0.012 * Grain(x, y, 5);
            if (edge < 0) {
                if (edge > -0.045)
                    return Shade(kFoam,
                                 0.55 + 0.5 * (edge / 0.045 + 1) * 0.8 + 0.3 * Grain(x, y, 6));
                if (edge > -0.075 && Grain(x, y, 8) > 0.1)
                    return Shade(kFoam, 0.1 + 0.2 * Grain(x, y, 9));
                const double level = WaterLevel(a, cx, cy) + 0.28 * SmoothStep(-0.3, -0.02, edge);
                return WaterPixel(level, x, y, -0.05);
            }
            if (edge < 0.09)
                return Shade(kWetSand, 0.25 + 4.5 * edge + 0.25 * Grain(x, y, 10) +
                                           0.3 * Noise(cx, cy, 12, 3, kTextureSeed));
            m_tone[y * 32 + x] = -0.25 * (1 - SmoothStep(0.09, 0.16, edge));
            return GroundPixel(b, x, y);
        }
        if ((a == kLightDirtCode && b == kLightGrassCode) ||
            (a == kLightGrassCode && b == kLightDirtCode)) {
            // Grass ends in ragged tufts; the dirt beside it lies a little in its shade.
            const double grassSide = a == kLightGrassCode ? -s : s;
            const double edge = grassSide + 0.05 * fine + 0.05 * Grain(x, y, 11);
            if (edge > 0) {
                m_tone[y * 32 + x] = 0.12 * (1 - SmoothStep(0, 0.05, edge));
                return GroundPixel(kLightGrassCode, x, y);
            }
            m_tone[y * 32 + x] = -0.22 * (1 - SmoothStep(0, 0.07, -edge));
            return GroundPixel(kLightDirtCode, x, y);
        }
        // Two shades of the same ground: a soft, grainy border.
        const double edge = s + 0.09 * fine + 0.10 * Grain(x, y, 12);
        m_tone[y * 32 + x] = 0.0;
        return GroundPixel(edge > 0 ? b : a, x, y);
    }

    // ---- decorations (filler variants), kept clear of the tile edges ----

    void Decorate(int code) {
        const uint32_t s = m_plan.seed;
        auto rnd = [&](uint32_t k, uint32_t salt) { return Hash01(k, salt, 0xDEC0u, s); };
        if (code == kLightGrassCode || code == kDarkGrassCode) {
            const uint8_t colours[4] = {kFlowerYellow, kFlowerWhite, kFlowerRed, kFlowerViolet};
            const int clusters = 5 + static_cast<int>(rnd(0, 1) * 4);
            const Ramp grass = code == kDarkGrassCode ? kDarkGrass : kLightGrass;
            for (int k = 0; k < clusters; ++k) {
                const int cx = 4 + static_cast<int>(rnd(k, 2) * 24);
                const int cy = 4 + static_cast<int>(rnd(k, 3) * 23);
                // Dark grass grows only the white and violet flowers.
                const int pick = static_cast<int>(rnd(k, 4) * (code == kDarkGrassCode ? 2 : 4));
                const uint8_t colour =
                    code == kDarkGrassCode ? colours[1 + 2 * pick] : colours[pick];
                for (int d = 0; d < 4; ++d) {
                    const int x = cx + static_cast<int>(rnd(k * 8 + d, 5) * 4) - 1;
                    const int y = cy + static_cast<int>(rnd(k * 8 + d, 6) * 3) - 1;
                    if (x < 3 || x > 28 || y < 3 || y > 27)
                        continue;
                    At(x, y) = colour;
                    At(x, y + 1) = Shade(grass, 0.12);
                }
            }
        } else if (code == kLightDirtCode || code == kDarkDirtCode) {
            const Ramp dirt = code == kLightDirtCode ? kLightDirt : kDarkDirt;
            const int stones = 6 + static_cast<int>(rnd(0, 1) * 5);
            for (int k = 0; k < stones; ++k) {
                const int x = 4 + static_cast<int>(rnd(k, 2) * 24);
                const int y = 3 + static_cast<int>(rnd(k, 3) * 24);
                const bool big = rnd(k, 4) > 0.5;
                // A small stone lit from the upper left, with its shadow on the ground.
                At(x, y) = kPebble;
                At(x + 1, y) = Shade(kRock, 0.6);
                if (big) {
                    At(x - 1, y + 1) = Shade(kRock, 0.5);
                    At(x, y + 1) = Shade(kRock, 0.45);
                    At(x + 1, y + 1) = Shade(kRock, 0.3);
                    At(x + 2, y + 1) = Shade(dirt, 0.12);
                    At(x, y + 2) = Shade(dirt, 0.12);
                    At(x + 1, y + 2) = Shade(dirt, 0.12);
                } else {
                    At(x, y + 1) = Shade(dirt, 0.15);
                    At(x + 1, y + 1) = Shade(dirt, 0.12);
                }
            }
        } else if (IsWater(code)) {
            // Ripple rings drawn with the shimmer colours, so that they spread when cycled.
            const Ramp r = code == kDeepWater ? kDeepShimmer : kShallowShimmer;
            const int rings = 2 + static_cast<int>(rnd(0, 1) * 2);
            for (int k = 0; k < rings; ++k) {
                const double cx = 9 + rnd(k, 2) * 14;
                const double cy = 9 + rnd(k, 3) * 14;
                const double radius = 4.5 + rnd(k, 4) * 2.5;
                for (int y = 3; y < 29; ++y)
                    for (int x = 3; x < 29; ++x) {
                        // Rings seen at a slant, broken here and there like real ripples.
                        const double d = std::hypot(x + 0.5 - cx, (y + 0.5 - cy) * 2.0);
                        const bool ring =
                            std::fabs(d - radius) < 0.5 || std::fabs(d - radius * 0.5) < 0.45;
                        if (ring) {
                            const int phase = static_cast<int>(d * 1.2 + 3 * k) % r.count;
                            At(x, y) = static_cast<uint8_t>(r.first + phase);
                        }
                    }
            }
        }
    }

    // ---- forest ----

    struct Crown {
        double x, y, r;
        double wobble;   // phase of the outline's lobes
        uint32_t leaves; // seed of the leaf clumps
        double tone;
        bool shadow; // only crowns well inside the tile cast one (it must not cross an edge)
        bool fruit;
    };

    template <class FieldFn> void PaintForest(FieldFn field) {
        std::vector<Crown> crowns;
        // Trees on the tile's edges stand at the corners and edge middles; the tiles on both
        // sides draw them, so they are placed and sized by their position alone (and kept from
        // reaching a third tile). Whether one grows is read from the field at its lattice
        // point, which both tiles agree on.
        for (int j = 0; j <= 2; ++j) {
            for (int i = 0; i <= 2; ++i) {
                if (i == 1 && j == 1)
                    continue;
                const uint32_t ki = static_cast<uint32_t>(i % 2);
                const uint32_t kj = static_cast<uint32_t>(j % 2);
                const double jx = Hash01(ki, kj, 5, kCrownSeed) - 0.5;
                const double jy = Hash01(ki, kj, 6, kCrownSeed) - 0.5;
                Crown c{};
                c.x = i * 16.0 + 5.0 * jx;
                c.y = j * 16.0 + 5.0 * jy;
                c.r = 7.0 + 1.4 * Hash01(ki, kj, 1, kCrownSeed);
                c.wobble = 6.283 * Hash01(ki, kj, 2, kCrownSeed);
                c.leaves = Hash(ki, kj, 3, kCrownSeed);
                c.tone = 0.2 * (Hash01(ki, kj, 4, kCrownSeed) - 0.5);
                if (field(i * 16.0, j * 16.0) > 0.4)
                    crowns.push_back(c);
            }
        }
        // Trees inside the tile are its own: scattered, and with their shadows clear of the
        // edges.
        const uint32_t s = m_plan.seed;
        // Candidates are tried until the tile's part of the wood holds enough of them, so that
        // a wood on half a tile is as dense as a whole one.
        const int inner = 6 + static_cast<int>(Hash01(0, 0, 10, s) * 4);
        int planted = 0;
        for (int k = 0; k < 20 && planted < inner; ++k) {
            const auto uk = static_cast<uint32_t>(k);
            Crown c{};
            c.x = 5.0 + 22.0 * Hash01(uk, 1, 1, s);
            c.y = 5.0 + 22.0 * Hash01(uk, 1, 2, s);
            const double room = std::min({c.x - 1.0, c.y - 1.0, 31.0 - c.x, 31.0 - c.y}) / 1.15;
            c.r = std::min(5.5 + 2.5 * Hash01(uk, 1, 3, s), room);
            if (c.r < 3.0)
                continue;
            // Only a crown whose shadow stays inside the tile casts one.
            c.shadow = c.r * 1.15 <= std::min({c.x - 1.5, c.y - 1.5, 28.5 - c.x, 28.5 - c.y});
            c.wobble = 6.283 * Hash01(uk, 1, 4, s);
            c.leaves = Hash(uk, 1, 5, s);
            c.tone = 0.2 * (Hash01(uk, 1, 6, s) - 0.5);
            if (m_plan.decorated) {
                c.tone += 0.2 * (Hash01(uk, 1, 7, s) - 0.5);
                c.fruit = Hash01(uk, 1, 8, s) > 0.4;
            }
            if (field(c.x, c.y) > 0.45) {
                crowns.push_back(c);
                ++planted;
            }
        }
        std::stable_sort(crowns.begin(), crowns.end(),
                         [](const Crown& a, const Crown& b) { return a.y < b.y; });

        // Ground: grass, darker where the forest floor begins and in the crowns' shadows.
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const double cx = x + 0.5;
                const double cy = y + 0.5;
                const double s = field(cx, cy) - 0.5 + 0.04 * Grain(x, y, 13);
                double tone = -0.3 * SmoothStep(0.0, 0.22, s);
                for (const Crown& c : crowns)
                    if (c.shadow && std::hypot(cx - c.x - 2.5, cy - c.y - 2.5) < c.r)
                        tone = std::min(tone, -0.3);
                m_tone[y * 32 + x] = tone;
                At(x, y) = GroundPixel(s > 0.22 ? kTreeCode : kLightGrassCode, x, y);
            }
        }
        for (const Crown& c : crowns)
            DrawCrown(c);
    }

    void DrawCrown(const Crown& c) {
        const int x0 = std::max(0, static_cast<int>(std::floor(c.x - c.r * 1.15)));
        const int x1 = std::min(31, static_cast<int>(std::ceil(c.x + c.r * 1.15)));
        const int y0 = std::max(0, static_cast<int>(std::floor(c.y - c.r * 1.15)));
        const int y1 = std::min(31, static_cast<int>(std::ceil(c.y + c.r * 1.15)));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const double dx = x + 0.5 - c.x;
                const double dy = y + 0.5 - c.y;
                const double d = std::hypot(dx, dy);
                const double angle = std::atan2(dy, dx);
                const double edge = c.r * (1.0 + 0.07 * std::sin(3 * angle + c.wobble) +
                                           0.05 * std::sin(5 * angle + 2 * c.wobble) +
                                           0.03 * std::sin(11 * angle + 3 * c.wobble));
                if (d >= edge)
                    continue;
                const double nd = d / edge;
                // A round crown lit from the upper left, its lower right rim in deep shade so
                // that it stands off the crowns behind it; leaf clumps in the crown's own frame,
                // so a shared crown looks the same in both tiles that draw it.
                const double clumps = FreeNoise(dx + 40, dy + 40, 2.6, 2, c.leaves);
                const double facing = (dx + dy) / (edge * 1.414);
                double t = 0.6 - 0.42 * facing - 0.3 * nd * nd + 0.32 * clumps + c.tone;
                if (nd > 0.8 && facing > 0.1)
                    t -= 0.3 * (nd - 0.8) / 0.2;
                At(x, y) = Shade(kTree, 0.18 + 0.82 * Clamp01(t));
                if (c.fruit && nd < 0.7 && clumps > 0.15 && Hash01(x, y, c.leaves, 9) > 0.8)
                    At(x, y) = kFlowerRed;
            }
        }
    }

    // ---- rock ----

    // Rock's light follows its slope, so its shapes must run on smoothly far into the tile:
    // they are shared over a wide band, with noise that repeats with the tile rather than
    // mirrors, which would show a kaleidoscope at every corner.
    double RockNoise(double x, double y, double spacing, int octaves, uint32_t edgeSeed) const {
        const double w = InteriorWeight(x, y, 14.0);
        const double e = PeriodicNoise(x, y, spacing, octaves, edgeSeed);
        const double f = FreeNoise(x, y, spacing, octaves, m_plan.seed ^ edgeSeed);
        return ((1 - w) * e + w * f) / std::sqrt((1 - w) * (1 - w) + w * w);
    }

    template <class FieldFn> void PaintRock(FieldFn field) {
        // A height over the tile: zero on the dirt, rising steeply at the border, then craggy.
        auto height = [&](double x, double y) {
            const double mass =
                SmoothStep(0.42, 0.6, field(x, y) + 0.1 * RockNoise(x, y, 8, 2, kDetailSeed));
            const double crag = RockNoise(x, y, 16, 2, kRockSeed);
            const double fold = RockNoise(x, y, 8, 2, kTextureSeed);
            const double ridge = 0.5 - std::sqrt(fold * fold + 0.01);
            return mass * (0.6 + 0.5 * (crag + 0.5) + 0.35 * ridge);
        };
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const double cx = x + 0.5;
                const double cy = y + 0.5;
                const double h = height(cx, cy);
                if (h < 0.3) {
                    // Dirt, in the shadow of rock that rises to its upper left.
                    const double above = height(cx - 2, cy - 2.5);
                    m_tone[y * 32 + x] = above > h + 0.25 ? -0.3 : 0.0;
                    At(x, y) = GroundPixel(kLightDirtCode, x, y);
                    continue;
                }
                // Light from the upper left: slopes that face it are bright, faces turned to the
                // south and east fall dark; the light comes in steps so the rock shows facets.
                const double gx = height(cx + 1, cy) - height(cx - 1, cy);
                const double gy = height(cx, cy + 1) - height(cx, cy - 1);
                const double light = std::clamp(2.2 * (gx + 1.2 * gy), -0.5, 0.42);
                double t =
                    0.48 + std::round(light * 6.0) / 6.0 + 0.06 * Grain(x, y, 14) + 0.1 * (h - 0.8);
                // Filler rock grows lichen on the faces that get the sun.
                const bool lichen = m_plan.decorated && light > 0 && Speckle(cx, cy, 3.0, 17) > 0.3;
                At(x, y) = lichen ? kMoss : Shade(kRock, t);
            }
        }
    }

    // ---- walls ----

    // The wall's top in tile coordinates; points beyond the tile take the nearest edge's shape,
    // which is the neighbour's when the edge codes agree.
    bool WallTop(double x, double y) const {
        x = std::clamp(x, 0.0, 31.99);
        y = std::clamp(y, 0.0, 31.99);
        const unsigned m = m_plan.mask;
        const bool row = y >= 6 && y < 20;
        const bool col = x >= 9 && x < 23;
        if (row && col)
            return true;
        if (row && (((m & 1) && x < 16) || ((m & 4) && x >= 16)))
            return true;
        if (col && (((m & 2) && y < 13) || ((m & 8) && y >= 13)))
            return true;
        return false;
    }

    void PaintWall() {
        const bool human = m_plan.other == kHumanWall;
        constexpr int kFace = 4;
        auto face = [&](double x, double y) {
            if (WallTop(x, y))
                return 0;
            for (int k = 1; k <= kFace; ++k)
                if (WallTop(x, y - k))
                    return k;
            return 0;
        };
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const double cx = x + 0.5;
                const double cy = y + 0.5;
                if (!WallTop(cx, cy) && !face(cx, cy) &&
                    (WallTop(cx - 3, cy - 3) || face(cx - 3, cy - 3)))
                    m_tone[y * 32 + x] = -0.32;
                At(x, y) = GroundPixel(kLightGrassCode, x, y);
            }
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const double cx = x + 0.5;
                const double cy = y + 0.5;
                const int f = face(cx, cy);
                if (WallTop(cx, cy)) {
                    const bool rim = !WallTop(cx, cy - 1) || !WallTop(cx - 1, cy);
                    At(x, y) = human ? StonePixel(x, y, 0.62, rim) : LogTopPixel(x, y, rim);
                } else if (f) {
                    At(x, y) =
                        human ? StonePixel(x, y, 0.3 - 0.04 * f, false) : LogFacePixel(x, y, f);
                }
            }
        }
    }

    // Courses of stone blocks on a grid that repeats every 32 pixels, so blocks meet across edges.
    uint8_t StonePixel(int x, int y, double light, bool rim) const {
        const int course = y / 4;
        const int shift = (course & 1) ? 4 : 0;
        const int bx = (x + 32 - shift) / 8;
        if (y % 4 == 3 || (x + 32 - shift) % 8 == 7)
            return Shade(kStone, light - 0.45);
        const uint32_t bi = static_cast<uint32_t>(bx % 4);
        const uint32_t bj = static_cast<uint32_t>(course % 8);
        double t = light + 0.28 * (Hash01(bi, bj, 1, 0x57u) - 0.5) + 0.08 * Grain(x, y, 15);
        if ((x + 32 - shift) % 8 == 0 || y % 4 == 0)
            t += 0.12; // each block's lit upper-left edge
        if (rim)
            t += 0.2;
        if (m_plan.decorated && Hash01(bi, bj, 2, m_plan.seed) > 0.6 && Grain(x, y, 16) > 0)
            return kMoss;
        return Shade(kStone, t);
    }

    // The orc wall's top: a rampart of logs laid along the wall, four abreast, lashed with rope
    // every 16 pixels. Where the wall turns, the logs of the crossing run east to west.
    uint8_t LogTopPixel(int x, int y, bool rim) const {
        const unsigned m = m_plan.mask;
        const bool inRow = y >= 6 && y < 20;
        const bool alongX = inRow && ((m & 5) || !(m & 10));
        const int across = alongX ? y - 6 : x - 9;
        const int along = alongX ? x : y;
        const int log = across * 2 / 7;
        const double v = (across * 2 % 7 + 1.0) / 8.0; // 0 at a log's upper side, 1 at its lower
        double t = 0.3 + 0.45 * std::sin(3.14159 * v) - 0.15 * v +
                   0.1 * (Hash01(static_cast<uint32_t>(log), static_cast<uint32_t>(along / 3), 21,
                                 m_plan.seed) -
                          0.5) +
                   0.06 * Grain(x, y, 17);
        if (v > 0.85)
            t = 0.02; // the gap between two logs
        if (along % 16 == 7 || along % 16 == 8)
            t = v > 0.85 ? 0.2 : 0.78; // rope
        if (rim)
            t += 0.12;
        if (m_plan.decorated && Grain(x, y, 18) > 0.4 && v < 0.85)
            return kMoss;
        return Shade(kWood, t);
    }

    // The palisade's south face: log sides, rounded, with dark gaps.
    uint8_t LogFacePixel(int x, int y, int depth) const {
        const int lx = x % 4;
        if (lx == 3)
            return Shade(kWood, 0.02);
        const double round = lx == 1 ? 0.2 : lx == 0 ? 0.08 : 0.0;
        return Shade(kWood, 0.42 + round - 0.06 * depth + 0.08 * Grain(x, y, 19));
    }
};

} // namespace

uint8_t TypicalColour(uint8_t code) {
    struct Typical {
        Ramp ramp;
        double shade;
    };
    // By terrain code 1..10: deep and shallow water, dark and light dirt, dark and light grass,
    // trees, rock, the human and the orc wall.
    static constexpr Typical kTypical[11] = {{},
                                             {kWater, 0.2},
                                             {kWater, 0.6},
                                             {kDarkDirt, 0.5},
                                             {kLightDirt, 0.5},
                                             {kDarkGrass, 0.5},
                                             {kLightGrass, 0.5},
                                             {kTree, 0.47},
                                             {kRock, 0.5},
                                             {kStone, 0.6},
                                             {kWood, 0.5}};
    if (code < 1 || code > 10)
        return 0;
    return Shade(kTypical[code].ramp, kTypical[code].shade);
}

TilePixels PaintTile(const TilePlan& plan) {
    Painter painter(plan);
    return painter.Paint();
}

TilePixels MirrorTile(const TilePixels& tile, bool flipRows) {
    TilePixels out{};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            out[y * 32 + x] = flipRows ? tile[(31 - y) * 32 + x] : tile[y * 32 + (31 - x)];
    return out;
}

} // namespace demodata::terrain
