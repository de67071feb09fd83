#pragma once
// The mini-map's picture: one pixel per cell, rows padded to a multiple of 4 bytes.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "document/TerrainLookup.h"
#include "platform/Rect.h"

class CKromeditDoc;

class CMiniMapPicture {
public:
    static size_t RowBytes(int width) { return (size_t(width) + 3) & ~size_t(3); }

    // Each cell's pixel is the first stored pixel of the top-left minitile of its megatile,
    // whatever that minitile's flip bits; a cell that points past a table gets colour 0. The
    // padding bytes of each row are left as they are.
    static void Fill(const TerrainTables& tables, const uint16_t* tiles, int width, int height,
                     uint8_t* bits);

    // The pixel Fill gives a cell of this code.
    static uint8_t PixelOfCode(const TerrainTables& tables, uint16_t code);

    // Rebuilds the whole picture; it is made anew only when the map's size changed.
    void Update(const CKromeditDoc& doc);
    // Rebuilds the pixels of the cells in `cells` (clipped to the map) alone; a picture of
    // another size than the map's is rebuilt whole. Same pixels as Update.
    void UpdateCells(const CKromeditDoc& doc, const Rect& cells);

    int Width() const { return m_nMapWidth; }
    int Height() const { return m_nMapHeight; }
    size_t Stride() const { return RowBytes(m_nMapWidth); }
    const uint8_t* Bits() const { return m_pSurfaceBits.get(); }

private:
    std::unique_ptr<uint8_t[]> m_pSurfaceBits;
    int m_nMapWidth = 0;
    int m_nMapHeight = 0;
};
