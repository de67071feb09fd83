/*
 * Shrinks a palette picture by a whole factor, adding up all three channels of a pixel in one
 * 64-bit addition. The colour table is spread into lanes once, before the loops; each block's sum
 * is then split back into channels and divided.
 */
#include "platform/BoxAverage.h"

namespace {

// A colour with each channel in a lane of 16 bits: up to 257 summands cannot carry over.
uint64_t Spread(uint32_t c) {
    return (uint64_t(c >> 16 & 0xFF) << 32) | (uint64_t(c >> 8 & 0xFF) << 16) | (c & 0xFF);
}

} // namespace

void BoxAverage(const uint8_t* source, size_t sourceStride, int k, const uint32_t colours[256],
                uint32_t* target, size_t targetStride, int width, int height) {
    if (k <= 1) {
        for (int y = 0; y < height; ++y, source += sourceStride, target += targetStride)
            for (int x = 0; x < width; ++x)
                target[x] = 0xFF000000u | colours[source[x]];
        return;
    }
    uint64_t spread[256];
    for (int i = 0; i < 256; ++i)
        spread[i] = Spread(colours[i]);
    // Adding half of n before dividing rounds to the nearest. The lanes limit k to 16: 256 * 255
    // is 65280, which fits 16 bits, while 17 * 17 * 255 is 73695 and would spill into the next
    // channel.
    const unsigned n = unsigned(k * k), half = n / 2;
    for (int y = 0; y < height; ++y, source += sourceStride * size_t(k), target += targetStride) {
        for (int x = 0; x < width; ++x) {
            uint64_t sum = 0;
            const uint8_t* block = source + size_t(x) * size_t(k);
            for (int dy = 0; dy < k; ++dy, block += sourceStride)
                for (int dx = 0; dx < k; ++dx)
                    sum += spread[block[dx]];
            const unsigned r = (unsigned(sum >> 32 & 0xFFFF) + half) / n;
            const unsigned g = (unsigned(sum >> 16 & 0xFFFF) + half) / n;
            const unsigned b = (unsigned(sum & 0xFFFF) + half) / n;
            target[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
}
