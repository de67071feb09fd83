#pragma once
// What may stand on each cell, from its square bits, shown as a tint over the map: every other
// pixel of a cell (a checkerboard) takes the colour of its class. The pattern draws the same
// pixels however often it is drawn, so any part of the map may be drawn again over itself, and
// zoomed out it blends into an even tint.
#include <cstdint>

#include "engine/Blitters.h"
#include "platform/Rect.h"

class CKromeditDoc;

enum class Passability {
    Land,       // land units may stand here, sea units not
    Sea,        // sea units, not land units
    LandAndSea, // the terrain blocks neither
    AirOnly,    // the terrain blocks land and sea units alike
    Building,   // a building's footprint (bit 0x0800), whatever the terrain
};
constexpr int kPassabilityClasses = 5;

Passability PassabilityOf(uint16_t square);

// The tint's colour of each class, as red, green, blue; drawn as the nearest colour of the
// document's colour table.
struct TintColour {
    uint8_t red, green, blue;
};
TintColour PassabilityColour(Passability p);

// Tints the map pixels in pixels (clipped to the map and to the surface) of a surface whose
// pixel (0, 0) shows the top-left corner of cell (originX, originY).
void DrawPassability(const CKromeditDoc& doc, const Surface& surface, int originX, int originY,
                     const Rect& pixels);
