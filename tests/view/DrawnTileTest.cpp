// Cells copied from megatiles drawn out once against DrawTile, which draws them from the
// minitiles: random tables with every flip and damaged reference, the demo map at odd surface
// sizes and origins, and megatiles changed after the first render.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "document/KromeditDoc.h"
#include "support/GameData.h"
#include "view/MapRenderer.h"

namespace {

std::vector<uint8_t> DrawnByDrawTile(const TerrainTables& tables, uint16_t code) {
    std::vector<uint8_t> bits(kCellPixelBytes, 0xAB);
    const Surface cell{kCellPixels, kCellPixels, bits.data()};
    CMapRenderer::DrawTile(tables, code, cell, 0, 0);
    return bits;
}

TEST(DrawnTiles, RandomTablesGiveDrawTilesPixelsForEveryCode) {
    struct Case {
        const char* name;
        uint32_t groups, megatiles, minitiles;
    };
    const Case cases[] = {
        {"references past the minitiles", 20, 40, 30},
        {"megatile numbers past the megatiles", 40, 12, 200},
        {"one of each", 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(c.groups * 7 + c.megatiles);
        std::vector<uint8_t> groups(c.groups * kTileGroupBytes), megatiles(c.megatiles * 32),
            minitiles(c.minitiles * 64);
        for (uint8_t& b : groups)
            b = uint8_t(rng() % 3 == 0 ? rng() : rng() % c.megatiles);
        for (size_t i = 0; i < megatiles.size(); i += 2) {
            const uint32_t reference = (rng() % (c.minitiles + 4)) << 2 | (rng() & 3);
            megatiles[i] = uint8_t(reference);
            megatiles[i + 1] = uint8_t(reference >> 8);
        }
        for (uint8_t& b : minitiles)
            b = uint8_t(rng());
        TerrainTables tables{groups.data(), c.groups,         megatiles.data(),
                             c.megatiles,   minitiles.data(), c.minitiles};
        CMegatilePixels drawn;
        TerrainTables cached = tables;
        cached.megatilePixels = drawn.For(tables);
        ASSERT_NE(cached.megatilePixels, nullptr);
        for (uint32_t code = 0; code < (c.groups + 2) * 16; ++code) {
            const uint8_t* pixels = CellPixelsOfTile(cached, uint16_t(code));
            const std::vector<uint8_t> copied =
                pixels ? std::vector<uint8_t>(pixels, pixels + kCellPixelBytes)
                       : std::vector<uint8_t>(kCellPixelBytes, 0);
            ASSERT_EQ(copied, DrawnByDrawTile(tables, uint16_t(code))) << "code " << code;
        }
    }
}

// Every code's cell through the pre-drawn pixels against DrawTile.
void ExpectDrawTilesPixels(const TerrainTables& tables, const uint8_t* megatilePixels,
                           uint32_t groups) {
    TerrainTables cached = tables;
    cached.megatilePixels = megatilePixels;
    for (uint32_t code = 0; code < (groups + 2) * 16; ++code) {
        const uint8_t* pixels = CellPixelsOfTile(cached, uint16_t(code));
        const std::vector<uint8_t> copied =
            pixels ? std::vector<uint8_t>(pixels, pixels + kCellPixelBytes)
                   : std::vector<uint8_t>(kCellPixelBytes, 0);
        ASSERT_EQ(copied, DrawnByDrawTile(tables, uint16_t(code))) << "code " << code;
    }
}

// Documents of one run hold equal tables in blocks of their own: the second takes the pixels
// the first drew, and tables that differ in one byte, or change later, get pixels of their own.
TEST(DrawnTiles, EqualTablesShareTheirPixelsAndOthersDrawTheirOwn) {
    std::mt19937 rng(99);
    constexpr uint32_t kGroups = 12, kMegatiles = 30, kMinitiles = 50;
    std::vector<uint8_t> groups(kGroups * kTileGroupBytes), megatiles(kMegatiles * 32),
        minitiles(kMinitiles * 64);
    for (uint8_t& b : groups)
        b = uint8_t(rng() % kMegatiles);
    for (size_t i = 0; i < megatiles.size(); i += 2) {
        const uint32_t reference = (rng() % kMinitiles) << 2 | (rng() & 3);
        megatiles[i] = uint8_t(reference);
        megatiles[i + 1] = uint8_t(reference >> 8);
    }
    for (uint8_t& b : minitiles)
        b = uint8_t(rng());
    // Three holders' copies of the same bytes; the third's minitiles then differ in one byte.
    std::vector<uint8_t> megatiles2 = megatiles, minitiles2 = minitiles;
    std::vector<uint8_t> megatiles3 = megatiles, minitiles3 = minitiles;
    minitiles3[64 * 7 + 5] ^= 0x5A;
    const TerrainTables first{groups.data(), kGroups,          megatiles.data(),
                              kMegatiles,    minitiles.data(), kMinitiles};
    TerrainTables second = first, third = first;
    second.megatiles = megatiles2.data();
    second.minitiles = minitiles2.data();
    third.megatiles = megatiles3.data();
    third.minitiles = minitiles3.data();

    CMegatilePixels a, b, c;
    const uint8_t* pixelsA = a.For(first);
    EXPECT_EQ(b.For(second), pixelsA);
    const uint8_t* pixelsC = c.For(third);
    EXPECT_NE(pixelsC, pixelsA);
    ExpectDrawTilesPixels(third, pixelsC, kGroups);
    // A later change of the second's megatiles draws its own; the first's stay as they were.
    megatiles2[0] ^= 3;
    const uint8_t* pixelsB = b.For(second);
    EXPECT_NE(pixelsB, pixelsA);
    ExpectDrawTilesPixels(second, pixelsB, kGroups);
    EXPECT_EQ(a.For(first), pixelsA);
    ExpectDrawTilesPixels(first, pixelsA, kGroups);
}

// Until a second document shares them, the pixels alone tell whether tables draw the same: a
// minitile that no megatile names may differ, one that is named may not, in any of its bytes.
TEST(DrawnTiles, ASecondDocumentSharesThePixelsOnlyWhenItsTablesDrawThem) {
    std::mt19937 rng(7);
    constexpr uint32_t kGroups = 6, kMegatiles = 20, kMinitiles = 40, kNamed = 30;
    std::vector<uint8_t> groups(kGroups * kTileGroupBytes), megatiles(kMegatiles * 32),
        minitiles(kMinitiles * 64);
    for (uint8_t& b : groups)
        b = uint8_t(rng() % kMegatiles);
    for (size_t i = 0; i < megatiles.size(); i += 2) {
        const uint32_t reference = (rng() % kNamed) << 2 | (rng() & 3);
        megatiles[i] = uint8_t(reference);
        megatiles[i + 1] = uint8_t(reference >> 8);
    }
    const uint32_t named = (megatiles[2 * 5] | megatiles[2 * 5 + 1] << 8) >> 2;
    struct Case {
        const char* name;
        size_t changedByte;
        bool shared;
    };
    const Case cases[] = {
        {"equal tables", 0, true},
        {"a minitile nobody names", 64 * (kNamed + 3) + 9, true},
        {"a named minitile's first byte", 64 * named, false},
        {"a named minitile's last byte", 64 * named + 63, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh minitiles each time, so that the first document draws its own.
        for (uint8_t& b : minitiles)
            b = uint8_t(rng());
        std::vector<uint8_t> firstMegatiles = megatiles, firstMinitiles = minitiles;
        std::vector<uint8_t> secondMegatiles = megatiles, secondMinitiles = minitiles;
        if (c.changedByte != 0)
            secondMinitiles[c.changedByte] ^= 0x81;
        const TerrainTables first{groups.data(),         kGroups,
                                  firstMegatiles.data(), kMegatiles,
                                  firstMinitiles.data(), kMinitiles};
        TerrainTables second = first;
        second.megatiles = secondMegatiles.data();
        second.minitiles = secondMinitiles.data();
        CMegatilePixels a, b;
        const uint8_t* pixelsA = a.For(first);
        const uint8_t* pixelsB = b.For(second);
        EXPECT_EQ(pixelsB == pixelsA, c.shared);
        ExpectDrawTilesPixels(second, pixelsB, kGroups);
        ExpectDrawTilesPixels(first, a.For(first), kGroups);
    }
}

// The pixels come from the start-up region while it has room and from the heap after that: a
// table of the most megatiles a code can name (2 MiB of pixels) never fits the region, a small
// one does while the region lasts; both draw what DrawTile draws.
TEST(DrawnTiles, PixelsFromTheRegionOrTheHeapDrawTheSame) {
    std::mt19937 rng(21);
    for (const uint32_t megatileCount : {2048u, 12u}) {
        SCOPED_TRACE(megatileCount);
        constexpr uint32_t kGroups = 200, kMinitiles = 300;
        std::vector<uint8_t> groups(kGroups * kTileGroupBytes), megatiles(megatileCount * 32),
            minitiles(kMinitiles * 64);
        for (size_t i = 0; i < groups.size(); i += 2) {
            const uint32_t megatile = rng() % megatileCount;
            groups[i] = uint8_t(megatile);
            groups[i + 1] = uint8_t(megatile >> 8);
        }
        for (size_t i = 0; i < megatiles.size(); i += 2) {
            const uint32_t reference = (rng() % (kMinitiles + 4)) << 2 | (rng() & 3);
            megatiles[i] = uint8_t(reference);
            megatiles[i + 1] = uint8_t(reference >> 8);
        }
        for (uint8_t& b : minitiles)
            b = uint8_t(rng());
        const TerrainTables tables{groups.data(), kGroups,          megatiles.data(),
                                   megatileCount, minitiles.data(), kMinitiles};
        CMegatilePixels drawn;
        ExpectDrawTilesPixels(tables, drawn.For(tables), kGroups);
    }
}

struct Picture {
    int w, h;
    std::vector<uint8_t> bits;
    Picture(int width, int height) : w(width), h(height), bits(size_t(width) * height, 0xFD) {}
    Surface View() { return {uint16_t(w), uint16_t(h), bits.data()}; }
};

// What Render leaves of the tiles, cell by cell through DrawTile.
Picture TilesByDrawTile(const CKromeditDoc& doc, int w, int h, int originX, int originY) {
    Picture p(w, h);
    const Surface s = p.View();
    for (int y = originY; y < doc.m_nHeight && (y - originY) * kCellPixels < h; ++y)
        for (int x = originX; x < doc.m_nWidth && (x - originX) * kCellPixels < w; ++x)
            CMapRenderer::DrawTile(doc.Terrain(), doc.m_pTiles[size_t(y) * doc.m_nWidth + x], s,
                                   x - originX, y - originY);
    return p;
}

Picture Rendered(const CKromeditDoc& doc, int w, int h, int originX, int originY) {
    static const CMapRenderer renderer;
    Picture p(w, h);
    renderer.Render(doc, p.View(), originX, originY, Rect(0, 0, 1 << 20, 1 << 20), false);
    return p;
}

class DrawnTilesOnTheDemoMap : public ::testing::Test {
protected:
    void SetUp() override {
        LoadDemoGameData();
        owned = std::make_unique<CKromeditDoc>();
        ASSERT_TRUE(doc().NewMap(40, 30));
        std::mt19937 rng(5);
        for (size_t i = 0; i < doc().CellCount(); ++i)
            doc().m_pTiles[i] =
                uint16_t(rng() % 9 == 0 ? rng() : rng() % (doc().m_nTileGroups * 16u));
    }
    CKromeditDoc& doc() { return *owned; }
    std::unique_ptr<CKromeditDoc> owned;
};

TEST_F(DrawnTilesOnTheDemoMap, EverySurfaceSizeAndOriginShowsWhatDrawTileDraws) {
    struct Case {
        int w, h, originX, originY;
    };
    // Whole cells, cells cut by the right and bottom edges, and a surface past the map.
    const Case cases[] = {{256, 192, 0, 0}, {100, 70, 3, 2}, {33, 31, 39, 29}, {1600, 64, 0, 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.w << " x " << c.h << " at " << c.originX << ", " << c.originY);
        EXPECT_EQ(Rendered(doc(), c.w, c.h, c.originX, c.originY).bits,
                  TilesByDrawTile(doc(), c.w, c.h, c.originX, c.originY).bits);
    }
}

// Random dirty rectangles on surfaces of odd widths (so rows start at any alignment), at random
// origins, through the wider copies and without them: the cells the rectangle touches come out
// as DrawTile draws them, and nothing else is written, past the surface's end included.
TEST_F(DrawnTilesOnTheDemoMap, RandomDirtyRectsShowWhatDrawTileDrawsBothWays) {
    static const CMapRenderer renderer;
    std::mt19937 rng(18);
    const bool wideAtStart = SetWideBlitting(true);
    for (const bool wide : {false, true}) {
        SetWideBlitting(wide);
        for (int round = 0; round < 60; ++round) {
            const int w = 1 + int(rng() % (round % 3 ? 700 : 80));
            const int h = 1 + int(rng() % 200);
            const int originX = int(rng() % 44), originY = int(rng() % 34);
            // Mostly inside the surface, so that whole cells are met, else anywhere near.
            const int inX = originX * kCellPixels, inY = originY * kCellPixels;
            const bool inside = round % 4 != 0;
            const int x0 = inside ? inX + int(rng() % unsigned(w)) : int(rng() % 1500) - 100;
            const int y0 = inside ? inY + int(rng() % unsigned(h)) : int(rng() % 1100) - 100;
            const int x1 =
                inside ? x0 + 1 + int(rng() % unsigned(inX + w - x0)) : x0 + 1 + int(rng() % 900);
            const int y1 =
                inside ? y0 + 1 + int(rng() % unsigned(inY + h - y0)) : y0 + 1 + int(rng() % 400);
            const Rect dirty(x0, y0, x1, y1);
            SCOPED_TRACE(::testing::Message() << (wide ? "wide " : "plain ") << w << " x " << h
                                              << " at " << originX << ", " << originY);
            constexpr size_t kGuard = 64;
            std::vector<uint8_t> got(size_t(w) * h + kGuard, 0xFD), want = got;
            renderer.Render(doc(), Surface{uint16_t(w), uint16_t(h), got.data()}, originX, originY,
                            dirty, false);
            const Surface expected{uint16_t(w), uint16_t(h), want.data()};
            for (int y = 0; y < doc().m_nHeight; ++y)
                for (int x = 0; x < doc().m_nWidth; ++x) {
                    const Rect cell(x * kCellPixels, y * kCellPixels, (x + 1) * kCellPixels,
                                    (y + 1) * kCellPixels);
                    if (!cell.Intersect(dirty).IsEmpty())
                        CMapRenderer::DrawTile(doc().Terrain(),
                                               doc().m_pTiles[size_t(y) * doc().m_nWidth + x],
                                               expected, x - originX, y - originY);
                }
            ASSERT_EQ(got, want);
        }
    }
    SetWideBlitting(wideAtStart);
}

TEST_F(DrawnTilesOnTheDemoMap, MegatilesChangedAfterARenderShowAtTheNext) {
    Rendered(doc(), 128, 128, 0, 0);
    // Flip the first cell's top-left minitile both ways, then point it at another minitile.
    const uint8_t* megatile = MegatileOfTile(doc().Terrain(), doc().m_pTiles[0]);
    ASSERT_NE(megatile, nullptr);
    const size_t at = size_t(megatile - doc().m_pMegatiles.get());
    for (uint8_t change : {uint8_t(3), uint8_t(4 << 2)}) {
        doc().m_pMegatiles[at] ^= change;
        EXPECT_EQ(Rendered(doc(), 128, 128, 0, 0).bits,
                  TilesByDrawTile(doc(), 128, 128, 0, 0).bits);
    }
}

} // namespace
