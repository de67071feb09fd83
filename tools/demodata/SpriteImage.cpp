#include "tools/demodata/SpriteImage.h"

#include <algorithm>
#include <stdexcept>

namespace demodata {

namespace {

void Put16(Bytes& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Runs of one row: 0x80 + n for n clear pixels, n and n bytes for opaque ones, both at most 127.
void CodeRow(const SpriteImage& image, int y, int x0, int w, Bytes& out) {
    int x = 0;
    while (x < w) {
        bool clear = image.At(x0 + x, y) == kClear;
        int n = 0;
        while (x + n < w && n < 127 && (image.At(x0 + x + n, y) == kClear) == clear)
            ++n;
        if (clear) {
            out.push_back(static_cast<uint8_t>(0x80 + n));
        } else {
            out.push_back(static_cast<uint8_t>(n));
            for (int i = 0; i < n; ++i)
                out.push_back(static_cast<uint8_t>(image.At(x0 + x + i, y)));
        }
        x += n;
    }
}

} // namespace

SpriteBuilder::SpriteBuilder(int boxWidth, int boxHeight)
    : m_boxWidth(boxWidth), m_boxHeight(boxHeight) {
    if (boxWidth < 1 || boxWidth > 255 || boxHeight < 1 || boxHeight > 255)
        throw std::runtime_error("sprite box out of range");
}

size_t SpriteBuilder::AddData(const SpriteImage& image) {
    if (image.width != m_boxWidth || image.height != m_boxHeight)
        throw std::runtime_error("frame does not match the sprite box");
    int left = image.width, top = image.height, right = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.At(x, y) != kClear) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) // an empty frame still needs one pixel to stand on
        left = right = top = bottom = 0;
    Coded c;
    c.x = static_cast<uint8_t>(left);
    c.y = static_cast<uint8_t>(top);
    c.w = static_cast<uint8_t>(right - left + 1);
    c.h = static_cast<uint8_t>(bottom - top + 1);
    Bytes rows;
    std::vector<unsigned> starts;
    for (int y = top; y <= bottom; ++y) {
        starts.push_back(static_cast<unsigned>(rows.size()));
        CodeRow(image, y, left, c.w, rows);
    }
    for (unsigned s : starts)
        Put16(c.data, s + 2u * c.h);
    c.data.insert(c.data.end(), rows.begin(), rows.end());
    if (c.data.size() > 0xFFFF)
        throw std::runtime_error("frame data too long for 16-bit row offsets");
    m_data.push_back(std::move(c));
    return m_data.size() - 1;
}

void SpriteBuilder::AddRecord(size_t dataIndex) {
    if (dataIndex >= m_data.size())
        throw std::runtime_error("record names missing frame data");
    m_records.push_back(dataIndex);
}

Bytes SpriteBuilder::Build() const {
    Bytes out;
    Put16(out, static_cast<unsigned>(m_records.size()));
    out.push_back(static_cast<uint8_t>(m_boxWidth));
    out.push_back(static_cast<uint8_t>(m_boxHeight));
    std::vector<uint32_t> offsets;
    uint32_t at = static_cast<uint32_t>(4 + 8 * m_records.size());
    for (const Coded& c : m_data) {
        offsets.push_back(at);
        at += static_cast<uint32_t>(c.data.size());
    }
    for (size_t r : m_records) {
        const Coded& c = m_data[r];
        out.push_back(c.x);
        out.push_back(c.y);
        out.push_back(c.w);
        out.push_back(c.h);
        Put32(out, offsets[r]);
    }
    for (const Coded& c : m_data)
        out.insert(out.end(), c.data.begin(), c.data.end());
    return out;
}

} // namespace demodata
