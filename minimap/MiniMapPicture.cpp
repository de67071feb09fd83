#include "minimap/MiniMapPicture.h"

#include <vector>

#include "document/KromeditDoc.h"

uint8_t CMiniMapPicture::PixelOfCode(const TerrainTables& tables, uint16_t code) {
    if (code >= size_t(tables.tileGroupCount) * 16)
        return 0;
    if (const uint8_t* megatile = MegatileOfTile(tables, code))
        if (const uint8_t* minitile = MinitileOfReference(tables, ReadWord(megatile)))
            return minitile[0];
    return 0;
}

namespace {

// The cells of `area` of a map `width` cells wide into bits, rows `stride` bytes apart.
void FillArea(const TerrainTables& tables, const uint16_t* tiles, int width, const Rect& area,
              uint8_t* bits, size_t stride) {
    if (area.IsEmpty())
        return;
    // A few cells (a painted cell's neighbours) are looked up directly; for many, each tile
    // code's pixel is looked up once: a map uses few codes, and the three dependent table reads
    // per cell would otherwise be most of the time.
    constexpr int64_t kFewCells = 1024;
    std::vector<uint16_t> pixelOfCode;
    constexpr uint16_t kUnknown = 0xFFFF;
    const bool cached = int64_t(area.Width()) * area.Height() > kFewCells;
    if (cached)
        pixelOfCode.assign(size_t(tables.tileGroupCount) * 16, kUnknown);
    for (int y = area.top; y < area.bottom; ++y) {
        uint8_t* row = bits + size_t(y) * stride;
        const uint16_t* codes = tiles + size_t(y) * size_t(width);
        if (!cached) {
            for (int x = area.left; x < area.right; ++x)
                row[x] = CMiniMapPicture::PixelOfCode(tables, codes[x]);
            continue;
        }
        for (int x = area.left; x < area.right; ++x) {
            const uint16_t code = codes[x];
            if (code >= pixelOfCode.size()) {
                row[x] = 0;
                continue;
            }
            uint16_t& known = pixelOfCode[code];
            if (known == kUnknown)
                known = CMiniMapPicture::PixelOfCode(tables, code);
            row[x] = uint8_t(known);
        }
    }
}

} // namespace

void CMiniMapPicture::Fill(const TerrainTables& tables, const uint16_t* tiles, int width,
                           int height, uint8_t* bits) {
    FillArea(tables, tiles, width, Rect(0, 0, width, height), bits, RowBytes(width));
}

void CMiniMapPicture::Update(const CKromeditDoc& doc) {
    if (doc.m_nWidth != m_nMapWidth || doc.m_nHeight != m_nMapHeight || !m_pSurfaceBits) {
        m_nMapWidth = doc.m_nWidth;
        m_nMapHeight = doc.m_nHeight;
        m_pSurfaceBits = std::make_unique<uint8_t[]>(Stride() * size_t(m_nMapHeight));
    }
    if (!doc.m_pTiles)
        return;
    Fill(doc.Terrain(), doc.m_pTiles.get(), m_nMapWidth, m_nMapHeight, m_pSurfaceBits.get());
}

void CMiniMapPicture::UpdateCells(const CKromeditDoc& doc, const Rect& cells) {
    if (doc.m_nWidth != m_nMapWidth || doc.m_nHeight != m_nMapHeight || !m_pSurfaceBits) {
        Update(doc);
        return;
    }
    if (!doc.m_pTiles)
        return;
    FillArea(doc.Terrain(), doc.m_pTiles.get(), m_nMapWidth,
             cells.Intersect(Rect(0, 0, m_nMapWidth, m_nMapHeight)), m_pSurfaceBits.get(),
             Stride());
}
