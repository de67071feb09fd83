// The repair walk on a grass map made from a table of this test: rules of the re-chosen cells and
// cells that no tile fits.
#include "BrushFixture.h"
#include "engine/Random.h"
#include "interface/CommandIds.h"

namespace {

constexpr uint16_t kLightGrass = 1 << 4;
constexpr uint16_t kDarkGrass = 2 << 4;
constexpr uint16_t kForeign = 3 << 4; // a solid of terrain code 11, which no link reaches

// Light and dark grass with their block; the transitions have a clean run of one variant and a
// filler run of two, so a rule other than Clean would show.
TestTable GrassTable(std::vector<Pattern> missing = {}) {
    TestTable t(32);
    t.Set(1, Solid(6), {1, 1, 0, 1}, 0x0001);
    t.Set(2, Solid(5), {1}, 0x0001);
    t.Set(3, Solid(11), {1}, 0x0080);
    t.CornerBlock(16, 6, 5, {1, 0, 1, 1}, 0x0001, missing);
    return t;
}

class SmallMapBrush : public BrushTest {
protected:
    void MakeMap(const TestTable& table) {
        ASSERT_TRUE(doc->NewMap(9, 9));
        UseTable(table);
        FillMap(kLightGrass);
        view.hints.clear();
    }
};

TEST_F(SmallMapBrush, RepairedCellsUseCleanWhateverThePaintedRule) {
    for (int rule : {ID_PATTERN_FILLER, ID_PATTERN_RANDOM}) {
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            MakeMap(GrassTable());
            SeedRandom(seed);
            doc->SetTile(4, 4, doc->FindTile(Solid(5).data(), rule));
            int repaired = 0;
            for (int y = 0; y < 9; ++y) {
                for (int x = 0; x < 9; ++x) {
                    if (Tile(x, y) >> 4 < 16)
                        continue;
                    ++repaired;
                    EXPECT_EQ(Tile(x, y) & 15, 0) << x << ", " << y;
                }
            }
            EXPECT_EQ(repaired, 8);
            EXPECT_TRUE(AllEdgesFit());
            EXPECT_EQ(view.hints.back(), Rect(2, 2, 7, 7));
        }
    }
}

TEST_F(SmallMapBrush, CellsThatNoTileFitsAreLeftEmptyAndStopTheWalk) {
    const struct {
        const char* what;
        std::vector<Pattern> missing;
        uint16_t painted;
        uint16_t paintedSquare; // what the painted cell's square becomes from 0x0135
    } cases[] = {
        // The left neighbour needs grass on its left half and dark grass on its right.
        {"a missing transition", {Corners(6, 5, 6, 5)}, kDarkGrass, 0x0131},
        // Code 11 is outside the next-code table; stepping toward it must leave corners alone.
        {"a terrain the table does not know", {}, kForeign, 0x01B0},
        // Painting without a tile leaves the painted cell's terrain bits too.
        {"painting no tile", {}, 0, 0x0135},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MakeMap(GrassTable(c.missing));
        doc->m_pSquares[Index(3, 4)] = 0x0135;
        doc->m_pSquares[Index(4, 4)] = 0x0135;
        doc->SetTile(4, 4, c.painted);
        EXPECT_EQ(Tile(4, 4), c.painted);
        EXPECT_EQ(Square(4, 4), c.paintedSquare);
        EXPECT_EQ(Tile(3, 4), 0);
        EXPECT_EQ(Square(3, 4), 0x0135);
        EXPECT_EQ(Tile(2, 4), kLightGrass) << "the walk does not pass an empty cell";
        ASSERT_EQ(view.hints.size(), 1u);
        EXPECT_TRUE(doc->IsModified());
    }
}

} // namespace
