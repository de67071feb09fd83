#pragma once
// Deterministic noise for the terrain art. Every tile is 32 x 32 pixels and sits beside any other
// tile whose edge codes agree, so the noise comes in two kinds: edge noise, the same in every
// tile and mirror-symmetric about the tile's centre lines (so it agrees across every shared edge,
// also for mirrored tiles), and free noise that differs per tile; TileNoise blends them so that
// a tile is free inside and shared along its border.
#include <cstdint>

namespace demodata::terrain {

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
// 0 <= result < 1.
double Hash01(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

// Value noise in -0.5..0.5 over pixel coordinates, several octaves from `spacing` pixels down.
double FreeNoise(double x, double y, double spacing, int octaves, uint32_t seed);
// The same, repeating every 32 pixels both ways (spacing should divide 32).
double PeriodicNoise(double x, double y, double spacing, int octaves, uint32_t seed);
// The same as FreeNoise, evaluated on coordinates folded into the tile's top-left quarter.
double EdgeNoise(double x, double y, double spacing, int octaves, uint32_t seed);
// 0 on the tile border, 1 from `reach` pixels inside it.
double InteriorWeight(double x, double y, double reach);
// Edge noise near the border, the tile's own noise inside, with the spread of either.
double TileNoise(double x, double y, double spacing, int octaves, uint32_t edgeSeed,
                 uint32_t tileSeed, double reach = 8.0);

double SmoothStep(double edge0, double edge1, double x);
double Clamp01(double x);

} // namespace demodata::terrain
