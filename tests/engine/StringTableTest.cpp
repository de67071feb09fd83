// String lookup by number, and tables whose own numbers point outside them.
#include <gtest/gtest.h>

#include <cstring>

#include "EngineTestSupport.h"
#include "engine/Heap.h"
#include "engine/StringTable.h"

namespace {

// A table in a guarded block, as LoadDataEntry gives it.
struct GuardedTable {
    // Takes its own copy sized to the bytes exactly, so a read past the last byte of a malformed
    // table leaves the block.
    explicit GuardedTable(const Bytes& bytes) : p(GuardedAlloc(uint32_t(bytes.size()))) {
        std::memcpy(p, bytes.data(), bytes.size());
    }
    ~GuardedTable() { GuardedFree(p); }
    void* p;
};

TEST(StringTableTest, NumbersAreOneBasedAndZeroIsNone) {
    // Three strings take a two-byte count and three two-byte offsets, 2 + 3 * 2 = 8 bytes, so the
    // first string starts at byte 8.
    GuardedTable t(MakeStringTable({"Peasant", "", "Town Hall"}));
    EXPECT_EQ(TableString(t.p, 0), nullptr);
    EXPECT_STREQ(TableString(t.p, 1), "Peasant");
    EXPECT_STREQ(TableString(t.p, 2), "");
    EXPECT_STREQ(TableString(t.p, 3), "Town Hall");
    // The address lies inside the table.
    EXPECT_EQ(TableString(t.p, 1), static_cast<char*>(t.p) + 8);
}

TEST(StringTableTest, BadNumbersAndBadTablesStop) {
    Bytes good = MakeStringTable({"a", "bc", "def"});
    Bytes countTooLarge = good;
    countTooLarge[0] = 200;
    Bytes offsetOutside = good;
    // The low byte of the first offset becomes the table's size, one past its last byte.
    offsetOutside[2] = uint8_t(good.size());
    Bytes unterminated = good;
    unterminated.pop_back();
    struct Case {
        const char* name;
        Bytes table;
        uint16_t number;
        std::string message;
    };
    // For a number past the count the message carries the number less one: 4 gives 3 and 105 gives
    // 104.
    const Case cases[] = {
        {"one past the count", good, 4, "str:1 (3)"},
        {"far past the count", good, 105, "str:1 (104)"},
        {"empty table", MakeStringTable({}), 1, "str:1 (0)"},
        {"table shorter than its count", Bytes{1}, 1, "data file error"},
        {"count larger than the offsets present", countTooLarge, 1, "data file error"},
        {"offset outside the table", offsetOutside, 1, "data file error"},
        {"last string without its zero", unterminated, 3, "data file error"},
    };
    for (const Case& c : cases) {
        // A bad table ends the process with code 1, so each case runs in a child and the loop goes
        // on.
        ChildResult r = RunInChild([&] {
            GuardedTable t(c.table);
            TableString(t.p, c.number);
        });
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_EQ(r.out, FatalText(c.message)) << c.name;
    }
    // The check covers the string asked for: with the third cut short, the second still reads.
    GuardedTable t(unterminated);
    EXPECT_STREQ(TableString(t.p, 2), "bc");
}

} // namespace
