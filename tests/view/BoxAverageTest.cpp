// The zoomed-out picture: colours averaged (never palette indices), rounded to nearest.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/BoxAverage.h"

namespace {

uint32_t Rgb(unsigned r, unsigned g, unsigned b) {
    return 0xFF000000u | r << 16 | g << 8 | b;
}

TEST(BoxAverageTest, EachPixelIsTheRoundedMeanColourOfItsBlock) {
    uint32_t colours[256] = {};
    colours[1] = Rgb(255, 0, 0);
    colours[2] = Rgb(0, 0, 255);
    colours[3] = Rgb(0, 255, 1);
    // Index 2 lies between 1 and 3 but its colour is no blend of theirs.
    for (int k : {2, 4, 8}) {
        const int w = 3, h = 2;
        std::vector<uint8_t> src(size_t(w * k * h * k));
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = uint8_t(i % 7 == 0 ? 3 : 1 + (i / 5) % 2 * 2);
        std::vector<uint32_t> out(size_t(w * h));
        BoxAverage(src.data(), size_t(w * k), k, colours, out.data(), size_t(w), w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned sum[3] = {0, 0, 0};
                for (int dy = 0; dy < k; ++dy)
                    for (int dx = 0; dx < k; ++dx) {
                        const uint32_t c = colours[src[size_t((y * k + dy) * w * k + x * k + dx)]];
                        sum[0] += c >> 16 & 0xFF;
                        sum[1] += c >> 8 & 0xFF;
                        sum[2] += c & 0xFF;
                    }
                const unsigned n = unsigned(k * k);
                EXPECT_EQ(out[size_t(y * w + x)],
                          Rgb((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n))
                    << k << " at " << x << "," << y;
            }
    }
}

TEST(BoxAverageTest, AHalfAndHalfBlockRoundsUp) {
    uint32_t colours[256] = {};
    colours[0] = Rgb(0, 0, 0);
    colours[9] = Rgb(255, 1, 3);
    const uint8_t src[4] = {0, 9, 9, 0};
    uint32_t out = 0;
    BoxAverage(src, 2, 2, colours, &out, 1, 1, 1);
    EXPECT_EQ(out, Rgb(128, 1, 2)); // 127.5 -> 128, 0.5 -> 1, 1.5 -> 2
}

} // namespace
