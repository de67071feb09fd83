#pragma once
// File numbers of the data archives' entries that the editor reads.
#include <cstdint>

constexpr uint16_t kUnitTypeFile = 1000;
constexpr uint16_t kPaletteFile = 1002;
constexpr uint16_t kMegatileFile = 1003;
constexpr uint16_t kMinitileFile = 1004;
constexpr uint16_t kTileGroupFile = 1005;
// Unit sprites lie in this range; which type uses which is the sprite loader's table.
constexpr uint16_t kFirstUnitSpriteFile = 1049;
constexpr uint16_t kLastUnitSpriteFile = 1129;
constexpr uint16_t kUnitNameFile = 1142;
constexpr uint16_t kMarkerSpriteFile = 1262;
