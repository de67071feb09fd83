// Tiles and minitiles into a surface, with the four flips and the guards against bad tables.
#include <gtest/gtest.h>

#include <vector>

#include "view/MapRenderer.h"

namespace {

// Minitile m's pixel (r, c) is m * 64 + r * 8 + c + 1 (mod 256), so every pixel tells where it
// came from.
struct Tables {
    std::vector<uint8_t> groups, megatiles, minitiles;
    // The view points into the vectors, so this object must outlive it and no vector may be
    // resized while it is in use. The counts are whole records: 42 bytes to a group, 32 to a
    // megatile (sixteen words), 64 to a minitile (8 x 8 pixels).
    TerrainTables View() const {
        return {groups.data(),    uint32_t(groups.size() / 42),
                megatiles.data(), uint32_t(megatiles.size() / 32),
                minitiles.data(), uint32_t(minitiles.size() / 64)};
    }
};

uint8_t Pixel(int minitile, int r, int c) {
    // The cast wraps the sum: minitile 5 at (0, 0) gives 321, stored as 65.
    return uint8_t(minitile * 64 + r * 8 + c + 1);
}

// Stores the low byte first, so 0x0801 becomes 01 08. The position counts bytes, not words, and
// both bytes must already exist in the vector.
void PutWord(std::vector<uint8_t>& v, size_t at, uint16_t w) {
    v[at] = uint8_t(w);
    v[at + 1] = uint8_t(w >> 8);
}

// Two groups; group 1 variant 2 shows megatile 1, whose minitile k is reference k * 4 + flips.
Tables MakeTables(uint16_t flips = 0) {
    Tables t;
    // Variants not set below stay zero and so name megatile 0.
    t.groups.assign(2 * 42, 0);
    // Word 2 of group 1 is what tile code 0x12 reaches: the last hex digit is the variant, the
    // digits above it the group.
    PutWord(t.groups, 42 + 2 * 2, 1);
    PutWord(t.groups, 42 + 3 * 2, 0x0801); // high bits above 0x7FF are not part of the number
    PutWord(t.groups, 42 + 4 * 2, 7);      // past the megatile table
    t.megatiles.assign(2 * 32, 0);
    // Megatile 1 starts 32 bytes in. The number sits above the two flip bits, so without flips its
    // words run 0, 4, 8 up to 60.
    for (int k = 0; k < 16; ++k)
        PutWord(t.megatiles, 32 + k * 2, uint16_t(k * 4 + flips));
    // Number 15 is the last minitile; the tests below use 16 and 99 as numbers past the end.
    t.minitiles.resize(16 * 64);
    for (int m = 0; m < 16; ++m)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                t.minitiles[size_t(m) * 64 + r * 8 + c] = Pixel(m, r, c);
    return t;
}

TEST(DrawMinitile, EachFlipCopiesTheStoredRowsAsItsBitsSay) {
    const Tables t = MakeTables();
    struct Case {
        // Bit 0 turns the rows over and bit 1 the columns, independently of each other.
        uint16_t flips;
        bool rowsReversed, columnsReversed;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const Case& c : cases) {
        std::vector<uint8_t> dest(20 * 10, 0xEE);
        // Byte 21 at a pitch of 20 is row 1, column 1, which leaves a border on every side to show
        // a stray write. The references are 20 to 23: minitile 5 with each flip value.
        CMapRenderer::DrawMinitile(t.View(), uint16_t(5 * 4 + c.flips), dest.data() + 21, 20);
        for (int r = 0; r < 10; ++r)
            for (int col = 0; col < 20; ++col) {
                const uint8_t got = dest[size_t(r) * 20 + col];
                if (r >= 1 && r < 9 && col >= 1 && col < 9) {
                    // The block covers rows 1 to 8, so row 1 reads stored row 0 when plain and
                    // stored row 7 when reversed.
                    const int sr = c.rowsReversed ? 8 - r : r - 1;
                    const int sc = c.columnsReversed ? 8 - col : col - 1;
                    ASSERT_EQ(got, Pixel(5, sr, sc))
                        << "flips " << c.flips << " at " << r << "," << col;
                } else {
                    ASSERT_EQ(got, 0xEE)
                        << "flips " << c.flips << " wrote outside at " << r << "," << col;
                }
            }
    }
}

TEST(DrawMinitile, AReferencePastTheTableDrawsColourZero) {
    const Tables t = MakeTables();
    std::vector<uint8_t> dest(8 * 8, 0xEE);
    // Reference 66 is minitile 16 with the column flip. The block must be filled with zeros, not
    // left at 0xEE.
    CMapRenderer::DrawMinitile(t.View(), uint16_t(16 * 4 + 2), dest.data(), 8);
    EXPECT_EQ(dest, std::vector<uint8_t>(64, 0));
}

TEST(DrawTile, PlacesTheSixteenMinitilesInRowOrderAtItsCell) {
    const Tables t = MakeTables();
    // Three by two cells; cell (2, 1) is the last one, x 64..95 and y 32..63.
    std::vector<uint8_t> bits(96 * 64, 0xEE);
    const Surface s{96, 64, bits.data()};
    // The word for 0x13 is 0x0801, which masked with 0x7FF is 1, so both codes must show megatile
    // 1.
    for (uint16_t code : {uint16_t(0x12), uint16_t(0x13)}) {
        CMapRenderer::DrawTile(t.View(), code, s, 2, 1);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 96; ++x) {
                const uint8_t got = bits[size_t(y) * 96 + x];
                if (x >= 64 && y >= 32) {
                    // Four minitiles to a row: pixel (72, 40) lies in block row 1, column 1, which
                    // is minitile 5.
                    const int k = (y - 32) / 8 * 4 + (x - 64) / 8;
                    ASSERT_EQ(got, Pixel(k, (y - 32) % 8, (x - 64) % 8)) << x << "," << y;
                } else {
                    ASSERT_EQ(got, 0xEE) << x << "," << y;
                }
            }
    }
}

TEST(DrawTile, CodesPastTheTablesDrawColourZero) {
    const Tables t = MakeTables();
    // group 2 is past the group table; variant 4 names megatile 7 past the megatile table
    for (uint16_t code : {uint16_t(0x22), uint16_t(0x14), uint16_t(0xFFFF)}) {
        // Filled with 0xEE anew for each code, so a tile that was skipped instead of blanked would
        // fail.
        std::vector<uint8_t> bits(32 * 32, 0xEE);
        CMapRenderer::DrawTile(t.View(), code, Surface{32, 32, bits.data()}, 0, 0);
        EXPECT_EQ(bits, std::vector<uint8_t>(32 * 32, 0)) << std::hex << code;
    }
    // one bad minitile reference blanks only its own 8 x 8 block
    Tables bad = MakeTables();
    // Word 5 of megatile 1 covers x 8..15, y 8..15 of the cell.
    PutWord(bad.megatiles, 32 + 5 * 2, 99 * 4);
    std::vector<uint8_t> bits(32 * 32, 0xEE);
    CMapRenderer::DrawTile(bad.View(), 0x12, Surface{32, 32, bits.data()}, 0, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int k = y / 8 * 4 + x / 8;
            ASSERT_EQ(bits[size_t(y) * 32 + x], k == 5 ? 0 : Pixel(k, y % 8, x % 8));
        }
}

TEST(DrawTile, ACellCutByTheSurfaceEdgeDrawsOnlyItsVisiblePart) {
    const Tables t = MakeTables();
    // Cell 1 keeps 8 of its 32 columns here and 20 of its rows, so it is cut on the right and at
    // the bottom at once.
    std::vector<uint8_t> bits(40 * 20, 0xEE);
    const Surface s{40, 20, bits.data()};
    CMapRenderer::DrawTile(t.View(), 0x12, s, 1, 0);  // x 32..63 of a 40-pixel surface
    CMapRenderer::DrawTile(t.View(), 0x12, s, -1, 0); // x -32..-1: nothing
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            // Only the first minitile column is visible, so the picture is made of minitiles 0, 4
            // and the upper four rows of 8.
            const uint8_t want =
                x >= 32 ? Pixel(y / 8 * 4 + (x - 32) / 8, y % 8, (x - 32) % 8) : 0xEE;
            ASSERT_EQ(bits[size_t(y) * 40 + x], want) << x << "," << y;
        }
}

} // namespace
