// Placing, mirroring, lifting and clipping one frame of a unit.
#include <gtest/gtest.h>

#include <vector>

#include "document/UnitRecord.h"
#include "engine/Blitters.h"
#include "engine/Heap.h"
#include "engine/Sprites.h"
#include "engine/UnitTypeTable.h"
#include "support/GameData.h"
#include "tests/view/SyntheticSprite.h"
#include "view/MapRenderer.h"

namespace {

constexpr uint8_t kBlank = 0xF0;
constexpr int kW = 160, kH = 128;

// A 48 x 40 box with five 40 x 8 frames at x = 2 + f, y = 0: wider than a cell both ways
// from the centre, so a unit in cell 0 reaches past the surface's left and top edges.
constexpr int kBoxW = 48, kBoxH = 40, kFrameW = 40, kFrameH = 8;
const std::vector<uint8_t>& Sprite() {
    static const std::vector<uint8_t> sprite = [] {
        std::vector<FrameShape> frames;
        for (uint8_t f = 0; f < 5; ++f)
            frames.push_back({uint8_t(2 + f), 0, kFrameW, kFrameH});
        return MakeSprite(kBoxW, kBoxH, frames);
    }();
    return sprite;
}

struct Picture {
    std::vector<uint8_t> bits = std::vector<uint8_t>(kW * kH, kBlank);
    Surface surface{kW, kH, bits.data()};
    uint8_t At(int x, int y) const { return bits[size_t(y) * kW + size_t(x)]; }
};

struct Drawn {
    Picture picture;
    bool any;
};

Drawn Draw(int cellX, int cellY, uint8_t facing, unsigned frame, int originX, int originY,
           int layer) {
    LoadDemoGameData();
    static const CMapRenderer renderer;
    CKromUnit unit;
    unit.m_x = cellX;
    unit.m_y = cellY;
    unit.m_nType = 0;
    unit.m_nFacing = facing;
    Drawn d;
    const Surface* previous = CurrentSurface();
    SetCurrentSurface(&d.picture.surface);
    d.any = renderer.DrawUnit(unit, Sprite().data(), frame, originX, originY, layer);
    SetCurrentSurface(previous);
    return d;
}

const unsigned kFrameOfFacing[8] = {0, 1, 2, 3, 4, 3, 2, 1};

TEST(DrawUnit, PlacesTheFrameInTheBoxAroundTheFootprintCentre) {
    LoadDemoGameData();
    const UnitSize fp = UnitFootprint(0);
    for (uint8_t facing = 0; facing < 5; ++facing) {
        const unsigned f = kFrameOfFacing[facing];
        const Drawn d = Draw(2, 1, facing, f, 0, 0, 0);
        ASSERT_TRUE(d.any);
        const int left = 2 * 32 + fp.width * 16 - kBoxW / 2 + (2 + int(f));
        const int top = 1 * 32 + fp.height * 16 - kBoxH / 2 + 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool in = x >= left && x < left + kFrameW && y >= top && y < top + kFrameH;
                ASSERT_EQ(d.picture.At(x, y), in ? SyntheticPixel(f, y - top, x - left) : kBlank)
                    << "facing " << int(facing) << " at " << x << "," << y;
            }
    }
}

TEST(DrawUnit, MirroredFacingsReflectTheirFrameAboutTheFootprintCentre) {
    LoadDemoGameData();
    const int axis = 2 * 32 + UnitFootprint(0).width * 16; // pixel column left of the centre line
    for (uint8_t facing = 5; facing < 8; ++facing) {
        const unsigned f = kFrameOfFacing[facing];
        const Drawn plain = Draw(2, 1, uint8_t(8 - facing), f, 0, 0, 0);
        const Drawn mirrored = Draw(2, 1, facing, f, 0, 0, 0);
        ASSERT_TRUE(mirrored.any);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int rx = 2 * axis - 1 - x;
                const uint8_t want = rx >= 0 && rx < kW ? plain.picture.At(rx, y) : kBlank;
                ASSERT_EQ(mirrored.picture.At(x, y), want)
                    << "facing " << int(facing) << " at " << x << "," << y;
            }
    }
}

TEST(DrawUnit, TheUpperLayerIsDrawnSixteenPixelsHigher) {
    const Drawn ground = Draw(2, 2, 1, 1, 0, 0, 0);
    const Drawn air = Draw(2, 2, 1, 1, 0, 0, 1);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint8_t want = y + 16 < kH ? ground.picture.At(x, y + 16) : kBlank;
            ASSERT_EQ(air.picture.At(x, y), want) << x << "," << y;
        }
}

TEST(DrawUnit, AFramePastTheSurfaceEdgeIsClippedToWhatRemains) {
    // Drawn with the origin one cell up and left of cell 0 the unit lies wholly on the surface;
    // with the origin at cell 0 (in x, y or both) it must show the same picture shifted by a
    // cell, its hidden columns or rows cut off.
    struct Case {
        uint8_t facing;
        int dx, dy;
    } cases[] = {{0, 1, 0}, {6, 1, 0}, {2, 0, 1}, {7, 1, 1}, {3, 1, 1}};
    for (const Case& c : cases) {
        const unsigned f = kFrameOfFacing[c.facing];
        const Drawn whole = Draw(0, 0, c.facing, f, -1, -1, 0);
        const Drawn cut = Draw(0, 0, c.facing, f, -1 + c.dx, -1 + c.dy, 0);
        ASSERT_TRUE(cut.any);
        bool hiddenPart = false;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                if ((x < 32 * c.dx || y < 32 * c.dy) && whole.picture.At(x, y) != kBlank)
                    hiddenPart = true;
                const int sx = x + 32 * c.dx, sy = y + 32 * c.dy;
                const uint8_t want = sx < kW && sy < kH ? whole.picture.At(sx, sy) : kBlank;
                ASSERT_EQ(cut.picture.At(x, y), want)
                    << "facing " << int(c.facing) << " at " << x << "," << y;
            }
        EXPECT_TRUE(hiddenPart) << "facing " << int(c.facing) << " was not cut at all";
    }
    // wholly off any edge: nothing drawn, and it says so
    for (auto [ox, oy] : {std::pair{4, 0}, {0, 4}, {-6, 0}, {0, -5}}) {
        const Drawn off = Draw(0, 0, 0, 0, ox, oy, 0);
        EXPECT_FALSE(off.any) << ox << "," << oy;
        EXPECT_EQ(off.picture.bits, Picture().bits);
    }
}

TEST(DrawUnit, AFrameIndexPastTheLoadedFramesDrawsFrameZero) {
    const Drawn zero = Draw(2, 1, 0, 0, 0, 0, 0);
    const Drawn past = Draw(2, 1, 0, 9, 0, 0, 0);
    EXPECT_EQ(past.picture.bits, zero.picture.bits);
}

// The sprites loaded at start-up are drawn from their decoded frames, mirrored copies included:
// the same picture as the runs of the same bytes give, and the plain facing reflected.
TEST(DrawUnit, MirroredFacingsOfALoadedSpriteDrawAsTheirRunsDo) {
    LoadDemoGameData();
    static const CMapRenderer renderer;
    const auto draw = [&](const void* sprite, uint8_t facing) {
        Picture picture;
        CKromUnit unit;
        unit.m_x = 2;
        unit.m_y = 1;
        unit.m_nType = 0;
        unit.m_nFacing = facing;
        const Surface* previous = CurrentSurface();
        SetCurrentSurface(&picture.surface);
        SetPlayerColours(0);
        EXPECT_TRUE(renderer.DrawUnit(unit, sprite, kFrameOfFacing[facing], 0, 0, 0));
        SetCurrentSurface(previous);
        return picture;
    };
    const void* loaded = UnitSprite(0);
    ASSERT_TRUE(loaded && DecodedUnitSprite(0));
    // A copy of the bytes is no loaded sprite: it is drawn from its runs.
    const std::vector<uint8_t> copy(static_cast<const uint8_t*>(loaded),
                                    static_cast<const uint8_t*>(loaded) + GuardedSize(loaded));
    const int axis = 2 * 32 + UnitFootprint(0).width * 16;
    for (uint8_t facing = 5; facing < 8; ++facing) {
        const Picture decoded = draw(loaded, facing);
        EXPECT_EQ(decoded.bits, draw(copy.data(), facing).bits) << "facing " << int(facing);
        const Picture plain = draw(loaded, uint8_t(8 - facing));
        int shown = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int rx = 2 * axis - 1 - x;
                ASSERT_EQ(decoded.At(x, y), rx >= 0 && rx < kW ? plain.At(rx, y) : kBlank)
                    << "facing " << int(facing) << " at " << x << "," << y;
                shown += decoded.At(x, y) != kBlank;
            }
        EXPECT_GT(shown, 0) << "facing " << int(facing);
    }
}

} // namespace
