#include "tools/demodata/TerrainTables.h"

#include <cstdio>
#include <cstdlib>

namespace demodata::terrain {

TileTables::TileTables() {
    const Block dark{};
    Reference(dark, false);
    m_megatiles.assign(32, 0);
}

uint16_t TileTables::Reference(const Block& block, bool keepFirstPixel) {
    // The flip bits say how the stored minitile is drawn: 1 rows bottom to top, 2 each row
    // reversed, 3 both; a block equal to a drawn stored one needs no new minitile.
    for (unsigned flip = 0; flip < 4; ++flip) {
        // The stored first byte is drawn at this corner of the block.
        const int corner = ((flip & 1) ? 56 : 0) + ((flip & 2) ? 7 : 0);
        if (keepFirstPixel && block[corner] != block[0])
            continue;
        Block drawn{};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int sy = (flip & 1) ? 7 - y : y;
                const int sx = (flip & 2) ? 7 - x : x;
                drawn[y * 8 + x] = block[sy * 8 + sx];
            }
        const auto found = m_numbers.find(drawn);
        if (found != m_numbers.end())
            return static_cast<uint16_t>(found->second << 2 | flip);
    }
    const size_t number = m_minitiles.size() / 64;
    if (number > 0x3FFF) {
        std::fprintf(stderr, "too many minitiles\n");
        std::exit(1);
    }
    m_minitiles.insert(m_minitiles.end(), block.begin(), block.end());
    m_numbers.emplace(block, static_cast<uint16_t>(number));
    return static_cast<uint16_t>(number << 2);
}

uint16_t TileTables::AddMegatile(const TilePixels& tile) {
    const size_t number = m_megatiles.size() / 32;
    if (number > 0x7FF) {
        std::fprintf(stderr, "too many megatiles\n");
        std::exit(1);
    }
    for (int k = 0; k < 16; ++k) {
        Block block{};
        const int ox = (k % 4) * 8;
        const int oy = (k / 4) * 8;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                block[y * 8 + x] = tile[(oy + y) * 32 + ox + x];
        const uint16_t ref = Reference(block, k == 0);
        m_megatiles.push_back(static_cast<uint8_t>(ref & 0xFF));
        m_megatiles.push_back(static_cast<uint8_t>(ref >> 8));
    }
    return static_cast<uint16_t>(number);
}

} // namespace demodata::terrain
