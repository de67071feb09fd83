#include "SpriteBytes.h"

namespace spritetest {

Bytes EncodeRow(const std::vector<int>& row) {
    Bytes out;
    size_t i = 0;
    while (i < row.size()) {
        const bool clear = row[i] == kClear;
        size_t n = 0;
        while (i + n < row.size() && (row[i + n] == kClear) == clear && n < 127)
            ++n;
        if (clear) {
            out.push_back(uint8_t(0x80 + n));
        } else {
            out.push_back(uint8_t(n));
            for (size_t k = 0; k < n; ++k)
                out.push_back(uint8_t(row[i + k]));
        }
        i += n;
    }
    return out;
}

Bytes EncodeFrameRows(const std::vector<Bytes>& rows) {
    Bytes out(2 * rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
        const size_t at = out.size();
        out[2 * r] = uint8_t(at);
        out[2 * r + 1] = uint8_t(at >> 8);
        out.insert(out.end(), rows[r].begin(), rows[r].end());
    }
    return out;
}

Bytes EncodeFrame(const Image& image) {
    std::vector<Bytes> rows;
    for (const auto& row : image)
        rows.push_back(EncodeRow(row));
    return EncodeFrameRows(rows);
}

std::vector<int> DecodeRow(const uint8_t* row, int width) {
    std::vector<int> out;
    while (int(out.size()) < width) {
        const uint8_t code = *row++;
        if (code & 0x80) {
            out.insert(out.end(), code & 0x7F, kClear);
        } else {
            for (int k = 0; k < code; ++k)
                out.push_back(*row++);
        }
    }
    out.resize(width);
    return out;
}

uint32_t DataOffset(const SpriteLayout& layout, unsigned i) {
    uint32_t at = 4 + 8 * uint32_t(layout.records.size());
    for (unsigned k = 0; k < i; ++k)
        at += uint32_t(layout.data[k].size());
    return at;
}

Bytes BuildSprite(const SpriteLayout& layout) {
    Bytes out;
    const size_t count = layout.records.size();
    out.push_back(uint8_t(count));
    out.push_back(uint8_t(count >> 8));
    out.push_back(layout.boxWidth);
    out.push_back(layout.boxHeight);
    for (const Record& r : layout.records) {
        const uint32_t at = DataOffset(layout, r.data);
        out.insert(out.end(), {r.x, r.y, r.w, r.h, uint8_t(at), uint8_t(at >> 8), uint8_t(at >> 16),
                               uint8_t(at >> 24)});
    }
    for (const Bytes& d : layout.data)
        out.insert(out.end(), d.begin(), d.end());
    return out;
}

SpriteLayout PlainSprite(unsigned frames, uint8_t w, uint8_t h, uint8_t tag) {
    SpriteLayout layout;
    layout.boxWidth = uint8_t(w + 2);
    layout.boxHeight = uint8_t(h + 2);
    for (unsigned f = 0; f < frames; ++f) {
        Image image(h, std::vector<int>(w));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image[y][x] = (x + y) % 3 == 0 ? kClear : uint8_t(tag + f + x);
        layout.records.push_back({1, 1, w, h, f});
        layout.data.push_back(EncodeFrame(image));
    }
    return layout;
}

} // namespace spritetest
