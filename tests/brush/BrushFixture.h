#pragma once
// Small tile tables made in the test, a document to hold them, and a view that keeps its hints.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "document/KromeditDoc.h"

using Pattern = std::array<uint8_t, 8>;

// The pattern of a corner tile: each corner's code written into both of its bytes.
constexpr Pattern Corners(uint8_t tl, uint8_t tr, uint8_t bl, uint8_t br) {
    return {tl, bl, tl, tr, tr, br, bl, br};
}
constexpr Pattern Solid(uint8_t code) {
    return Corners(code, code, code, code);
}

// A tile table built group by group; unset groups have no variants and an all-zero pattern.
struct TestTable {
    std::vector<TileGroup> groups;

    explicit TestTable(size_t count) : groups(count, TileGroup{}) {}
    void Set(unsigned index, const Pattern& edges, std::vector<uint16_t> words, uint16_t flags = 0);
    // Groups s..s+13: the 14 corner patterns that mix a and b, the first one naming the block.
    // A pattern listed in `missing` is left out (its group stays empty).
    void CornerBlock(unsigned s, uint8_t a, uint8_t b, std::vector<uint16_t> words,
                     uint16_t flags = 0, std::vector<Pattern> missing = {});
};

// Every notification a document sends.
class HintRecorder : public CViewBase {
public:
    std::vector<std::optional<Rect>> hints;
    void OnUpdate(CViewBase*, long hint, const Rect* rect) override {
        EXPECT_EQ(hint, 0);
        hints.push_back(rect ? std::optional<Rect>(*rect) : std::nullopt);
    }
};

// A document made on the demo data whose tile table can be replaced by a test table.
class BrushTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // Puts the table in place of the document's own.
    void UseTable(const TestTable& table);
    // Every cell gets the code and its group's flags; marks and undo are left alone.
    void FillMap(uint16_t code);
    uint16_t Tile(int x, int y) const { return doc->m_pTiles[Index(x, y)]; }
    uint16_t Square(int x, int y) const { return doc->m_pSquares[Index(x, y)]; }
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * doc->m_nWidth + x; }
    Pattern EdgesOf(uint16_t code) const;
    // Every pair of neighbouring cells fits edge to edge.
    ::testing::AssertionResult AllEdgesFit() const;

    std::unique_ptr<CKromeditDoc> doc;
    HintRecorder view; // declared after doc: it leaves the document before the document goes
};
