// The passability tint: the class of a cell from its square bits, and the checkerboard of the
// class's colour over exactly the pixels asked for.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/KromeditDoc.h"
#include "support/GameData.h"
#include "view/PassabilityOverlay.h"
#include "view/SurfaceDrawing.h"

namespace {

TEST(PassabilityTest, ClassFollowsTheBitsThePlacementRulesTest) {
    struct Case {
        uint16_t square;
        Passability expected;
    };
    const Case cases[] = {
        {0x0001, Passability::Land},          // open ground
        {0x0001 | 0x0100, Passability::Land}, // a unit standing there changes no terrain
        {0x0040, Passability::Sea},
        {0x0040 | 0x0080, Passability::Sea}, // deep water blocks land units only
        {0x0000, Passability::LandAndSea},
        {0x0002, Passability::AirOnly}, // coast blocks both
        {0x0001 | 0x0040, Passability::AirOnly},
        {0x0001 | 0x0080, Passability::AirOnly}, // trees, rock
        {0x0001 | 0x0800, Passability::Building},
        {0x0040 | 0x0800, Passability::Building}, // an oil rig's footprint
        {0x0200 | 0x0040, Passability::Sea},      // an air unit over water
    };
    for (const Case& c : cases)
        EXPECT_EQ(PassabilityOf(c.square), c.expected) << std::hex << c.square;
}

TEST(PassabilityTest, EveryOtherPixelOfTheAskedCellsTakesItsClassColour) {
    LoadDemoGameData();
    CKromeditDoc doc;
    ASSERT_TRUE(doc.NewMap(32, 32));
    doc.m_pSquares[0] = 0x0040;          // cell 0,0 sea
    doc.m_pSquares[1] = 0x0001 | 0x0800; // cell 1,0 a building's
    const int w = 128, h = 64;
    std::vector<uint8_t> bits(size_t(w * h), 0xFD);
    const Surface surface{uint16_t(w), uint16_t(h), bits.data()};
    // The surface starts at cell 0,0; pixels 16..80 x 0..40 are asked for.
    const Rect asked(16, 0, 80, 40);
    DrawPassability(doc, surface, 0, 0, asked);
    const auto tint = [&](Passability p) {
        const TintColour t = PassabilityColour(p);
        return NearestColour(doc.m_colorTable, t.red, t.green, t.blue);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t at = bits[size_t(y * w + x)];
            if (!asked.Contains(x, y) || (x + y) % 2 == 1) {
                ASSERT_EQ(at, 0xFD) << x << "," << y;
                continue;
            }
            const uint16_t square = doc.m_pSquares[size_t(y / 32) * 32 + size_t(x / 32)];
            ASSERT_EQ(at, tint(PassabilityOf(square))) << x << "," << y;
        }
    EXPECT_NE(tint(Passability::Sea), tint(Passability::Building));
    // Drawn again over itself it changes nothing, so overlapping redraws agree.
    const std::vector<uint8_t> once = bits;
    DrawPassability(doc, surface, 0, 0, Rect(0, 0, w, h).Intersect(asked));
    EXPECT_EQ(bits, once);
}

TEST(PassabilityTest, TheSurfaceOriginAndTheMapEdgeClip) {
    LoadDemoGameData();
    CKromeditDoc doc;
    ASSERT_TRUE(doc.NewMap(32, 32));
    std::vector<uint8_t> bits(size_t(64 * 64), 0xFD);
    const Surface surface{64, 64, bits.data()};
    // The surface shows cells 31..32 x 31..32, of which only cell 31,31 is on the map.
    DrawPassability(doc, surface, 31, 31, Rect(0, 0, 4096, 4096));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (x >= 32 || y >= 32 || (x + y) % 2)
                ASSERT_EQ(bits[size_t(y * 64 + x)], 0xFD) << x << "," << y;
            else
                ASSERT_NE(bits[size_t(y * 64 + x)], 0xFD) << x << "," << y;
}

} // namespace
