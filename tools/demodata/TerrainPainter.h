#pragma once
// Paints one 32 x 32 terrain tile in palette indices. A tile joins without a seam every tile
// whose edge codes agree with its own, in any order and also when either is mirrored.
#include <array>
#include <cstdint>

namespace demodata::terrain {

struct TilePlan {
    enum class Kind : uint8_t { Solid, Corners, Edges };
    Kind kind = Kind::Solid;
    uint8_t base = 0;  // solid: its code; corners: the code of clear corners; edges: the ground
    uint8_t other = 0; // corners: the code of set corners; edges: the wall code
    uint8_t mask = 0;  // corners: 1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right;
                       // edges: 1 left, 2 top, 4 right, 8 bottom (set = wall)
    bool decorated = false; // the filler look: flowers, pebbles, ripples, moss
    uint32_t seed = 0;
};

using TilePixels = std::array<uint8_t, 32 * 32>;

TilePixels PaintTile(const TilePlan& plan);
// The colour a terrain code reads as from afar: the mini-map shows one pixel of each tile.
uint8_t TypicalColour(uint8_t code);
// Mirrored left to right (flipRows false) or top to bottom (flipRows true).
TilePixels MirrorTile(const TilePixels& tile, bool flipRows);

} // namespace demodata::terrain
