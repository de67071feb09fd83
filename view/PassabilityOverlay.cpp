/*
 * Sorts each map square into a class by its terrain and building bits, and tints the map with the
 * colours of those classes. The drawing picks one palette index per class up front, then walks the
 * visible pixels row by row and overwrites every second one. It reads only the document's squares
 * and colour table and keeps no state between calls.
 */
#include "view/PassabilityOverlay.h"

#include <algorithm>

#include "document/KromeditDoc.h"
#include "view/SurfaceDrawing.h"

namespace {

// The bits that keep each kind of ground unit off a cell, as the placement rules test them.
constexpr uint16_t kBlocksLand = kSquareCoast | kSquareWater | kSquareObstacle;
constexpr uint16_t kBlocksSea = kSquareLand | kSquareCoast;

} // namespace

Passability PassabilityOf(uint16_t square) {
    if (square & kSquareBuilding)
        return Passability::Building;
    // Each kind of unit is judged by its own mask: a coast bit alone blocks both and gives
    // AirOnly, an obstacle bit alone blocks only land and gives Sea, and no bits at all give
    // LandAndSea.
    const bool land = !(square & kBlocksLand), sea = !(square & kBlocksSea);
    return land && sea ? Passability::LandAndSea
           : land      ? Passability::Land
           : sea       ? Passability::Sea
                       : Passability::AirOnly;
}

TintColour PassabilityColour(Passability p) {
    switch (p) {
    case Passability::Land:
        return {0, 255, 0};
    case Passability::Sea:
        return {0, 96, 255};
    case Passability::LandAndSea:
        return {0, 255, 255};
    case Passability::AirOnly:
        return {255, 0, 0};
    case Passability::Building:
        return {255, 255, 0};
    }
    // Reached only by a value outside the enumeration.
    return {0, 0, 0};
}

void DrawPassability(const CKromeditDoc& doc, const Surface& surface, int originX, int originY,
                     const Rect& pixels) {
    if (!doc.m_pSquares || !surface.bits)
        return;
    const int ox = originX * kCellPixels, oy = originY * kCellPixels;
    const Rect area =
        pixels.Intersect(Rect(0, 0, doc.m_nWidth * kCellPixels, doc.m_nHeight * kCellPixels))
            .Intersect(Rect(ox, oy, ox + surface.width, oy + surface.height));
    if (area.IsEmpty())
        return;
    // Indexed by the class's number, so the classes must stay numbered from 0 without gaps and
    // match kPassabilityClasses.
    uint8_t tint[kPassabilityClasses];
    for (int c = 0; c < kPassabilityClasses; ++c) {
        const TintColour t = PassabilityColour(Passability(c));
        tint[c] = NearestColour(doc.m_colorTable, t.red, t.green, t.blue);
    }
    // Pixels with an even x + y are painted: in row 2 an area starting at x = 5 begins at 6.
    for (int y = area.top; y < area.bottom; ++y) {
        const uint16_t* squares = &doc.m_pSquares[size_t(y / kCellPixels) * size_t(doc.m_nWidth)];
        uint8_t* line = surface.bits + size_t(y - oy) * surface.width;
        // The checkerboard is fixed to map pixels, so that it meets itself across cells.
        for (int x = area.left + ((area.left + y) & 1); x < area.right; x += 2)
            line[x - ox] = tint[int(PassabilityOf(squares[x / kCellPixels]))];
    }
}
