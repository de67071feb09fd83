#pragma once
// Drawing a sprite frame, plain or mirrored, clipped by the caller, through the colour translation
// table.
#include "engine/Sprites.h"
#include <cstdint>

// An 8-bit drawing target; the width is also the distance in bytes between rows.
struct Surface {
    uint16_t width;
    uint16_t height;
    uint8_t* bits;
};

struct ClipBox {
    int16_t left;   // frame columns hidden left of the drawn area
    int16_t top;    // frame rows hidden above it
    int16_t right;  // left + width - 1
    int16_t bottom; // top + height - 1
    int16_t width;  // drawn area, at least 1
    int16_t height;
};

void SetCurrentSurface(const Surface* surface);
const Surface* CurrentSurface(void);

// Entries 208..211 of the translation table: base..base+3 of owner 0..7; the identity otherwise.
void SetPlayerColours(unsigned owner);
uint8_t* ColourTranslation(void);

// (x, y) is where the drawn area's top-left pixel goes; the area lies wholly inside the surface.
void BlitFrame(int x, int y, const SpriteFrame* frame, const ClipBox* clip);
void BlitFrameMirrored(int x, int y, const SpriteFrame* frame, const ClipBox* clip);
// The same pixels as BlitFrame (or BlitFrameMirrored) draw from the frame the decoded one came
// from, 16 at a time where the translation table only recolours the owner entries.
void BlitDecodedFrame(int x, int y, const DecodedFrame* frame, const ClipBox* clip, bool mirrored);
// Whether BlitDecodedFrame may use the processor's wider vector instructions where it has them
// (allowed at start); the pixels are the same either way. True if they are used now.
bool SetWideBlitting(bool allowed);
// Whether the wider vector instructions are used now; other drawing follows the same switch.
bool WideBlitting(void);
