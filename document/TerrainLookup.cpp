#include "document/TerrainLookup.h"

#include <cstring>

void DrawMinitilePixels(const TerrainTables& t, uint16_t reference, uint8_t* dest, size_t stride) {
    const uint8_t* source = MinitileOfReference(t, reference);
    if (!source) {
        for (int row = 0; row < kMinitilePixels; ++row)
            std::memset(dest + size_t(row) * stride, 0, kMinitilePixels);
        return;
    }
    const bool flipRows = (reference & 1) != 0;
    const bool flipColumns = (reference & 2) != 0;
    // A row is one 8-byte word; reversing its bytes flips it left to right.
    for (int row = 0; row < kMinitilePixels; ++row) {
        uint64_t pixels;
        std::memcpy(&pixels, source + (flipRows ? 7 - row : row) * 8, 8);
        if (flipColumns)
            pixels = __builtin_bswap64(pixels);
        std::memcpy(dest + size_t(row) * stride, &pixels, 8);
    }
}

void DrawMegatilePixels(const TerrainTables& t, const uint8_t* megatile, uint8_t* dest,
                        size_t stride) {
    for (int k = 0; k < 16; ++k) {
        uint8_t* to = dest + size_t(k / 4) * kMinitilePixels * stride + size_t(k % 4) * 8;
        if (megatile) {
            DrawMinitilePixels(t, ReadWord(megatile + k * 2), to, stride);
        } else {
            for (int r = 0; r < kMinitilePixels; ++r)
                std::memset(to + size_t(r) * stride, 0, kMinitilePixels);
        }
    }
}

namespace {

bool SameBytes(const std::vector<uint8_t>& kept, const uint8_t* bytes, size_t size) {
    return kept.size() == size && (size == 0 || std::memcmp(kept.data(), bytes, size) == 0);
}

} // namespace

const uint8_t* CMegatilePixels::For(const TerrainTables& t) {
    if (!t.megatiles || t.megatileCount == 0) {
        m_pPixels.reset();
        m_megatiles.clear();
        return nullptr;
    }
    const size_t megatileBytes = size_t(t.megatileCount) * kMegatileBytes;
    if (m_pPixels && m_pMinitiles == t.minitiles && m_nMinitiles == t.minitileCount &&
        SameBytes(m_megatiles, t.megatiles, megatileBytes))
        return m_pPixels.get();
    m_megatiles.assign(t.megatiles, t.megatiles + megatileBytes);
    m_pMinitiles = t.minitiles;
    m_nMinitiles = t.minitileCount;
    m_pPixels = std::make_unique<uint8_t[]>(size_t(t.megatileCount) * kCellPixelBytes);
    for (uint32_t m = 0; m < t.megatileCount; ++m)
        DrawMegatilePixels(t, t.megatiles + size_t(m) * kMegatileBytes,
                           m_pPixels.get() + size_t(m) * kCellPixelBytes, kCellPixels);
    return m_pPixels.get();
}
