#include "tools/common/PngWriter.h"

#include <cstdio>
#include <memory>
#include <vector>
#include <zlib.h>

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& body) {
    Put32(out, static_cast<uint32_t>(body.size()));
    size_t start = out.size();
    out.insert(out.end(), tag, tag + 4);
    out.insert(out.end(), body.begin(), body.end());
    uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    Put32(out, static_cast<uint32_t>(crc));
}

// Rows of bytesPerPixel * width bytes each, with the header's colour type and an optional
// palette chunk.
bool WritePng(const std::string& path, int width, int height, const uint8_t* pixels, size_t stride,
              int bytesPerPixel, uint8_t colourType, const std::vector<uint8_t>& palette) {
    if (width <= 0 || height <= 0)
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel);
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (rowBytes + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        const uint8_t* row = pixels + static_cast<size_t>(y) * stride;
        raw.insert(raw.end(), row, row + rowBytes);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) !=
        Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, colourType, 0, 0, 0}); // 8 bits per sample
    PutChunk(out, "IHDR", header);
    if (!palette.empty())
        PutChunk(out, "PLTE", palette);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});

    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file)
        return false;
    return std::fwrite(out.data(), 1, out.size(), file.get()) == out.size();
}

} // namespace

bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* pixels,
                     size_t stride, const uint8_t rgb[768]) {
    return WritePng(path, width, height, pixels, stride, 1, 3,
                    std::vector<uint8_t>(rgb, rgb + 768));
}

bool WriteRgbaPng(const std::string& path, int width, int height, const uint8_t* rgba) {
    return WritePng(path, width, height, rgba, static_cast<size_t>(width) * 4, 4, 6, {});
}
