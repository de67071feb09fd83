// The tile chooser on tables made here: which group each kind of pattern finds, and which
// variant each rule draws.
#include <string>

#include "BrushFixture.h"
#include "engine/Random.h"
#include "interface/CommandIds.h"

namespace {

// Installs small hand-made tile tables with UseTable and checks the code FindTile returns, whose
// low four bits are the variant and whose higher bits are the group. The search cases pair a
// pattern with a group, and each runs under all three rules because the rule must not change the
// group. The variant cases use one solid group and foretell the variant by making the same draws
// from the same seed before the call. A code of 0 stands for no tile in both.
constexpr int kClean = ID_PATTERN_CLEAN;
constexpr int kFiller = ID_PATTERN_FILLER;
constexpr int kRandom = ID_PATTERN_RANDOM;

// Group 0 is a solid dark water that must never be chosen; blocks: 16 light/dark grass, 32 the
// water pair named in reverse order, 48 walls. Decoys sit where a search that ignored the blocks
// would find them first.
TestTable SearchTable() {
    TestTable t(64);
    t.Set(0, Solid(1), {1, 1, 1, 1});
    t.Set(1, Solid(2), {1});
    t.Set(2, Solid(3), {1});
    t.Set(3, Corners(4, 4, 4, 5), {1});
    t.Set(4, Solid(4), {1});
    // The same pattern as group 0, with a variant that exists, yet Solid(1) is expected to give no
    // tile: the match on group 0 ends the search before it gets here.
    t.Set(5, Solid(1), {1});
    // Holds exactly the pattern that must fail at once, so the failure comes from the pattern and
    // not from the want of a group.
    t.Set(6, {1, 2, 3, 4, 5, 6, 7, 8}, {1});
    t.CornerBlock(16, 5, 6, {1});
    t.Set(30, Corners(2, 4, 2, 4), {1});
    t.Set(31, Corners(2, 3, 2, 3), {1});
    // The arrangement left out here stands at group 52 instead, past the end of this block, so the
    // search has to run on to find it.
    t.CornerBlock(32, 3, 2, {1}, 0, {Corners(2, 2, 2, 3)});
    t.Set(46, {6, 6, 6, 6, 9, 9, 6, 6}, {1});
    t.Set(47, Corners(2, 3, 2, 4), {1});
    t.Set(48, {9, 9, 6, 6, 6, 6, 6, 6}, {1});
    t.Set(49, {6, 6, 9, 9, 6, 6, 6, 6}, {1});
    t.Set(52, Corners(2, 2, 2, 3), {1});
    return t;
}

unsigned FirstGroupFrom(const TestTable& t, unsigned from, const Pattern& p) {
    for (unsigned i = from; i < t.groups.size(); ++i)
        if (std::equal(p.begin(), p.end(), t.groups[i].edges))
            return i;
    return 0;
}

class FindTileSearch : public BrushTest {};

TEST_F(FindTileSearch, EachModeFindsItsGroupOrFails) {
    const TestTable table = SearchTable();
    UseTable(table);
    const struct {
        const char* what;
        Pattern pattern;
        unsigned group; // 0: no tile
    } cases[] = {
        {"solid: first group with that byte 0", Solid(2), 1},
        {"solid: another code", Solid(3), 2},
        {"solid: group 0 is never a result", Solid(1), 0},
        {"solid: no group starts with the code", Solid(7), 0},
        {"solid: only byte 0 is compared", Solid(4), 3},
        {"neither uniform nor agreeing fails at once", {1, 2, 3, 4, 5, 6, 7, 8}, 0},
        {"corner: block through the left edge, reversed pair", Corners(3, 2, 2, 2),
         FirstGroupFrom(table, 32, Corners(3, 2, 2, 2))},
        {"corner: block through the right edge", Corners(5, 6, 5, 5),
         FirstGroupFrom(table, 16, Corners(5, 6, 5, 5))},
        {"corner: only top and bottom differ", Corners(2, 3, 2, 3),
         FirstGroupFrom(table, 32, Corners(2, 3, 2, 3))},
        {"corner: the search runs past the end of the block", Corners(2, 2, 2, 3), 52},
        {"corner: no block for the pair", Corners(2, 4, 2, 4), 0},
        {"corner: the right edge names the block before the top edge", Corners(2, 3, 2, 4), 0},
        {"edges: first wall pattern", {9, 9, 6, 6, 6, 6, 6, 6}, 48},
        {"edges: second wall pattern", {6, 6, 9, 9, 6, 6, 6, 6}, 49},
        {"edges: only searched from the wall block on", {6, 6, 6, 6, 9, 9, 6, 6}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int rule : {kClean, kFiller, kRandom}) {
            const uint16_t code = doc->FindTile(c.pattern.data(), rule);
            EXPECT_EQ(code >> 4, c.group);
            if (c.group == 0) {
                // Shifting alone would let the codes 1 to 15 pass: 3 >> 4 is 0 too.
                EXPECT_EQ(code, 0);
            }
        }
    }
}

TEST_F(FindTileSearch, EdgesOfAGroupOutsideTheTableMatchNothing) {
    UseTable(SearchTable());
    EXPECT_EQ(EdgesOf(49 << 4 | 3), (Pattern{6, 6, 9, 9, 6, 6, 6, 6}));
    // Groups run from 0 to 63 here, so this is the first code past the table.
    EXPECT_EQ(EdgesOf(64 << 4), Pattern{});
    EXPECT_EQ(EdgesOf(0xFFFF), Pattern{});
}

// Words written as a string, '1' a variant that exists, '0' none; missing places are '0'.
std::vector<uint16_t> Words(const std::string& s) {
    std::vector<uint16_t> w(16, 0);
    for (size_t i = 0; i < s.size() && i < 16; ++i)
        w[i] = s[i] == '1' ? static_cast<uint16_t>(100 + i) : 0;
    return w;
}

class FindTileVariants : public BrushTest {};

TEST_F(FindTileVariants, EachRuleDrawsFromItsRange) {
    // Clean takes the run from variant 0 to the first empty word, 0 to 2 for 1110111. Filler takes
    // the run right after that gap, 4 to 5 for 11101101; in 1110011 place 4 is empty as well, so
    // it falls back to the clean run. Random spans 0 to the last variant that exists.
    const struct {
        const char* words;
        int rule;
        int lo, hi; // hi < lo: no tile
    } cases[] = {
        {"1110111", kClean, 0, 2},
        {"1111111111111111", kClean, 0, 15},
        {"1", kClean, 0, 0},
        {"0111", kClean, 0, -1},
        {"11101101", kFiller, 4, 5},
        {"01101", kFiller, 1, 2},
        {"1110011", kFiller, 0, 2},           // no filler run: the clean run
        {"1111111111111111", kFiller, 0, 14}, // no empty word: never variant 15
        {"1111111111111110", kFiller, 0, 14},
        {"00111", kFiller, 0, -1},
        {"1010010000000000", kRandom, 0, 5}, // draws again on the empty ones
        {"0000000000000001", kRandom, 0, 15},
        {"1111111111111111", kRandom, 0, 15},
        {"0000000000000000", kRandom, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.words) + " rule " + std::to_string(c.rule));
        TestTable table(2);
        const std::vector<uint16_t> w = Words(c.words);
        table.Set(1, Solid(6), w);
        UseTable(table);
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            if (c.hi < c.lo) {
                EXPECT_EQ(doc->FindTile(Solid(6).data(), c.rule), 0);
                continue;
            }
            SeedRandom(seed);
            int v;
            do {
                v = c.lo + NextRandom() % (c.hi - c.lo + 1);
            } while (w[v] == 0);
            // The number after the last draw. Getting it again after the call shows that FindTile
            // took as many draws as the loop above, also where the range is one wide and % 1 can
            // only give 0.
            const int next = NextRandom();
            SeedRandom(seed);
            EXPECT_EQ(doc->FindTile(Solid(6).data(), c.rule), 1 << 4 | v);
            EXPECT_EQ(NextRandom(), next) << "one draw per try, even for a single variant";
        }
    }
}

} // namespace
