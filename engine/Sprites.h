#pragma once
// Unit sprites: run-length coded frames with transparent runs, loaded once at start-up.
#include <cstdint>

#include "engine/DataFiles.h"

constexpr unsigned kUnitSpriteSlots = 114;

// A frame as a blitter takes it: the record's first four bytes and the address of its data.
struct SpriteFrame {
    uint8_t x;
    uint8_t y;
    uint8_t width;
    uint8_t height;
    const uint8_t* data;
};

// A frame decoded from its runs: pixels row by row with a mask (0 transparent, 0x80 opaque, 0xFF
// opaque in one of the owner colours 208..211, so that a blend takes the owner's shift from it),
// both also mirrored left to right, width bytes a row.
struct DecodedFrame {
    int16_t width;
    int16_t height;
    const uint8_t* pixels;
    const uint8_t* mask;
    const uint8_t* mirroredPixels;
    const uint8_t* mirroredMask;
};

// The first K frames of sprite f in one guarded block, or null when f is 0xFFFF.
void* LoadSpriteFrames(uint16_t f, unsigned k);
// Fills the unit sprite table and the marker sprite; adds ReleaseUnitSprites as an exit callback.
void LoadUnitSprites(void);
void ReleaseUnitSprites(int32_t arg);
// Null for a type without a sprite (and for every type above 113).
const void* UnitSprite(unsigned type);
const void* MarkerSprite(void);
// Every frame of a loaded sprite decoded, in one guarded block: frame i is element i.
DecodedFrame* DecodeSpriteFrames(const void* sprite);
// The decoded frames of UnitSprite(type) and of MarkerSprite(), made on first use (safe from
// several threads at once) and kept until the sprites are released; null where those are null.
const DecodedFrame* DecodedUnitSprite(unsigned type);
const DecodedFrame* DecodedMarkerSprite(void);
// The frame record i of a loaded sprite, its offset turned into an address; the sprite's box size.
SpriteFrame GetSpriteFrame(const void* sprite, unsigned i, int* boxWidth, int* boxHeight);
