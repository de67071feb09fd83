#pragma once
// A sprite image being drawn, and the builder that codes images into a sprite entry.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/demodata/DemoData.h"

namespace demodata {

constexpr int16_t kClear = -1;

// One frame as pixels of the sprite's whole box; kClear is transparent.
struct SpriteImage {
    int width = 0;
    int height = 0;
    std::vector<int16_t> pixels;

    SpriteImage() = default;
    SpriteImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h), kClear) {}
    int16_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    void Set(int x, int y, int16_t v) { pixels[static_cast<size_t>(y * width + x)] = v; }
};

// Frame data are added in the order they will lie in the entry; records then name them. A frame is
// cut to its opaque bounds inside the box.
class SpriteBuilder {
public:
    SpriteBuilder(int boxWidth, int boxHeight);

    // Index of the coded data, for AddRecord.
    size_t AddData(const SpriteImage& image);
    void AddRecord(size_t dataIndex);
    Bytes Build() const;

private:
    struct Coded {
        uint8_t x, y, w, h;
        Bytes data;
    };
    int m_boxWidth;
    int m_boxHeight;
    std::vector<Coded> m_data;
    std::vector<size_t> m_records;
};

} // namespace demodata
