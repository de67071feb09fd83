#pragma once
// The game's palette in its two forms, and its colour cycling.
#include <cstdint>

#include "engine/DataFiles.h"
#include "platform/LogPalette.h"

// One entry of an 8-bit surface's colour table.
struct ColorQuad {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t reserved;
};

// The entries CycleColors turns: whatever presents through a copy of the colour table copies
// these again after each step.
constexpr unsigned kCycledColorFirst = 38;
constexpr unsigned kCycledColorCount = 18;

// Does nothing here: there is no hardware palette to clear.
void ClearSystemPalette();
// Fills colorTable and creates palette from file number 1002 and the twenty static colours.
void BuildPalette(ColorQuad colorTable[256], CLogPalette& palette);
// One step: entries 38..47 and 48..55 each move one index up, the last wrapping to the first;
// the colour table follows the palette.
void CycleColors(CLogPalette& palette, ColorQuad colorTable[256]);
