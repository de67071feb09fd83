#pragma once
// A loaded sprite made in code: every frame one opaque block whose pixels tell where they came
// from.
#include <cstdint>
#include <vector>

struct FrameShape {
    uint8_t x, y, w, h;
};

// Pixel (r, c) of frame f: distinct along a row, never above 127.
inline uint8_t SyntheticPixel(unsigned f, int r, int c) {
    return uint8_t((1 + f * 37 + unsigned(r) * 23 + unsigned(c) * 3) % 128);
}

inline std::vector<uint8_t> MakeSprite(uint8_t boxWidth, uint8_t boxHeight,
                                       const std::vector<FrameShape>& frames) {
    std::vector<uint8_t> s = {uint8_t(frames.size()), 0, boxWidth, boxHeight};
    s.resize(4 + 8 * frames.size());
    for (unsigned f = 0; f < frames.size(); ++f) {
        const FrameShape& fr = frames[f];
        const uint32_t offset = uint32_t(s.size());
        uint8_t* rec = &s[4 + 8 * f];
        rec[0] = fr.x, rec[1] = fr.y, rec[2] = fr.w, rec[3] = fr.h;
        for (int i = 0; i < 4; ++i)
            rec[4 + i] = uint8_t(offset >> (8 * i));
        // row offsets, then each row as one opaque run
        const size_t table = s.size();
        s.resize(table + 2 * fr.h);
        for (int r = 0; r < fr.h; ++r) {
            const size_t rowOffset = s.size() - offset;
            s[table + 2 * r] = uint8_t(rowOffset);
            s[table + 2 * r + 1] = uint8_t(rowOffset >> 8);
            s.push_back(fr.w);
            for (int c = 0; c < fr.w; ++c)
                s.push_back(SyntheticPixel(f, r, c));
        }
    }
    return s;
}
