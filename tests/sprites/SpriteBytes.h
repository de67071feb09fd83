#pragma once
// Sprite entries built in code for the loader and blitter tests.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace spritetest {

using Bytes = std::vector<uint8_t>;
// One row of a frame image: a palette index per pixel, or kClear for a transparent one.
constexpr int kClear = -1;
using Image = std::vector<std::vector<int>>;

// A row as runs, each as long as it can be (at most 127 pixels).
Bytes EncodeRow(const std::vector<int>& row);
// Frame data: a 16-bit offset per row, then the rows.
Bytes EncodeFrame(const Image& image);
Bytes EncodeFrameRows(const std::vector<Bytes>& rows);
// Reads a row back as the image it stands for, covering `width` pixels.
std::vector<int> DecodeRow(const uint8_t* row, int width);

struct Record {
    uint8_t x, y, w, h;
    unsigned data; // index into the sprite's data blocks
};

// A sprite entry: header, records, then the data blocks one after another, each record's offset
// pointing at its block.
struct SpriteLayout {
    uint8_t boxWidth = 0;
    uint8_t boxHeight = 0;
    std::vector<Record> records;
    std::vector<Bytes> data;
};
Bytes BuildSprite(const SpriteLayout& layout);
// Where data block i starts in the entry BuildSprite makes.
uint32_t DataOffset(const SpriteLayout& layout, unsigned i);

// A uniform sprite: `frames` records, each with its own image of w x h, its pixels tagged so
// that frames and sprites differ.
SpriteLayout PlainSprite(unsigned frames, uint8_t w, uint8_t h, uint8_t tag);

} // namespace spritetest
