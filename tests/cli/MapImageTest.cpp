// The tool's pictures are rendered in bands of cell rows, on one thread or several: they must
// match one render of the whole map, seams included, and the scaled picture must be the mean of
// the whole one.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "PngDecode.h"
#include "document/KromeditDoc.h"
#include "engine/Random.h"
#include "support/GameData.h"
#include "tools/cli/MapImage.h"
#include "view/MapRenderer.h"
#include "view/PassabilityOverlay.h"

namespace {

std::string WrittenPng(const CKromeditDoc& doc, const MapImageOptions& options) {
    FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    EXPECT_EQ(WriteMapImage(file, doc, options), 0);
    std::string bytes;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
        bytes += char(c);
    std::fclose(file);
    return bytes;
}

// A map whose height is no multiple of a band, with units and buildings standing across band
// edges, some selected so that their frames cross too, and oil.
void BuildMap(CKromeditDoc& doc) {
    SeedRandom(11);
    ASSERT_TRUE(doc.NewMap(20, 21));
    const int units[][3] = {{74, 3, 6},   {0, 10, 7},  {40, 12, 8}, {6, 1, 15},
                            {58, 16, 14}, {42, 8, 16}, {2, 18, 20}};
    for (const auto& u : units)
        doc.AddUnit(u[1], u[2], u[0], 1);
    for (int i = 0; i < doc.m_units.GetSize(); i += 2)
        doc.m_units.SetSelected(*doc.m_units[i], true);
    doc.m_pSquares[8 * 20 + 6] |= kSquareWater;
    doc.IncreaseOil(6, 8);
    doc.IncreaseOil(6, 8);
}

TEST(MapImage, BandsMatchOneRenderOfTheWholeMap) {
    LoadDemoGameData();
    CKromeditDoc doc;
    BuildMap(doc);
    const int width = doc.m_nWidth * 32, height = doc.m_nHeight * 32;
    auto whole = std::make_unique<uint8_t[]>(size_t(width) * height);
    const Surface surface{uint16_t(width), uint16_t(height), whole.get()};
    const CMapRenderer renderer;
    // One thread; two, with a band left for the second round; one a core, all bands at once.
    for (auto [oil, passability, jobs] : {std::tuple{false, false, 1},
                                          {true, false, 1},
                                          {true, true, 1},
                                          {false, false, 2},
                                          {true, true, 2},
                                          {true, false, 0},
                                          {false, true, 0}}) {
        renderer.Render(doc, surface, 0, 0, Rect(0, 0, width, height), oil);
        if (passability)
            DrawPassability(doc, surface, 0, 0, Rect(0, 0, width, height));
        MapImageOptions options;
        options.oil = oil;
        options.passability = passability;
        options.jobs = jobs;
        const Picture banded = DecodePng(WrittenPng(doc, options));
        ASSERT_EQ(banded.width, width);
        ASSERT_EQ(banded.height, height);
        int differ = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const ColorQuad& c = doc.m_colorTable[whole[size_t(y) * width + x]];
                const uint8_t* got = banded.At(x, y);
                differ += got[0] != c.red || got[1] != c.green || got[2] != c.blue;
            }
        EXPECT_EQ(differ, 0) << (oil ? "with oil" : "without oil")
                             << (passability ? ", passability" : "") << ", jobs " << jobs;

        for (int k : {2, 8}) {
            options.scale = k;
            const Picture small = DecodePng(WrittenPng(doc, options));
            ASSERT_EQ(small.width, width / k);
            ASSERT_EQ(small.height, height / k);
            int off = 0;
            for (int y = 0; y < small.height; ++y)
                for (int x = 0; x < small.width; ++x) {
                    int sum[3] = {0, 0, 0};
                    for (int dy = 0; dy < k; ++dy)
                        for (int dx = 0; dx < k; ++dx) {
                            const uint8_t* p = banded.At(x * k + dx, y * k + dy);
                            for (int c = 0; c < 3; ++c)
                                sum[c] += p[c];
                        }
                    for (int c = 0; c < 3; ++c)
                        off += small.At(x, y)[c] != (sum[c] + k * k / 2) / (k * k);
                }
            EXPECT_EQ(off, 0) << "scale " << k << ", jobs " << jobs;
        }
    }
}

} // namespace
