// The map check on the demo data: who counts as a worker, units that share a cell of their
// layer, and tiles whose edges do not join, half an edge at a time.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/KromeditDoc.h"
#include "document/MapCheck.h"
#include "engine/Random.h"
#include "engine/UnitTypeTable.h"
#include "support/GameData.h"

namespace {

constexpr int kHumanTownhall = 74, kOrcTownhall = 75, kPeasant = 2, kPeon = 3, kGrunt = 1;
constexpr int kHumanFlyer = 40, kOrcFlyer = 41;

class MapCheckTest : public ::testing::Test {
protected:
    MapCheckTest() {
        SeedRandom(5);
        m_doc.NewMap(32, 32);
    }

    std::vector<MapProblem> Problems(MapProblemKind kind) const {
        std::vector<MapProblem> found;
        for (const MapProblem& p : CheckMap(m_doc).problems)
            if (p.kind == kind)
                found.push_back(p);
        return found;
    }

    // The documents read their tables from the data, which must be there first.
    const bool m_bData = (LoadDemoGameData(), true);
    CKromeditDoc m_doc;
};

TEST_F(MapCheckTest, PeasantsAndPeonsAreWorkersAndOtherUnitsAreNot) {
    struct Case {
        int townhall, unit;
        bool worker;
    } cases[] = {{kHumanTownhall, kPeasant, true},
                 {kOrcTownhall, kPeon, true},
                 {kOrcTownhall, kGrunt, false}};
    for (const Case& c : cases) {
        m_doc.NewMap(32, 32);
        m_doc.AddUnit(4, 4, c.townhall, 2);
        m_doc.AddUnit(10, 10, c.unit, 2);
        ASSERT_EQ(m_doc.m_units.GetSize(), 2) << c.unit;
        const MapCheckReport report = CheckMap(m_doc);
        EXPECT_TRUE(report.players[2].townhall) << c.unit;
        EXPECT_EQ(report.players[2].worker, c.worker) << c.unit;
        EXPECT_EQ(Problems(MapProblemKind::Player).size(), c.worker ? 0u : 1u) << c.unit;
    }
}

// Two air units on one cell exclude each other, as two ground units do; an air unit above a
// ground unit does not.
TEST_F(MapCheckTest, TwoAirUnitsOnOneCellAreReported) {
    m_doc.AddUnit(8, 8, kHumanFlyer, 0);
    m_doc.AddUnit(8, 8, kGrunt, 0);
    ASSERT_EQ(m_doc.m_units.GetSize(), 2);
    EXPECT_TRUE(Problems(MapProblemKind::UnitOverlap).empty());
    // The editor refuses the second flyer: it comes from a file, appended to the list.
    m_doc.m_units.InsertAt(2, std::make_unique<CKromUnit>(*m_doc.m_units[0]));
    m_doc.m_units[2]->m_nType = kOrcFlyer;
    m_doc.m_units[2]->m_nLayer = 1;
    m_doc.MarkUnit(2);
    const std::vector<MapProblem> overlaps = Problems(MapProblemKind::UnitOverlap);
    ASSERT_EQ(overlaps.size(), 2u);
    for (const MapProblem& p : overlaps)
        EXPECT_TRUE(IsAirUnitType(m_doc.m_units[p.unit]->m_nType)) << p.unit;
}

// A tile beside the map's grass whose joining edge agrees in one half and not in the other: each
// half of the right edge and of the bottom edge is compared on its own.
TEST_F(MapCheckTest, AnEdgeThatDiffersInEitherHalfIsReported) {
    const uint16_t grass = m_doc.m_pTiles[0];
    uint8_t here[8];
    m_doc.GetTileEdges(grass, here);
    struct Case {
        const char* name;
        int dx, dy;    // where the neighbour lies
        int mine[2];   // the two bytes of this cell's joining edge
        int theirs[2]; // and of the neighbour's
        int differs;   // which of the two halves differs
        int detail;
    } cases[] = {
        {"right edge, top half", 1, 0, {4, 5}, {0, 1}, 0, 0},
        {"right edge, bottom half", 1, 0, {4, 5}, {0, 1}, 1, 0},
        {"bottom edge, left half", 0, 1, {6, 7}, {2, 3}, 0, 1},
        {"bottom edge, right half", 0, 1, {6, 7}, {2, 3}, 1, 1},
    };
    for (const Case& c : cases) {
        // A group of the table whose edge differs from the grass in just that half.
        uint16_t code = 0;
        for (uint16_t g = 1; g < m_doc.m_nTileGroups && code == 0; ++g) {
            const TileGroup& group = m_doc.m_pTileGroups[g];
            const int same = 1 - c.differs;
            if (group.megatiles[0] != 0 &&
                group.edges[c.theirs[c.differs]] != here[c.mine[c.differs]] &&
                group.edges[c.theirs[same]] == here[c.mine[same]])
                code = uint16_t(g << 4);
        }
        ASSERT_NE(code, 0) << c.name << ": the demo table has no such tile";
        m_doc.NewMap(32, 32);
        ASSERT_TRUE(Problems(MapProblemKind::TileEdges).empty());
        m_doc.m_pTiles[size_t((10 + c.dy) * 32 + 10 + c.dx)] = code;
        int reported = 0;
        for (const MapProblem& p : Problems(MapProblemKind::TileEdges))
            reported += p.x == 10 && p.y == 10 && p.detail == c.detail;
        EXPECT_EQ(reported, 1) << c.name;
    }
}

} // namespace
