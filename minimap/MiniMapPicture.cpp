#include "minimap/MiniMapPicture.h"

#include "document/KromeditDoc.h"
#include "view/DocumentTerrain.h"

void CMiniMapPicture::Fill(const TerrainTables& tables, const uint16_t* tiles, int width,
                           int height, uint8_t* bits) {
    const size_t stride = RowBytes(width);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bits + size_t(y) * stride;
        const uint16_t* codes = tiles + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            uint8_t pixel = 0;
            if (const uint8_t* megatile = MegatileOfTile(tables, codes[x]))
                if (const uint8_t* minitile = MinitileOfReference(tables, ReadWord(megatile)))
                    pixel = minitile[0];
            row[x] = pixel;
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
