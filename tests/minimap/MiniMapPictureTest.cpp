// The mini-map picture: one pixel a cell, padded rows, flips ignored, bad codes dark.
#include <gtest/gtest.h>

#include <vector>

#include "document/KromeditDoc.h"
#include "minimap/MiniMapPicture.h"
#include "support/GameData.h"

namespace {

void PutWord(std::vector<uint8_t>& v, size_t at, uint16_t w) {
    v[at] = uint8_t(w);
    v[at + 1] = uint8_t(w >> 8);
}

// Group g variant v shows megatile g * 4 + v (for g < 3, v < 4); megatile m's top-left reference
// is minitile m with flip bits m & 3; minitile m's first pixel is 100 + m, the rest 7.
struct Tables {
    std::vector<uint8_t> groups = std::vector<uint8_t>(3 * 42, 0);
    std::vector<uint8_t> megatiles = std::vector<uint8_t>(12 * 32, 0);
    std::vector<uint8_t> minitiles = std::vector<uint8_t>(12 * 64, 7);
    Tables() {
        for (int g = 0; g < 3; ++g)
            for (int v = 0; v < 4; ++v)
                PutWord(groups, size_t(g) * 42 + size_t(v) * 2, uint16_t(g * 4 + v));
        PutWord(groups, 2 * 42 + 5 * 2, 40); // group 2 variant 5: past the megatiles
        for (int m = 0; m < 12; ++m) {
            PutWord(megatiles, size_t(m) * 32, uint16_t(m * 4 + (m & 3)));
            minitiles[size_t(m) * 64] = uint8_t(100 + m);
        }
        PutWord(megatiles, 11 * 32, 50 * 4); // megatile 11: a minitile past the table
    }
    TerrainTables View() const {
        return {groups.data(), 3, megatiles.data(), 12, minitiles.data(), 12};
    }
};

TEST(MiniMapFill, OnePixelPerCellFromTheTopLeftMinitileWithPaddedRows) {
    const Tables t;
    struct Case {
        int width, height;
    } cases[] = {{4, 2}, {5, 3}, {6, 1}, {7, 2}, {1, 1}};
    for (const Case& c : cases) {
        const size_t stride = CMiniMapPicture::RowBytes(c.width);
        ASSERT_EQ(stride % 4, 0u);
        ASSERT_LT(stride - size_t(c.width), 4u);
        std::vector<uint16_t> tiles;
        std::vector<int> want;
        for (int i = 0; i < c.width * c.height; ++i) {
            const int megatile = i % 11; // all flip combinations, in every row position
            tiles.push_back(uint16_t((megatile / 4) << 4 | (megatile % 4)));
            want.push_back(100 + megatile);
        }
        std::vector<uint8_t> bits(stride * size_t(c.height), 0xEE);
        CMiniMapPicture::Fill(t.View(), tiles.data(), c.width, c.height, bits.data());
        for (int y = 0; y < c.height; ++y)
            for (size_t x = 0; x < stride; ++x) {
                const uint8_t got = bits[size_t(y) * stride + x];
                if (x < size_t(c.width))
                    ASSERT_EQ(got, want[size_t(y * c.width) + x])
                        << c.width << ": " << x << "," << y;
                else
                    ASSERT_EQ(got, 0xEE) << "padding of a " << c.width << "-cell row written";
            }
    }
}

TEST(MiniMapFill, CodesPastTheTablesGiveColourZero) {
    const Tables t;
    // group 3 past the group table; group 2 variant 5 past the megatiles; megatile 11 (group 2
    // variant 3) names a minitile past the minitiles
    const std::vector<uint16_t> tiles = {0x30, 0x25, 0x23, 0x21};
    std::vector<uint8_t> bits(4, 0xEE);
    CMiniMapPicture::Fill(t.View(), tiles.data(), 4, 1, bits.data());
    EXPECT_EQ(bits, (std::vector<uint8_t>{0, 0, 0, 100 + 9}));
}

// Every group with a non-empty variant 0, spread over the map.
void FillWithManyGroups(CKromeditDoc& doc) {
    std::vector<uint16_t> codes;
    for (unsigned g = 1; g < doc.m_nTileGroups; ++g)
        if (doc.m_pTileGroups[g].megatiles[0] != 0)
            codes.push_back(uint16_t(g << 4));
    ASSERT_GT(codes.size(), 4u);
    for (size_t i = 0; i < doc.CellCount(); ++i)
        doc.m_pTiles[i] = codes[(i * 7) % codes.size()];
}

void ExpectPictureOf(const CKromeditDoc& doc, const CMiniMapPicture& picture) {
    ASSERT_EQ(picture.Width(), doc.m_nWidth);
    ASSERT_EQ(picture.Height(), doc.m_nHeight);
    ASSERT_EQ(picture.Stride(), CMiniMapPicture::RowBytes(doc.m_nWidth));
    for (int y = 0; y < doc.m_nHeight; ++y)
        for (int x = 0; x < doc.m_nWidth; ++x) {
            const uint16_t code = doc.m_pTiles[size_t(y * doc.m_nWidth + x)];
            const unsigned megatile = doc.m_pTileGroups[code >> 4].megatiles[code & 15] & 0x7FF;
            const unsigned reference =
                (doc.m_pMegatiles[megatile * 32] | doc.m_pMegatiles[megatile * 32 + 1] << 8) &
                0xFFFC;
            ASSERT_EQ(picture.Bits()[size_t(y) * picture.Stride() + size_t(x)],
                      doc.m_pMinitiles[reference * 16])
                << doc.m_nWidth << " x " << doc.m_nHeight << " at " << x << "," << y;
        }
}

TEST(MiniMapPicture, FollowsTheDocumentsTilesAndSize) {
    LoadDemoGameData();
    CKromeditDoc doc;
    ASSERT_TRUE(doc.NewMap(33, 3));
    CMiniMapPicture picture;
    picture.Update(doc);
    ASSERT_EQ(picture.Stride(), 36u);
    FillWithManyGroups(doc);
    picture.Update(doc);
    ExpectPictureOf(doc, picture);

    // one picture for maps one after the other: the height changes alone, then the width alone
    struct Size {
        int w, h;
    } sizes[] = {{64, 64}, {64, 8}, {64, 70}, {12, 70}, {128, 70}};
    for (const Size& size : sizes) {
        CKromeditDoc other;
        ASSERT_TRUE(other.NewMap(size.w, size.h));
        FillWithManyGroups(other);
        picture.Update(other);
        ExpectPictureOf(other, picture);
    }
}

} // namespace
