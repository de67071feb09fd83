// The unit type table and the unit names after the start-up sequence.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/DataLocation.h"
#include "engine/UnitTypeTable.h"

namespace {

class UnitTypesTest : public ::testing::Test {
protected:
    // The engine's tables outlive a fixture, so they are reset on both sides of a test.
    void SetUp() override { ResetEngine(); }
    void TearDown() override { ResetEngine(); }
    TempDir m_dir;
};

TEST_F(UnitTypesTest, FootprintsBoxesAndNamesComeFromTheirArrays) {
    WriteTestGameData(m_dir, "", "x");
    ScopedChdir in(m_dir.Path());
    StartupGameData();
    // The expected values follow the test table's own pattern: type 7 is 4 wide and 2 high and is
    // named unit1, while type 4 has no name, as every fifth type from there on.
    for (unsigned t = 0; t < kUnitTypeCount; ++t) {
        EXPECT_EQ(UnitFootprint(t).width, int(t % 4 + 1)) << t;
        EXPECT_EQ(UnitFootprint(t).height, int(t % 3 + 1)) << t;
        EXPECT_EQ(UnitSelectionBox(t).width, int(t + 10)) << t;
        EXPECT_EQ(UnitSelectionBox(t).height, -int(t)) << t;
        if (t % 5 == 4) {
            EXPECT_EQ(UnitName(t), nullptr) << t;
        } else {
            EXPECT_STREQ(UnitName(t), ("unit" + std::to_string(t % 7 + 1)).c_str()) << t;
        }
    }
}

TEST_F(UnitTypesTest, BadTablesStop) {
    Bytes table = TestUnitTypeTable();
    Bytes shortTable(table.begin(), table.end() - 1);
    Bytes longTable = table;
    longTable.push_back(9);
    Bytes badName = table;
    // Number 8 comes out as 7 in the message, which carries the number less one.
    badName[3376 + 4 * 6] = 8; // one past the seven names
    struct Case {
        const char* name;
        Bytes table;
        Bytes names;
        std::string expected; // empty: start-up succeeds
    };
    // The cut names entry counts seven strings, which need 14 bytes of offsets, but has a single
    // byte after its count. Bytes beyond the arrays are accepted, bytes missing from them are not.
    const Case cases[] = {
        {"one byte short", shortTable, TestUnitNames(), FatalText("data file error")},
        {"longer than its arrays", longTable, TestUnitNames(), ""},
        {"name number past the count", badName, TestUnitNames(), FatalText("str:1 (7)")},
        {"names entry cut inside its offsets", table, Bytes{7, 0, 16},
         FatalText("data file error")},
    };
    for (const Case& c : cases) {
        ChildResult r = RunInChild([&] {
            WriteTestGameData(m_dir, "", "x");
            // Written after the standard test data, so that start-up reads this archive with the
            // case's two entries.
            packer::ArchiveBuilder b(1000);
            b.Add(1000, c.table);
            b.Add(1142, c.names, packer::Method::Lzss);
            b.WriteFile(m_dir / "data/maindat.krm");
            ScopedChdir in(m_dir.Path());
            StartupGameData();
        });
        // A case that expects no message must also end with code 0.
        EXPECT_EQ(r.exitCode, c.expected.empty() ? 0 : 1) << c.name;
        EXPECT_EQ(r.out, c.expected) << c.name;
    }
}

} // namespace
