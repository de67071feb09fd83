#include <cmath>

#include "tools/demodata/Terrain.h"
#include "tools/demodata/TerrainPalette.h"

namespace demodata {

namespace {

using terrain::Ramp;

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Colours are chosen in 8-bit terms and stored as the 6-bit values the palette entry holds.
void Put(Palette6& palette, unsigned index, Rgb c) {
    auto six = [](double v) {
        const long q = std::lround(v / 4.0);
        return static_cast<uint8_t>(q < 0 ? 0 : q > 63 ? 63 : q);
    };
    palette.Set(index, six(c.r), six(c.g), six(c.b));
}

// A ramp through key colours spaced evenly from its first to its last entry.
void FillRamp(Palette6& palette, Ramp ramp, std::initializer_list<Rgb> keys) {
    const Rgb* k = keys.begin();
    const int segments = static_cast<int>(keys.size()) - 1;
    for (int i = 0; i < ramp.count; ++i) {
        const double t = ramp.count == 1 ? 0.0 : static_cast<double>(i) / (ramp.count - 1);
        const double s = t * segments;
        int seg = static_cast<int>(s);
        if (seg >= segments)
            seg = segments - 1;
        Put(palette, ramp.first + i, Mix(k[seg], k[seg + 1], s - seg));
    }
}

// One smooth loop from the base up to the glint and back, so that turning the range by one
// entry per step moves each glint along to the next pixel of its wave.
void FillLoop(Palette6& palette, Ramp ramp, Rgb base, Rgb glint) {
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < ramp.count; ++i) {
        const double t = 0.5 - 0.5 * std::cos(2.0 * pi * i / ramp.count);
        Put(palette, ramp.first + i, Mix(base, glint, t * t));
    }
}

} // namespace

void FillTerrainColours(Palette6& palette) {
    FillRamp(palette, terrain::kWater,
             {{14, 30, 74}, {22, 48, 108}, {34, 76, 140}, {52, 110, 164}, {92, 154, 186}});
    FillRamp(palette, terrain::kFoam, {{150, 188, 204}, {244, 250, 250}});
    FillRamp(palette, terrain::kWetSand, {{70, 58, 40}, {118, 98, 66}, {168, 146, 104}});
    FillLoop(palette, terrain::kDeepShimmer, {26, 58, 118}, {84, 136, 192});
    FillLoop(palette, terrain::kShallowShimmer, {52, 108, 160}, {136, 194, 220});
    FillRamp(palette, terrain::kLightDirt,
             {{82, 58, 34}, {134, 100, 62}, {172, 136, 88}, {206, 176, 124}, {234, 214, 170}});
    FillRamp(palette, terrain::kDarkDirt,
             {{38, 26, 16}, {70, 50, 32}, {102, 76, 50}, {132, 102, 70}, {166, 136, 100}});
    FillRamp(palette, terrain::kLightGrass,
             {{30, 60, 16}, {62, 106, 28}, {92, 140, 40}, {130, 172, 60}, {184, 206, 104}});
    FillRamp(palette, terrain::kDarkGrass,
             {{14, 34, 12}, {30, 62, 22}, {48, 88, 32}, {72, 114, 44}, {114, 146, 70}});
    FillRamp(palette, terrain::kTree,
             {{6, 16, 8}, {14, 34, 14}, {26, 60, 22}, {48, 94, 32}, {84, 136, 46}, {146, 182, 80}});
    FillRamp(palette, terrain::kRock,
             {{34, 32, 32}, {70, 66, 62}, {112, 106, 98}, {156, 150, 138}, {214, 208, 196}});
    FillRamp(palette, terrain::kStone,
             {{46, 46, 52}, {98, 102, 112}, {150, 152, 158}, {206, 206, 206}});
    FillRamp(palette, terrain::kWood, {{42, 24, 12}, {92, 58, 30}, {140, 98, 54}, {196, 156, 100}});
    Put(palette, terrain::kFlowerYellow, {236, 208, 56});
    Put(palette, terrain::kFlowerWhite, {240, 240, 228});
    Put(palette, terrain::kFlowerRed, {204, 56, 64});
    Put(palette, terrain::kFlowerViolet, {156, 112, 208});
    Put(palette, terrain::kPebble, {196, 186, 166});
    Put(palette, terrain::kMoss, {120, 136, 44});
}

} // namespace demodata
