#pragma once
// Frames, lines and numbers drawn straight into an 8-bit surface, clipped to it.
#include <cstdint>

#include "document/Palette.h"
#include "engine/Blitters.h"
#include "platform/Rect.h"

// The index whose colour lies nearest (red, green, blue) in the table; the lowest index on a tie.
uint8_t NearestColour(const ColorQuad table[256], uint8_t red, uint8_t green, uint8_t blue);

// A one-pixel outline along the inside edges of r (right and bottom exclusive).
void FrameRect(const Surface& surface, const Rect& r, uint8_t colour);

// From (x0, y0) towards (x1, y1), leaving out the end point.
void DrawLine(const Surface& surface, int x0, int y0, int x1, int y1, uint8_t colour);

// The built-in fixed-pitch digit font.
constexpr int kDigitWidth = 5;
constexpr int kDigitHeight = 7;
constexpr int kDigitAdvance = 6;

// value in decimal, centred on one line in box; the pixels between the strokes stay as they are.
void DrawNumber(const Surface& surface, const Rect& box, unsigned value, uint8_t colour);
