#include "tools/demodata/TerrainNoise.h"

#include <algorithm>
#include <cmath>

namespace demodata::terrain {

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    uint32_t h = 0x9E3779B9u ^ d;
    for (uint32_t v : {a, b, c}) {
        h ^= v + 0x7F4A7C15u + (h << 6) + (h >> 2);
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
        h *= 0xC2B2AE35u;
        h ^= h >> 16;
    }
    return h;
}

double Hash01(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (Hash(a, b, c, d) >> 8) * (1.0 / 16777216.0);
}

namespace {

double Fade(double t) {
    return t * t * (3.0 - 2.0 * t);
}

double Lattice(int ix, int iy, int octave, uint32_t seed) {
    return Hash01(static_cast<uint32_t>(ix), static_cast<uint32_t>(iy),
                  static_cast<uint32_t>(octave), seed) -
           0.5;
}

// period 0: no wrap; otherwise lattice indices wrap at `period` cells.
double ValueNoise(double x, double y, double spacing, int octave, uint32_t seed, int period = 0) {
    const double gx = x / spacing;
    const double gy = y / spacing;
    const int ix = static_cast<int>(std::floor(gx));
    const int iy = static_cast<int>(std::floor(gy));
    const double fx = Fade(gx - ix);
    const double fy = Fade(gy - iy);
    auto wrap = [period](int i) { return period > 0 ? ((i % period) + period) % period : i; };
    const double a = Lattice(wrap(ix), wrap(iy), octave, seed);
    const double b = Lattice(wrap(ix + 1), wrap(iy), octave, seed);
    const double c = Lattice(wrap(ix), wrap(iy + 1), octave, seed);
    const double d = Lattice(wrap(ix + 1), wrap(iy + 1), octave, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Folding keeps the pixel rows and columns on both sides of a tile edge at the same coordinate.
double Fold(double v) {
    v = std::fmod(v, 32.0);
    if (v < 0)
        v += 32.0;
    return v < 16.0 ? v : 32.0 - v;
}

} // namespace

double FreeNoise(double x, double y, double spacing, int octaves, uint32_t seed) {
    double sum = 0;
    double norm = 0;
    double amp = 1;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * ValueNoise(x, y, spacing, o, seed);
        norm += amp;
        amp *= 0.55;
        spacing *= 0.5;
    }
    // Averaged value noise loses spread; bring it back to about the range of one octave.
    return std::clamp(sum / norm * 1.6, -0.5, 0.5);
}

double PeriodicNoise(double x, double y, double spacing, int octaves, uint32_t seed) {
    double sum = 0;
    double norm = 0;
    double amp = 1;
    for (int o = 0; o < octaves; ++o) {
        const int period = std::max(1, static_cast<int>(std::lround(32.0 / spacing)));
        sum += amp * ValueNoise(x, y, 32.0 / period, o, seed, period);
        norm += amp;
        amp *= 0.55;
        spacing *= 0.5;
    }
    return std::clamp(sum / norm * 1.6, -0.5, 0.5);
}

double EdgeNoise(double x, double y, double spacing, int octaves, uint32_t seed) {
    return FreeNoise(Fold(x), Fold(y), spacing, octaves, seed);
}

double InteriorWeight(double x, double y, double reach) {
    const double d = std::min(std::min(x, 32.0 - x), std::min(y, 32.0 - y));
    return SmoothStep(0.0, reach, d);
}

double TileNoise(double x, double y, double spacing, int octaves, uint32_t edgeSeed,
                 uint32_t tileSeed, double reach) {
    const double w = InteriorWeight(x, y, reach);
    const double e = EdgeNoise(x, y, spacing, octaves, edgeSeed);
    const double f = FreeNoise(x, y, spacing, octaves, tileSeed);
    return ((1 - w) * e + w * f) / std::sqrt((1 - w) * (1 - w) + w * w);
}

double SmoothStep(double edge0, double edge1, double x) {
    const double t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

double Clamp01(double x) {
    return std::clamp(x, 0.0, 1.0);
}

} // namespace demodata::terrain
