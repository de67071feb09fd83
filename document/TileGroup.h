#pragma once
// One record of the tile group table (file number 1005), read as stored.
#include <cstdint>

// Terrain codes: what lies at a tile's corners.
constexpr uint8_t kDarkWater = 1;
constexpr uint8_t kLightWater = 2;
constexpr uint8_t kDarkDirt = 3;
constexpr uint8_t kLightDirt = 4;
constexpr uint8_t kDarkGrass = 5;
constexpr uint8_t kLightGrass = 6;
constexpr uint8_t kTree = 7;
constexpr uint8_t kRock = 8;
constexpr uint8_t kHumanWall = 9;
constexpr uint8_t kOrcWall = 10;

// Terrain codes at a tile's edges: left (top, bottom), top (left, right), right (top, bottom),
// bottom (left, right). Passed around as plain 8-byte arrays.
using EdgePattern = uint8_t[8];

struct TileGroup {
    uint16_t megatiles[16]; // megatile of each variant; 0 = no such variant
    uint8_t edges[8];       // the group's edge pattern
    uint16_t flags;         // cell flags copied into the square matrix
};
static_assert(sizeof(TileGroup) == 42, "tile group records are 42 bytes in the table");

// Tile code: group number in bits 4..15, variant in bits 0..3.
constexpr unsigned TileGroupOfCode(uint16_t code) {
    return code >> 4;
}
constexpr unsigned TileVariantOfCode(uint16_t code) {
    return code & 0x0F;
}
constexpr uint16_t MakeTileCode(unsigned group, unsigned variant) {
    return static_cast<uint16_t>(group << 4 | variant);
}
