#pragma once
// Where the terrain's colours sit in the palette. Each ramp runs from its darkest to its lightest
// shade; the two shimmer ranges are the palette's cycling ranges and loop smoothly.
#include <cstdint>

namespace demodata::terrain {

struct Ramp {
    uint8_t first;
    uint8_t count;
};

inline constexpr Ramp kWater{10, 16}; // deep navy to shallow teal
inline constexpr Ramp kFoam{26, 4};
inline constexpr Ramp kWetSand{30, 8};
inline constexpr Ramp kDeepShimmer{38, 10};   // cycled
inline constexpr Ramp kShallowShimmer{48, 8}; // cycled
inline constexpr Ramp kLightDirt{56, 16};
inline constexpr Ramp kDarkDirt{72, 16};
inline constexpr Ramp kLightGrass{88, 16};
inline constexpr Ramp kDarkGrass{104, 16};
inline constexpr Ramp kTree{120, 16}; // forest floor, then crowns from shadow to sunlit
inline constexpr Ramp kRock{136, 12};
inline constexpr Ramp kStone{148, 6};
inline constexpr Ramp kWood{154, 6};

inline constexpr uint8_t kFlowerYellow = 240;
inline constexpr uint8_t kFlowerWhite = 241;
inline constexpr uint8_t kFlowerRed = 242;
inline constexpr uint8_t kFlowerViolet = 243;
inline constexpr uint8_t kPebble = 244;
inline constexpr uint8_t kMoss = 245;

} // namespace demodata::terrain
