#include "BrushFixture.h"

#include <algorithm>
#include <cstring>

#include "engine/Heap.h"
#include "support/GameData.h"

void TestTable::Set(unsigned index, const Pattern& edges, std::vector<uint16_t> words,
                    uint16_t flags) {
    TileGroup& g = groups.at(index);
    g = TileGroup{};
    std::copy(edges.begin(), edges.end(), g.edges);
    std::copy_n(words.begin(), std::min<size_t>(words.size(), 16), g.megatiles);
    g.flags = flags;
}

void TestTable::CornerBlock(unsigned s, uint8_t a, uint8_t b, std::vector<uint16_t> words,
                            uint16_t flags, std::vector<Pattern> missing) {
    // Mask bits: top-left, top-right, bottom-left, bottom-right take b. Mask 4 (only the
    // bottom-left) comes first so that bytes 0 and 1 of the block's first group are a, b.
    std::vector<unsigned> masks = {4};
    for (unsigned m = 1; m < 15; ++m)
        if (m != 4)
            masks.push_back(m);
    unsigned i = s;
    for (unsigned m : masks) {
        const auto code = [&](unsigned bit) { return (m & bit) ? b : a; };
        const Pattern p = Corners(code(1), code(2), code(4), code(8));
        if (std::find(missing.begin(), missing.end(), p) == missing.end())
            Set(i, p, words, flags);
        ++i;
    }
}

void BrushTest::SetUpTestSuite() {
    LoadDemoGameData();
}

void BrushTest::SetUp() {
    doc = std::make_unique<CKromeditDoc>();
    doc->AddView(&view);
}

void BrushTest::UseTable(const TestTable& table) {
    const size_t bytes = table.groups.size() * sizeof(TileGroup);
    doc->m_pTileGroups.reset(static_cast<TileGroup*>(GuardedAlloc(static_cast<uint32_t>(bytes))));
    std::memcpy(doc->m_pTileGroups.get(), table.groups.data(), bytes);
    doc->m_nTileGroups = static_cast<uint16_t>(table.groups.size());
}

void BrushTest::FillMap(uint16_t code) {
    for (size_t i = 0; i < doc->CellCount(); ++i) {
        doc->m_pTiles[i] = code;
        doc->m_pSquares[i] = doc->TileFlags(code);
    }
}

Pattern BrushTest::EdgesOf(uint16_t code) const {
    Pattern p;
    doc->GetTileEdges(code, p.data());
    return p;
}

::testing::AssertionResult BrushTest::AllEdgesFit() const {
    for (int y = 0; y < doc->m_nHeight; ++y) {
        for (int x = 0; x < doc->m_nWidth; ++x) {
            const Pattern p = EdgesOf(Tile(x, y));
            if (x + 1 < doc->m_nWidth) {
                const Pattern r = EdgesOf(Tile(x + 1, y));
                if (p[4] != r[0] || p[5] != r[1])
                    return ::testing::AssertionFailure()
                           << "cells (" << x << ", " << y << ") and its right neighbour differ";
            }
            if (y + 1 < doc->m_nHeight) {
                const Pattern d = EdgesOf(Tile(x, y + 1));
                if (p[6] != d[2] || p[7] != d[3])
                    return ::testing::AssertionFailure()
                           << "cells (" << x << ", " << y << ") and its lower neighbour differ";
            }
        }
    }
    return ::testing::AssertionSuccess();
}
