// The check in slices: the same findings as the check in one go however finely it is cut, the
// old findings kept and marked stale after a change, and a fresh check after it.
#include <gtest/gtest.h>

#include <chrono>

#include "document/KromeditDoc.h"
#include "document/MapCheckRunner.h"
#include "support/GameData.h"

namespace {

bool operator==(const MapProblem& a, const MapProblem& b) {
    return a.kind == b.kind && a.x == b.x && a.y == b.y && a.unit == b.unit &&
           a.detail == b.detail && a.detail2 == b.detail2;
}

class MapCheckRunnerTest : public ::testing::Test {
protected:
    MapCheckRunnerTest() { LoadDemoGameData(); }
};

// A 33 x 32 map (odd width: the oil words of the last column) with findings of several kinds.
void MakeFaultyMap(CKromeditDoc& doc) {
    ASSERT_TRUE(doc.NewMap(33, 32));
    doc.AddUnit(4, 4, 20, 1);          // player 2: a lone unit, no Townhall, no worker
    doc.AddUnit(4, 4, 20, 1);          // the same cell twice
    doc.AddUnit(7, 7, 26, 0);          // an Oil Tanker on grass
    doc.AddUnit(40, 3, 2, 0);          // outside the map
    doc.m_pTiles[5 * 33 + 9] = 0xFFF0; // past the tile group table
    doc.m_pOil[3 * 33 + 30] = 1;       // oil on grass
    doc.m_pOil[9 * 33 + 32] = 1;       // the last even cell of a row, which has no pair
    doc.m_sides[3] = 9;
}

TEST_F(MapCheckRunnerTest, SlicesFindWhatTheWholeCheckFinds) {
    CKromeditDoc doc;
    MakeFaultyMap(doc);
    const MapCheckReport whole = CheckMap(doc);
    ASSERT_GE(whole.problems.size(), 7u);

    CMapCheckRunner runner;
    EXPECT_TRUE(runner.IsPending());
    EXPECT_FALSE(runner.HasResult());
    while (!runner.Step(doc, std::chrono::microseconds(0))) {
    }
    EXPECT_FALSE(runner.IsPending());
    EXPECT_EQ(runner.Generation(), 1u);
    ASSERT_EQ(runner.Result().problems.size(), whole.problems.size());
    for (size_t i = 0; i < whole.problems.size(); ++i)
        EXPECT_TRUE(runner.Result().problems[i] == whole.problems[i]) << i;
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(runner.Result().players[p].units, whole.players[p].units) << p;

    // Finer shares than the check's units: a progress advanced one item at a time.
    CMapCheckProgress fine(doc);
    while (!fine.Advance(1)) {
    }
    EXPECT_EQ(fine.TakeReport().problems.size(), whole.problems.size());
}

TEST_F(MapCheckRunnerTest, AChangeMakesTheResultStaleUntilTheNextCheck) {
    CKromeditDoc doc;
    MakeFaultyMap(doc);
    CMapCheckRunner runner;
    runner.RunToEnd(doc);
    const size_t before = runner.Result().problems.size();
    EXPECT_FALSE(runner.IsStale());

    doc.m_sides[3] = 0;
    runner.Invalidate();
    EXPECT_TRUE(runner.IsStale());
    EXPECT_EQ(runner.Result().problems.size(), before) << "the old list stays readable";
    runner.RunToEnd(doc);
    EXPECT_FALSE(runner.IsStale());
    EXPECT_EQ(runner.Result().problems.size(), before - 1);
    EXPECT_EQ(runner.Generation(), 2u);
}

TEST_F(MapCheckRunnerTest, NoMapHasNoFindings) {
    CKromeditDoc doc;
    CMapCheckRunner runner;
    EXPECT_TRUE(runner.Step(doc, std::chrono::microseconds(0)));
    EXPECT_TRUE(runner.Result().Clean());
}

} // namespace
