// Re-choosing one cell against its fixed neighbours, where the later searches decide.
#include <optional>

#include "BrushFixture.h"

namespace {

class FitTileSearches : public BrushTest {};

TEST_F(FitTileSearches, LaterSearchesShapeThePattern) {
    const struct {
        const char* what;
        Pattern own;
        std::optional<Pattern> left, up, right, down; // fixed neighbours
        std::vector<std::vector<Pattern>> blocks;     // from group 16 on, 16 groups each
        Pattern expected;
    } cases[] = {
        // Beside a wall the free edges become light grass before the second search.
        {"wall on the right",
         Solid(2),
         std::nullopt,
         std::nullopt,
         Pattern{9, 9, 6, 6, 6, 6, 6, 6},
         std::nullopt,
         {{{6, 6, 6, 6, 9, 9, 6, 6}}},
         {6, 6, 6, 6, 9, 9, 6, 6}},
        // The fourth search rebuilds the left edge from the top one before the top edge is
        // rebuilt from the left one; the other order finds the group in the second block.
        {"right and lower fixed, rebuilt in order",
         Solid(6),
         std::nullopt,
         std::nullopt,
         Pattern{1, 2, 0, 0, 0, 0, 0, 0},
         Pattern{0, 0, 4, 2, 0, 0, 0, 0},
         {{Corners(2, 1, 4, 2)}, {Corners(1, 1, 2, 2), Corners(4, 1, 4, 2)}},
         Corners(2, 1, 4, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(doc->NewMap(3, 3));
        TestTable table(16 + 16 * c.blocks.size());
        table.Set(1, c.own, {1});
        std::fill_n(doc->m_pCellMarks.get(), doc->CellCount(), 0);
        doc->m_pTiles[Index(1, 1)] = 1 << 4;
        const struct {
            const std::optional<Pattern>& edges;
            int x, y;
        } sides[] = {{c.left, 0, 1}, {c.up, 1, 0}, {c.right, 2, 1}, {c.down, 1, 2}};
        unsigned group = 2;
        for (const auto& side : sides) {
            if (!side.edges)
                continue;
            table.Set(group, *side.edges, {1});
            doc->m_pTiles[Index(side.x, side.y)] = static_cast<uint16_t>(group++ << 4);
            doc->m_pCellMarks[Index(side.x, side.y)] = 1;
        }
        for (size_t b = 0; b < c.blocks.size(); ++b)
            for (size_t i = 0; i < c.blocks[b].size(); ++i)
                table.Set(static_cast<unsigned>(16 + 16 * b + i), c.blocks[b][i], {1}, 0x0081);
        UseTable(table);
        doc->m_pSquares[Index(1, 1)] = 0x0142;

        doc->FitTile(&doc->m_pTiles[Index(1, 1)], 1, 1);

        ASSERT_NE(Tile(1, 1), 0);
        EXPECT_EQ(EdgesOf(Tile(1, 1)), c.expected);
        EXPECT_EQ(Square(1, 1), 0x0181);
    }
}

} // namespace
