// Frames decoded once at load, drawn 16 pixels at a time, against the run-length blitters that
// stay the reference: random frames under every clip and translation, and the demo sprites.
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "SpriteBytes.h"
#include "engine/Blitters.h"
#include "engine/Heap.h"
#include "engine/Sprites.h"
#include "engine/UnitTypeTable.h"
#include "support/GameData.h"

using namespace spritetest;

namespace {

// A row of runs covering at least `width` pixels: runs of every length, empty transparent runs,
// and a last opaque run that may reach past the width. Pixels favour the owner entries 208..211.
Bytes RandomRow(std::mt19937& rng, int width) {
    Bytes row;
    int covered = 0;
    while (covered < width) {
        const int n = int(rng() % 4 == 0 ? rng() % 40 : rng() % 5);
        if (rng() % 2) {
            row.push_back(uint8_t(0x80 | n));
        } else if (n > 0) {
            row.push_back(uint8_t(n));
            for (int i = 0; i < n; ++i)
                row.push_back(uint8_t(rng() % 3 == 0 ? 206 + rng() % 8 : rng()));
        }
        covered += n;
    }
    return row;
}

// count random frames of up to 70 x 6 pixels in an 80 x 12 box.
SpriteLayout RandomFrames(std::mt19937& rng, unsigned count) {
    SpriteLayout layout{80, 12, {}, {}};
    for (unsigned f = 0; f < count; ++f) {
        const int w = int(1 + rng() % 70), h = int(1 + rng() % 6);
        std::vector<Bytes> rows;
        for (int r = 0; r < h; ++r)
            rows.push_back(RandomRow(rng, w));
        layout.records.push_back({0, 0, uint8_t(w), uint8_t(h), f});
        layout.data.push_back(EncodeFrameRows(rows));
    }
    return layout;
}

struct Drawn {
    std::vector<uint8_t> bits;
    Surface surface;
};

// Both blitters on the same random background; the first is the run-length one.
void DrawBoth(const SpriteFrame& frame, const DecodedFrame& decoded, const ClipBox& clip,
              bool mirrored, Drawn& plain, Drawn& fast) {
    std::mt19937 rng(uint32_t(clip.left * 131 + clip.top * 7 + clip.width));
    for (Drawn* d : {&plain, &fast}) {
        d->bits.assign(size_t(clip.width + 6) * size_t(clip.height + 4), 0);
        d->surface = Surface{uint16_t(clip.width + 6), uint16_t(clip.height + 4), d->bits.data()};
    }
    for (size_t i = 0; i < plain.bits.size(); ++i)
        plain.bits[i] = fast.bits[i] = uint8_t(rng());
    const Surface* previous = CurrentSurface();
    SetCurrentSurface(&plain.surface);
    (mirrored ? BlitFrameMirrored : BlitFrame)(3, 2, &frame, &clip);
    SetCurrentSurface(&fast.surface);
    BlitDecodedFrame(3, 2, &decoded, &clip, mirrored);
    SetCurrentSurface(previous);
}

std::vector<ClipBox> ClipsOf(int w, int h) {
    std::vector<ClipBox> clips;
    const int lefts[] = {0, 1, w / 3, w - 1};
    const int tops[] = {0, h / 2, h - 1};
    for (int left : lefts)
        for (int top : tops)
            for (int width : {w - left, (w - left + 1) / 2, 1, 17})
                if (left >= 0 && width >= 1 && left + width <= w) {
                    const int height = h - top;
                    clips.push_back(ClipBox{int16_t(left), int16_t(top), int16_t(left + width - 1),
                                            int16_t(top + height - 1), int16_t(width),
                                            int16_t(height)});
                }
    return clips;
}

class DecodedBlit : public ::testing::Test {
protected:
    void TearDown() override {
        uint8_t* tr = ColourTranslation();
        for (int i = 0; i < 256; ++i)
            tr[i] = uint8_t(i);
        SetWideBlitting(true);
    }
    // Both ways of blending where the processor has the wide one, else the one it has.
    static std::vector<bool> Widths() {
        const bool wide = SetWideBlitting(true);
        return wide ? std::vector<bool>{false, true} : std::vector<bool>{false};
    }
};

TEST_F(DecodedBlit, RandomFramesDrawAsTheirRunsUnderEveryClipAndTranslation) {
    struct Translation {
        const char* name;
        void (*set)();
    };
    const Translation translations[] = {
        {"identity", [] { SetPlayerColours(0); }},
        {"player 5", [] { SetPlayerColours(5); }},
        {"neutral", [] { SetPlayerColours(15); }},
        {"owner entries wrapping past 255",
         [] {
             for (int i = 0; i < 4; ++i)
                 ColourTranslation()[208 + i] = uint8_t(254 + i);
         }},
        {"owner entries shifted by half the colours",
         [] {
             for (int i = 0; i < 4; ++i)
                 ColourTranslation()[208 + i] = uint8_t(80 + i);
         }},
        {"owner entries out of order", [] { ColourTranslation()[210] = 7; }},
        {"another entry changed", [] { ColourTranslation()[3] = 250; }},
    };
    std::mt19937 rng(2024);
    const SpriteLayout layout = RandomFrames(rng, 24);
    const Bytes sprite = BuildSprite(layout);
    DecodedFrame* decoded = DecodeSpriteFrames(sprite.data());
    for (const bool wide : Widths())
        for (const Translation& t : translations) {
            SCOPED_TRACE(t.name);
            SCOPED_TRACE(wide ? "wide" : "narrow");
            TearDown();
            SetWideBlitting(wide);
            t.set();
            for (unsigned f = 0; f < layout.records.size(); ++f) {
                const SpriteFrame frame = GetSpriteFrame(sprite.data(), f, nullptr, nullptr);
                for (const ClipBox& clip : ClipsOf(frame.width, frame.height))
                    for (bool mirrored : {false, true}) {
                        Drawn plain, fast;
                        DrawBoth(frame, decoded[f], clip, mirrored, plain, fast);
                        ASSERT_EQ(plain.bits, fast.bits)
                            << "frame " << f << " mirrored " << mirrored << " left " << clip.left
                            << " top " << clip.top << " width " << clip.width;
                    }
            }
        }
    GuardedFree(decoded);
}

// A thread that never handed out its translation table knows it from SetPlayerColours alone and
// does not look at it before each frame: the same pixels for every owner.
TEST_F(DecodedBlit, OwnerColoursOfAThreadThatNeverHandedOutItsTableDrawAsTheRuns) {
    std::mt19937 rng(99);
    const SpriteLayout layout = RandomFrames(rng, 12);
    const Bytes sprite = BuildSprite(layout);
    DecodedFrame* decoded = DecodeSpriteFrames(sprite.data());
    std::thread([&] {
        for (const unsigned owner : {0u, 3u, 7u, 15u, 5u, 0u})
            for (unsigned f = 0; f < layout.records.size(); ++f) {
                SetPlayerColours(owner);
                const SpriteFrame frame = GetSpriteFrame(sprite.data(), f, nullptr, nullptr);
                for (const ClipBox& clip : ClipsOf(frame.width, frame.height))
                    for (bool mirrored : {false, true}) {
                        Drawn plain, fast;
                        DrawBoth(frame, decoded[f], clip, mirrored, plain, fast);
                        ASSERT_EQ(plain.bits, fast.bits) << "owner " << owner << " frame " << f;
                    }
            }
    }).join();
    GuardedFree(decoded);
}

// Rows are drawn in chunks with an overlapping last one: every drawn width, at both edges.
TEST_F(DecodedBlit, EveryClipWidthDrawsAsItsRuns) {
    std::mt19937 rng(77);
    constexpr int kWidth = 100, kHeight = 3;
    std::vector<Bytes> rows;
    for (int r = 0; r < kHeight; ++r)
        rows.push_back(RandomRow(rng, kWidth));
    SpriteLayout layout{kWidth, 12, {{0, 0, kWidth, kHeight, 0}}, {EncodeFrameRows(rows)}};
    const Bytes sprite = BuildSprite(layout);
    DecodedFrame* decoded = DecodeSpriteFrames(sprite.data());
    const SpriteFrame frame = GetSpriteFrame(sprite.data(), 0, nullptr, nullptr);
    SetPlayerColours(5);
    for (const bool wide : Widths())
        for (int width = 1; width <= kWidth; ++width)
            for (const int left : {0, kWidth - width})
                for (bool mirrored : {false, true}) {
                    const ClipBox clip{int16_t(left),
                                       0,
                                       int16_t(left + width - 1),
                                       int16_t(kHeight - 1),
                                       int16_t(width),
                                       int16_t(kHeight)};
                    Drawn plain, fast;
                    SetWideBlitting(wide);
                    DrawBoth(frame, *decoded, clip, mirrored, plain, fast);
                    ASSERT_EQ(plain.bits, fast.bits)
                        << "width " << width << " left " << left << " mirrored " << mirrored
                        << " wide " << wide;
                }
    GuardedFree(decoded);
}

TEST_F(DecodedBlit, EveryDemoSpriteFrameDrawsAsItsRuns) {
    LoadDemoGameData();
    struct Sprite {
        const void* runs;
        const DecodedFrame* decoded;
    };
    std::vector<Sprite> sprites = {{MarkerSprite(), DecodedMarkerSprite()}};
    for (unsigned type = 0; type < kUnitSpriteSlots; ++type) {
        ASSERT_EQ(UnitSprite(type) == nullptr, DecodedUnitSprite(type) == nullptr) << type;
        if (UnitSprite(type))
            sprites.push_back({UnitSprite(type), DecodedUnitSprite(type)});
    }
    ASSERT_GT(sprites.size(), 40u);
    unsigned owner = 0;
    for (const Sprite& s : sprites) {
        const unsigned frames = *static_cast<const uint8_t*>(s.runs);
        for (unsigned f = 0; f < frames; ++f) {
            const SpriteFrame frame = GetSpriteFrame(s.runs, f, nullptr, nullptr);
            if (frame.width == 0 || frame.height == 0)
                continue;
            SetPlayerColours(owner++ % 9);
            const int w = frame.width, h = frame.height;
            const ClipBox clips[] = {
                {0, 0, int16_t(w - 1), int16_t(h - 1), int16_t(w), int16_t(h)},
                {int16_t(w / 3), int16_t(h / 4), int16_t(w - 1), int16_t(h - 1), int16_t(w - w / 3),
                 int16_t(h - h / 4)},
            };
            for (const ClipBox& clip : clips)
                for (bool mirrored : {false, true}) {
                    Drawn plain, fast;
                    DrawBoth(frame, s.decoded[f], clip, mirrored, plain, fast);
                    ASSERT_EQ(plain.bits, fast.bits) << "frame " << f << " mirrored " << mirrored;
                }
        }
    }
}

} // namespace
