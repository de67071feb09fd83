#include "document/TerrainLookup.h"

#include <cstdint>
#include <cstring>
#include <mutex>

#include "engine/Heap.h"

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

// Whether every megatile of the tables draws the cell pixels given, which is all that sharing
// them needs.
bool DrawsThesePixels(const TerrainTables& t, const uint8_t* pixels) {
    uint8_t cell[kCellPixelBytes];
    for (uint32_t m = 0; m < t.megatileCount; ++m) {
        DrawMegatilePixels(t, t.megatiles + size_t(m) * kMegatileBytes, cell, kCellPixels);
        if (std::memcmp(cell, pixels + size_t(m) * kCellPixelBytes, kCellPixelBytes) != 0)
            return false;
    }
    return true;
}

// Room for the drawn pixels. The start-up region is faulted in already, where each fresh page
// of the C heap costs a fault; once it is used up, the heap gives the memory, and running out
// there is the caller's bad_alloc as for any other large block.
std::shared_ptr<uint8_t[]> NewPixels(size_t bytes) {
    if (bytes <= UINT32_MAX)
        if (void* block = GuardedAllocFromRegion(uint32_t(bytes)))
            return std::shared_ptr<uint8_t[]>(static_cast<uint8_t*>(block), GuardedFreeDeleter{});
    return std::make_unique_for_overwrite<uint8_t[]>(bytes);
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
    // The last pixels drawn, with the tables they were drawn from: a document opened after
    // another takes them instead of drawing its own.
    struct Drawn {
        std::vector<uint8_t> megatiles;
        // The minitiles, kept once a second document has shared the pixels: a run usually has
        // one map, and until then the pixels themselves tell whether other tables draw the same.
        bool minitilesKept = false;
        std::vector<uint8_t> minitiles;
        std::shared_ptr<const uint8_t[]> pixels;
    };
    static Drawn last;
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold(lock);
    const size_t minitileBytes = t.minitiles ? size_t(t.minitileCount) * kMinitileBytes : 0;
    if (last.pixels && last.megatiles == m_megatiles &&
        (last.minitilesKept ? SameBytes(last.minitiles, t.minitiles, minitileBytes)
                            : DrawsThesePixels(t, last.pixels.get()))) {
        if (!last.minitilesKept) {
            last.minitiles.assign(t.minitiles, t.minitiles + minitileBytes);
            last.minitilesKept = true;
        }
        m_pPixels = last.pixels;
        return m_pPixels.get();
    }
    auto pixels = NewPixels(size_t(t.megatileCount) * kCellPixelBytes);
    for (uint32_t m = 0; m < t.megatileCount; ++m)
        DrawMegatilePixels(t, t.megatiles + size_t(m) * kMegatileBytes,
                           pixels.get() + size_t(m) * kCellPixelBytes, kCellPixels);
    m_pPixels = std::move(pixels);
    last.megatiles = m_megatiles;
    last.minitilesKept = false;
    last.minitiles = {};
    last.pixels = m_pPixels;
    return m_pPixels.get();
}
