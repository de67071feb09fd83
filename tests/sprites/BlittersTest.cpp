#include <gtest/gtest.h>

#include <vector>

#include "SpriteBytes.h"
#include "engine/Blitters.h"

using namespace spritetest;

namespace {

constexpr uint8_t kBackground = 0xEE;

// A surface filled with the background, set as the blitters' target.
struct TestSurface {
    std::vector<uint8_t> bits;
    Surface surface;
    TestSurface(uint16_t w, uint16_t h) : bits(size_t(w) * h, kBackground), surface{w, h, nullptr} {
        surface.bits = bits.data();
        SetCurrentSurface(&surface);
    }
    uint8_t At(int x, int y) const { return bits[size_t(y) * surface.width + x]; }
};

struct TestFrame {
    Bytes data;
    SpriteFrame frame;
    explicit TestFrame(const Image& image) : data(EncodeFrame(image)) {
        frame = {0, 0, uint8_t(image[0].size()), uint8_t(image.size()), data.data()};
    }
};

ClipBox Clip(int left, int top, int width, int height) {
    return ClipBox{
        int16_t(left),  int16_t(top),   int16_t(left + width - 1), int16_t(top + height - 1),
        int16_t(width), int16_t(height)};
}

// What a blit must leave: the visible part of the image at (x, y), mirrored if asked, pixels
// through the translation, the background everywhere else.
std::vector<uint8_t> Expected(const TestSurface& s, const Image& image, int x, int y,
                              const ClipBox& c, bool mirrored) {
    std::vector<uint8_t> out(s.bits.size(), kBackground);
    const int w = int(image[0].size());
    for (int r = 0; r < c.height; ++r)
        for (int col = 0; col < c.width; ++col) {
            const int from = mirrored ? w - 1 - (c.left + col) : c.left + col;
            const int p = image[c.top + r][from];
            if (p != kClear)
                out[size_t(y + r) * s.surface.width + x + col] = ColourTranslation()[p];
        }
    return out;
}

// Runs of every kind and length, so that every clip edge falls inside some opaque run and some
// transparent run; index 0 is an opaque pixel like any other.
const Image kImage = {
    {1, 2, 3, 4, kClear, kClear, kClear, 5, 6, 7},
    {kClear, kClear, kClear, kClear, kClear, 0, 0, 8, kClear, 9},
    {10, 11, 12, 13, 14, 15, 16, 17, 18, 19},
    {kClear, 20, kClear, 21, kClear, 22, kClear, 23, kClear, 24},
    {0, kClear, kClear, kClear, kClear, kClear, kClear, kClear, kClear, 25},
};

class Blitters : public ::testing::Test {
protected:
    void TearDown() override {
        uint8_t* tr = ColourTranslation();
        for (int i = 0; i < 256; ++i)
            tr[i] = uint8_t(i);
    }
};

TEST_F(Blitters, WholeFrameReproducesItsImageAndLeavesTransparentPixels) {
    TestSurface s(16, 9);
    TestFrame f(kImage);
    const ClipBox c = Clip(0, 0, 10, 5);
    BlitFrame(3, 2, &f.frame, &c);
    EXPECT_EQ(s.bits, Expected(s, kImage, 3, 2, c, false));
    EXPECT_EQ(s.At(3 + 5, 2 + 1), 0);           // index 0 drawn
    EXPECT_EQ(s.At(3 + 4, 2 + 0), kBackground); // transparent kept
}

TEST_F(Blitters, MirroredPutsPixelZeroAtTheRightEdge) {
    const Image row = {{1, 2, 3, 4, 5}};
    TestSurface s(7, 1);
    TestFrame f(row);
    const ClipBox c = Clip(0, 0, 5, 1);
    BlitFrameMirrored(1, 0, &f.frame, &c);
    EXPECT_EQ(s.bits, (std::vector<uint8_t>{kBackground, 5, 4, 3, 2, 1, kBackground}));
}

TEST_F(Blitters, EveryClipDrawsExactlyTheVisiblePart) {
    const int w = int(kImage[0].size()), h = int(kImage.size());
    TestFrame f(kImage);
    for (bool mirrored : {false, true})
        for (int top = 0; top < h; ++top)
            for (int height = 1; top + height <= h; ++height)
                for (int left = 0; left < w; ++left)
                    for (int width = 1; left + width <= w; ++width) {
                        TestSurface s(14, 8);
                        const ClipBox c = Clip(left, top, width, height);
                        (mirrored ? BlitFrameMirrored : BlitFrame)(2, 1, &f.frame, &c);
                        ASSERT_EQ(s.bits, Expected(s, kImage, 2, 1, c, mirrored))
                            << "mirrored " << mirrored << " left " << left << " top " << top
                            << " width " << width << " height " << height;
                    }
}

TEST_F(Blitters, OpaqueRunCutByTheLeftClipDrawsItsRightBytes) {
    // One opaque run 1..6: hiding 2 columns must draw 3, 4 (width 2), not 1, 2.
    TestSurface s(4, 1);
    TestFrame f({{1, 2, 3, 4, 5, 6}});
    const ClipBox c = Clip(2, 0, 2, 1);
    BlitFrame(1, 0, &f.frame, &c);
    EXPECT_EQ(s.bits, (std::vector<uint8_t>{kBackground, 3, 4, kBackground}));
}

TEST_F(Blitters, EveryOpaquePixelGoesThroughTheTranslation) {
    uint8_t* tr = ColourTranslation();
    tr[0] = 99;
    tr[7] = 42;
    TestSurface s(3, 1);
    TestFrame f({{0, 7, kClear}});
    const ClipBox c = Clip(0, 0, 3, 1);
    BlitFrame(0, 0, &f.frame, &c);
    EXPECT_EQ(s.bits, (std::vector<uint8_t>{99, 42, kBackground}));
}

TEST_F(Blitters, PlayerColoursRecolourOnlyTheFourOwnerEntries) {
    std::vector<int> row;
    for (int i = 204; i <= 215; ++i)
        row.push_back(i);
    TestSurface s(12, 1);
    TestFrame f({row});
    SetPlayerColours(2);
    const ClipBox c = Clip(0, 0, 12, 1);
    BlitFrame(0, 0, &f.frame, &c);
    EXPECT_EQ(s.bits,
              (std::vector<uint8_t>{204, 205, 206, 207, 216, 217, 218, 219, 212, 213, 214, 215}));
}

TEST_F(Blitters, PlayerColourEntriesPerOwner) {
    struct Case {
        unsigned before, owner;
        uint8_t first; // entries 208..211 become first..first + 3
    };
    const Case cases[] = {
        {0, 0, 208},
        {0, 1, 212},
        {0, 2, 216},
        {0, 3, 220},
        {0, 4, 224},
        {0, 5, 228},
        {0, 6, 232},
        {0, 7, 236},
        // The neutral owner shows the identity, whoever was drawn before it.
        {7, 15, 208},
        {3, 8, 208},
        {5, 255, 208},
    };
    for (const Case& k : cases) {
        SetPlayerColours(k.before);
        SetPlayerColours(k.owner);
        const uint8_t* tr = ColourTranslation();
        for (int i = 0; i < 256; ++i) {
            const int want = i >= 208 && i <= 211 ? k.first + (i - 208) : i;
            ASSERT_EQ(tr[i], want) << "owner " << k.owner << " entry " << i;
        }
    }
}

} // namespace
