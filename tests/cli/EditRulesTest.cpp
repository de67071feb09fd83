// kromedit-cli's edit command against the editor's rules: the owner command on one selected
// unit, the variant range each paint rule draws from, and the brush size of paint.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "document/KromeditDoc.h"
#include "support/GameData.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class CliEditRules : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("kromedit-cli-rules-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        m_map = (m_dir / "map.vv4").string();
        ASSERT_EQ(Run("new 32 '" + m_map + "'", ""), 0);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The tool with the demo data and a fixed seed; standard output into m_out.
    int Run(const std::string& args, const std::string& input) {
        const fs::path in = m_dir / "in.txt", out = m_dir / "out.txt";
        std::ofstream(in) << input;
        const auto quoted = [](const std::string& path) { return "'" + path + "'"; };
        const std::string data = DemoDataFolder();
        const std::string cmd = quoted(data + "/kromedit-cli") + " -C " + quoted(data) +
                                " --seed 7 " + args + " <" + quoted(in.string()) + " >" +
                                quoted(out.string());
        const int raw = std::system(cmd.c_str());
        std::ifstream got(out);
        m_out.assign(std::istreambuf_iterator<char>(got), {});
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    json Edit(const std::string& script) {
        EXPECT_EQ(Run("edit --dry-run '" + m_map + "' --json", script), 0);
        return json::parse(m_out);
    }

    fs::path m_dir;
    std::string m_map, m_out;
};

struct VariantRange {
    unsigned lo, hi;
};

// The clean run goes from variant 0 up to the first gap, the filler run is the one after it (the
// clean run when there is none), random takes any variant that exists.
VariantRange RangeOf(const uint16_t words[16], const std::string& rule) {
    unsigned gap = 0;
    while (gap < 16 && words[gap] != 0)
        ++gap;
    unsigned end = gap + 1;
    while (end < 16 && words[end] != 0)
        ++end;
    if (rule == "random")
        return {0, 15};
    if (rule == "filler" && gap + 1 < end)
        return {gap + 1, end - 1};
    return {0, gap - 1};
}

TEST_F(CliEditRules, OwnerReOwnsASingleSelectedUnit) {
    const json state = Edit("place 10 10 0 2\nplace 14 14 0 3\nselect 10 10\nowner 6\n");
    ASSERT_EQ(state["units"].size(), 2u);
    for (const json& unit : state["units"])
        EXPECT_EQ(unit["owner"], unit["x"] == 10 ? 5 : 2) << unit.dump();
    EXPECT_EQ(state["modified"], true);
}

TEST_F(CliEditRules, EachPaintRuleDrawsFromItsOwnVariants) {
    LoadDemoGameData();
    const CKromeditDoc tables;
    // Cells far enough apart that no repair walk reaches another painted cell.
    std::string cells[16];
    for (int i = 0; i < 16; ++i)
        cells[i] = std::to_string(3 + 7 * (i % 4)) + " " + std::to_string(3 + 7 * (i / 4));
    for (int terrain : {2, 4, 6}) {
        for (const char* rule : {"clean", "filler", "random"}) {
            SCOPED_TRACE(testing::Message() << "terrain " << terrain << ", " << rule);
            std::string script;
            for (const std::string& cell : cells)
                script += "paint " + cell + " " + std::to_string(terrain) + " " + rule + "\n";
            const json state = Edit(script);
            bool outsideClean = false, mayLeaveClean = false;
            for (int i = 0; i < 16; ++i) {
                const int x = 3 + 7 * (i % 4), y = 3 + 7 * (i / 4);
                const unsigned code = state["tiles"][size_t(y * 32 + x)];
                ASSERT_LT(code >> 4, tables.m_nTileGroups);
                const TileGroup& group = tables.m_pTileGroups[code >> 4];
                ASSERT_EQ(group.edges[0], terrain);
                const unsigned v = code & 15;
                ASSERT_NE(group.megatiles[v], 0);
                const VariantRange range = RangeOf(group.megatiles, rule);
                EXPECT_TRUE(v >= range.lo && v <= range.hi)
                    << "cell " << x << "," << y << ": variant " << v;
                const unsigned cleanEnd = RangeOf(group.megatiles, "clean").hi;
                outsideClean = outsideClean || v > cleanEnd;
                for (unsigned u = cleanEnd + 1; u <= range.hi; ++u)
                    mayLeaveClean = mayLeaveClean || group.megatiles[u] != 0;
            }
            // Draws of a rule that reaches past the clean run do not all stay inside it.
            if (mayLeaveClean) {
                EXPECT_TRUE(outsideClean) << "16 draws, none outside the clean run";
            }
        }
    }
}

} // namespace

TEST_F(CliEditRules, PaintWithASizePaintsTheBrushAsOnePaintACell) {
    // the 3-cell brush around 10 10 is its nine cells in row order, with the same draws
    std::string oneByOne;
    for (int y = 9; y <= 11; ++y)
        for (int x = 9; x <= 11; ++x)
            oneByOne += "paint " + std::to_string(x) + " " + std::to_string(y) + " 7 random\n";
    const json expected = Edit(oneByOne);
    EXPECT_EQ(Edit("paint 10 10 7 random --size 3\n")["tiles"], expected["tiles"]);
    EXPECT_EQ(Edit("paint --size 3 10 10 7 random\n")["tiles"], expected["tiles"]);
    EXPECT_EQ(Edit("paint 10 10 7 --size 1\n")["tiles"], Edit("paint 10 10 7\n")["tiles"]);

    for (const char* bad : {"paint 1 1 7 --size 4\n", "paint 1 1 7 --size\n",
                            "paint 1 1 --size 2\n", "paint 1 1 7 clean 2 --size 2\n"}) {
        EXPECT_EQ(Run("edit --dry-run '" + m_map + "'", bad), 2) << bad;
    }
}
