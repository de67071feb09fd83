#include "minimap/MiniMapPicture.h"

#include <vector>

#include "document/KromeditDoc.h"

void CMiniMapPicture::Fill(const TerrainTables& tables, const uint16_t* tiles, int width,
                           int height, uint8_t* bits) {
    // Each tile code's pixel is looked up once: a map uses few codes, and the three dependent
    // table reads per cell would otherwise be most of the time.
    constexpr uint16_t kUnknown = 0xFFFF;
    std::vector<uint16_t> pixelOfCode(size_t(tables.tileGroupCount) * 16, kUnknown);
    const size_t stride = RowBytes(width);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bits + size_t(y) * stride;
        const uint16_t* codes = tiles + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const uint16_t code = codes[x];
            if (code >= pixelOfCode.size()) {
                row[x] = 0;
                continue;
            }
            uint16_t& known = pixelOfCode[code];
            if (known == kUnknown) {
                known = 0;
                if (const uint8_t* megatile = MegatileOfTile(tables, code))
                    if (const uint8_t* minitile = MinitileOfReference(tables, ReadWord(megatile)))
                        known = minitile[0];
            }
            row[x] = uint8_t(known);
        }
    }
}

void CMiniMapPicture::Update(const CKromeditDoc& doc) {
    if (doc.m_nWidth != m_nMapWidth || doc.m_nHeight != m_nMapHeight || !m_pSurfaceBits) {
        m_nMapWidth = doc.m_nWidth;
        m_nMapHeight = doc.m_nHeight;
        m_pSurfaceBits = std::make_unique<uint8_t[]>(Stride() * size_t(m_nMapHeight));
    }
    if (!doc.m_pTiles)
        return;
    Fill(DocumentTerrain(doc), doc.m_pTiles.get(), m_nMapWidth, m_nMapHeight, m_pSurfaceBits.get());
}
