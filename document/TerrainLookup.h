#pragma once
// From a tile code to its megatile and minitile pixels, with every table index checked: a damaged
// map file can hold codes that point past the tables, and those cells draw colour 0 instead.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/TileGroup.h"

constexpr size_t kTileGroupBytes = 42;
constexpr size_t kMegatileBytes = 32;
constexpr size_t kMinitileBytes = 64;
// A cell is one megatile of 4 x 4 minitiles of 8 x 8 pixels.
constexpr int kMinitilePixels = 8;
constexpr int kCellPixels = 32;

// The three terrain tables of a document and how many records each really holds.
struct TerrainTables {
    const uint8_t* tileGroups = nullptr;
    uint32_t tileGroupCount = 0;
    const uint8_t* megatiles = nullptr;
    uint32_t megatileCount = 0;
    const uint8_t* minitiles = nullptr;
    uint32_t minitileCount = 0;
    // Each megatile drawn out as kCellPixels rows of kCellPixels pixels, or null: the renderer
    // then draws cells from the minitiles.
    const uint8_t* megatilePixels = nullptr;
};

inline uint16_t ReadWord(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The megatile record (16 minitile references) that a tile code shows, or null.
inline const uint8_t* MegatileOfTile(const TerrainTables& t, uint16_t code) {
    const uint32_t group = TileGroupOfCode(code);
    if (group >= t.tileGroupCount)
        return nullptr;
    const uint32_t megatile =
        ReadWord(t.tileGroups + group * kTileGroupBytes + TileVariantOfCode(code) * 2) & 0x7FF;
    if (megatile >= t.megatileCount)
        return nullptr;
    return t.megatiles + megatile * kMegatileBytes;
}

// The 64 stored pixels of the minitile a reference names (its flip bits ignored), or null.
inline const uint8_t* MinitileOfReference(const TerrainTables& t, uint16_t reference) {
    const uint32_t minitile = reference >> 2;
    if (minitile >= t.minitileCount)
        return nullptr;
    return t.minitiles + minitile * kMinitileBytes;
}

constexpr size_t kCellPixelBytes = size_t(kCellPixels) * kCellPixels;

// One 8 x 8 minitile at dest, flipped as the reference's low two bits say; colour 0 when the
// reference lies past the minitile table.
void DrawMinitilePixels(const TerrainTables& t, uint16_t reference, uint8_t* dest, size_t stride);
// One megatile's 16 minitiles at dest in row order; colour 0 for a megatile past its table.
void DrawMegatilePixels(const TerrainTables& t, const uint8_t* megatile, uint8_t* dest,
                        size_t stride);

// Every megatile of a document's tables drawn out, kCellPixelBytes each. The megatile table is a
// public field that a caller may rewrite (its flip bits, say), so the pixels are checked against
// the records they were drawn from before each use and drawn again if those changed. The
// minitile pixels are taken as loaded: comparing that much larger table on every render would
// cost a tenth of it, and nothing changes it once the document has read it.
class CMegatilePixels {
public:
    // Null for tables without megatiles.
    const uint8_t* For(const TerrainTables& t);

private:
    std::vector<uint8_t> m_megatiles;
    const uint8_t* m_pMinitiles = nullptr;
    uint32_t m_nMinitiles = 0;
    // Shared by the documents whose tables hold the same bytes, as those of one run do.
    std::shared_ptr<const uint8_t[]> m_pPixels;
};

// The pre-drawn pixels of the cell a tile code shows, or null where the code or its megatile
// lies past its table. The tables must hold megatilePixels.
inline const uint8_t* CellPixelsOfTile(const TerrainTables& t, uint16_t code) {
    const uint8_t* megatile = MegatileOfTile(t, code);
    if (!megatile)
        return nullptr;
    return t.megatilePixels + size_t(megatile - t.megatiles) / kMegatileBytes * kCellPixelBytes;
}
