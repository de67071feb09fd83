#pragma once
// One record of the tile group table (file number 1005), read as stored.
#include <cstdint>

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
