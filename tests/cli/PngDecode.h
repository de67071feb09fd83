#pragma once
// Reads back the PNGs that kromedit-cli writes (8-bit samples, indexed or RGB, no interlace),
// checking every chunk's CRC and that the data inflate to exactly the picture.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

// A PNG as the tool writes it: 8-bit samples, no interlace; pixels as RGB triples.
struct Picture {
    int width = 0, height = 0, colourType = -1;
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

inline uint32_t Be32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
           uint32_t(uint8_t(s[at + 2])) << 8 | uint32_t(uint8_t(s[at + 3]));
}

inline Picture DecodePng(const std::string& png) {
    Picture pic;
    if (png.size() < 8 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return pic;
    std::string palette, packed;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = Be32(png, at);
        const std::string tag = png.substr(at + 4, 4), body = png.substr(at + 8, length);
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
        EXPECT_EQ(crc, Be32(png, at + 8 + length)) << tag;
        if (tag == "IHDR") {
            pic.width = int(Be32(body, 0));
            pic.height = int(Be32(body, 4));
            pic.colourType = uint8_t(body[9]);
        } else if (tag == "PLTE") {
            palette = body;
        } else if (tag == "IDAT") {
            packed += body;
        }
        at += 12 + length;
    }
    const int channels = pic.colourType == 2 ? 3 : 1;
    const size_t rowBytes = size_t(pic.width) * channels;
    std::vector<uint8_t> raw(size_t(pic.height) * (rowBytes + 1));
    uLongf rawSize = uLongf(raw.size());
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(packed.data()),
                   uLong(packed.size())) != Z_OK ||
        rawSize != raw.size()) {
        ADD_FAILURE() << "the picture data do not inflate to " << raw.size() << " bytes";
        pic.width = pic.height = 0;
        return pic;
    }
    pic.rgb.resize(size_t(pic.width) * pic.height * 3);
    for (int y = 0; y < pic.height; ++y) {
        const uint8_t* row = &raw[size_t(y) * (rowBytes + 1)];
        EXPECT_EQ(row[0], 0) << "filter of row " << y;
        for (int x = 0; x < pic.width; ++x)
            for (int c = 0; c < 3; ++c)
                pic.rgb[(size_t(y) * pic.width + x) * 3 + c] =
                    channels == 3 ? row[1 + x * 3 + c] : uint8_t(palette[row[1 + x] * 3 + c]);
    }
    return pic;
}
