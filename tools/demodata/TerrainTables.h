#pragma once
// The megatile and minitile tables: each tile is cut into 16 minitiles of 8 x 8, and every
// minitile is stored once, also when it returns mirrored (the reference's flip bits).
#include <array>
#include <cstdint>
#include <map>

#include "tools/demodata/DemoData.h"
#include "tools/demodata/TerrainPainter.h"

namespace demodata::terrain {

class TileTables {
public:
    // Megatile 0 and minitile 0 are the plain dark tile that tile code 0 shows.
    TileTables();

    // The megatile number of the tile (a new one for every call). The mini-map takes a tile's
    // colour from the first stored byte of its top-left minitile, so that minitile is stored
    // with the tile's own top-left pixel first, whatever the flip bits say.
    uint16_t AddMegatile(const TilePixels& tile);

    const Bytes& Megatiles() const { return m_megatiles; }
    const Bytes& Minitiles() const { return m_minitiles; }

private:
    using Block = std::array<uint8_t, 64>;
    uint16_t Reference(const Block& block, bool keepFirstPixel);

    std::map<Block, uint16_t> m_numbers;
    Bytes m_megatiles;
    Bytes m_minitiles;
};

} // namespace demodata::terrain
