// kromedit-cli end to end, run as a separate program on the build's demo data.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameData.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A scratch folder per test; the tool runs in it with -C pointing at the demo data.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("kromedit-cli-test-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string At(const std::string& name) const { return (m_dir / name).string(); }

    // Runs the tool with the demo data unless dataDir says otherwise.
    Outcome Tool(const std::vector<std::string>& args, const std::string& input = "",
                 const char* dataDir = nullptr) const {
        std::ofstream(m_dir / "stdin.txt") << input;
        // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + string.
        std::string cmd = Quote(std::string(DemoDataFolder()) + "/kromedit-cli");
        for (const std::string& piece :
             {std::string(" -C "), Quote(dataDir ? dataDir : DemoDataFolder()),
              std::string(" --seed 7")})
            cmd += piece;
        for (const std::string& a : args) {
            cmd += ' ';
            cmd += Quote(a);
        }
        for (const std::string& piece :
             {std::string(" <"), Quote(At("stdin.txt")), std::string(" >"), Quote(At("stdout.txt")),
              std::string(" 2>"), Quote(At("stderr.txt"))})
            cmd += piece;
        const int raw = std::system(cmd.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(At("stdout.txt")),
                ReadFile(At("stderr.txt"))};
    }

    fs::path m_dir;
};

std::vector<long> Array(const std::string& json, const std::string& key) {
    std::vector<long> values;
    const size_t at = json.find("\"" + key + "\": [");
    if (at == std::string::npos)
        return values;
    std::istringstream in(json.substr(at + key.size() + 5));
    long v;
    char sep = 0;
    while (sep != ']' && in >> v) {
        values.push_back(v);
        in >> sep;
    }
    return values;
}

struct UnitJson {
    int x, y, type, owner, layer, amount, facing;
    bool selected;
};

std::vector<UnitJson> Units(const std::string& json) {
    std::vector<UnitJson> out;
    for (size_t at = json.find("{\"x\": "); at != std::string::npos;
         at = json.find("{\"x\": ", at + 1)) {
        UnitJson u{};
        char selected[6] = {};
        const int got =
            std::sscanf(json.c_str() + at,
                        "{\"x\": %d, \"y\": %d, \"type\": %d, \"owner\": %d, "
                        "\"layer\": %d, \"amount\": %d, \"facing\": %d, "
                        "\"selected\": %5[a-z]}",
                        &u.x, &u.y, &u.type, &u.owner, &u.layer, &u.amount, &u.facing, selected);
        EXPECT_EQ(got, 8) << json.substr(at, 120);
        u.selected = std::string(selected) == "true";
        out.push_back(u);
    }
    return out;
}

// Width and height from a PNG's header, or 0 x 0 when it is not one.
std::pair<int, int> PngSize(const std::string& png) {
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        png.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be = [&](size_t at) {
        return int(uint8_t(png[at])) << 24 | int(uint8_t(png[at + 1])) << 16 |
               int(uint8_t(png[at + 2])) << 8 | int(uint8_t(png[at + 3]));
    };
    return {be(16), be(20)};
}

TEST_F(Cli, WrongUsageShowsTheUsageAndExitsWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"bogus"},
        {"new"},
        {"new", "33", At("a.vv4")},
        {"new", "64"},
        {"info"},
        {"info", At("a"), At("b")},
        {"render", At("a")},
        {"render", "--oil", "--minimap", At("a"), At("b")},
        {"edit", At("a")},
        {"--seed"},
    };
    for (const auto& args : cases) {
        const Outcome r = Tool(args);
        EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
        EXPECT_NE(r.err.find("usage: kromedit-cli"), std::string::npos) << r.err;
    }
    const Outcome help = Tool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("commands:"), std::string::npos);
    for (auto [command, mentions] : {std::pair{"new", "SIZE"},
                                     {"info", "\"squares\""},
                                     {"render", "--minimap"},
                                     {"edit", "side P human|orc"}}) {
        const Outcome r = Tool({command, "--help"});
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_NE(r.out.find(mentions), std::string::npos) << command << ": " << r.out;
    }
}

TEST_F(Cli, NewMakesALightGrassMapOfEachSize) {
    for (int size : {32, 64, 96, 128}) {
        const std::string map = At("new" + std::to_string(size) + ".vv4");
        ASSERT_EQ(Tool({"new", std::to_string(size), map}).status, 0);
        const Outcome info = Tool({"info", map});
        ASSERT_EQ(info.status, 0) << info.err;
        EXPECT_NE(info.out.find("\"width\": " + std::to_string(size) +
                                ", \"height\": " + std::to_string(size)),
                  std::string::npos);
        EXPECT_EQ(Array(info.out, "sides"),
                  (std::vector<long>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
        EXPECT_TRUE(Units(info.out).empty());
        const auto tiles = Array(info.out, "tiles");
        ASSERT_EQ(tiles.size(), size_t(size * size));
        EXPECT_EQ(Array(info.out, "squares").size(), tiles.size());
        EXPECT_EQ(Array(info.out, "oil"), std::vector<long>(tiles.size(), 0));
        for (long t : tiles)
            ASSERT_EQ(t >> 4, tiles[0] >> 4) << "not all of one light-grass group";
    }
    // the same seed makes the same map
    ASSERT_EQ(Tool({"new", "32", At("again.vv4")}).status, 0);
    EXPECT_EQ(ReadFile(At("again.vv4")), ReadFile(At("new32.vv4")));
}

TEST_F(Cli, EditAppliesTheOperationsAsTheEditorDoes) {
    const std::string map = At("map.vv4"), out = At("out.vv4");
    ASSERT_EQ(Tool({"new", "32", map}).status, 0);
    const auto before = Array(Tool({"info", map}).out, "tiles");
    const std::string script = "# a lake, two units and an owner change\n"
                               "\n"
                               "paint 4 4 2\npaint 5 4 2\npaint 4 5 2\npaint 5 5 2 random\n"
                               "oil 4 4 up\noil 4 4 up\noil 5 5 up\n"
                               "place 10 10 0 2\nplace 10 10 2 3\nplace 20 20 92 5\n"
                               "place 14 14 4 1\n"
                               "select 10 10\nselect 20 20 toggle\nowner 6\n"
                               "select 14 14 toggle\nselect 14 14 toggle\n"
                               "side 3 orc\nside 8 orc\nside 8 human\n";
    const Outcome r = Tool({"edit", map, out, "--json"}, script);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto tiles = Array(r.out, "tiles");
    ASSERT_EQ(tiles.size(), before.size());
    EXPECT_NE(tiles[4 * 32 + 4], before[4 * 32 + 4]);
    EXPECT_EQ(tiles[20 * 32 + 20], before[20 * 32 + 20]);
    EXPECT_EQ(Array(r.out, "sides")[2], 1);
    EXPECT_EQ(Array(r.out, "sides")[7], 0);

    const auto units = Units(r.out);
    ASSERT_EQ(units.size(), 3u) << "the second unit at 10,10 must be refused";
    int seen = 0;
    for (const UnitJson& u : units) {
        if (u.x == 10) { // re-owned to player 6
            EXPECT_EQ(u.type, 0);
            EXPECT_EQ(u.owner, 5);
            EXPECT_TRUE(u.selected);
            ++seen;
        } else if (u.x == 20) { // the Goldmine stays neutral
            EXPECT_EQ(u.type, 92);
            EXPECT_EQ(u.owner, 15);
            EXPECT_EQ(u.amount, 30);
            EXPECT_TRUE(u.selected);
            ++seen;
        } else {
            EXPECT_EQ(u.owner, 0);
            EXPECT_FALSE(u.selected);
            ++seen;
        }
    }
    EXPECT_EQ(seen, 3);

    // oil only where the terrain takes it, in whole levels
    const auto oil = Array(r.out, "oil");
    const auto squares = Array(r.out, "squares");
    ASSERT_TRUE(squares[4 * 32 + 4] & 0x0040) << "painted water takes no oil";
    EXPECT_EQ(oil[4 * 32 + 4] | oil[4 * 32 + 5] << 8, 2 * 8191);
    EXPECT_EQ(oil[5 * 32 + 5], 0) << "oil at an odd cell";

    // the saved file holds what was printed (facings are drawn anew on reading)
    const Outcome saved = Tool({"info", out});
    ASSERT_EQ(saved.status, 0);
    EXPECT_EQ(Array(saved.out, "tiles"), tiles);
    EXPECT_EQ(Array(saved.out, "squares"), squares);
    EXPECT_EQ(Array(saved.out, "oil"), oil);
    EXPECT_EQ(Array(saved.out, "sides"), Array(r.out, "sides"));
    EXPECT_EQ(Units(saved.out).size(), 3u);
}

TEST_F(Cli, DeleteAndUndoFollowTheirCommands) {
    const std::string map = At("map.vv4");
    ASSERT_EQ(Tool({"new", "32", map}).status, 0);
    const auto before = Array(Tool({"info", map}).out, "tiles");

    // Delete without a selection is disabled: nothing changes, the map is not modified
    Outcome r = Tool({"edit", map, "-", "--json"}, "delete\nundo\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"modified\": false, \"can_undo\": false"), std::string::npos) << r.out;

    r = Tool({"edit", map, "-", "--json"}, "place 3 3 0 1\nplace 6 6 0 1\nselect 3 3\ndelete\n"
                                           "press\npaint 8 8 8\npaint 9 8 8\nundo\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto units = Units(r.out);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].x, 6);
    EXPECT_EQ(Array(r.out, "tiles"), before) << "undo did not give the tiles of the press back";
    EXPECT_NE(r.out.find("\"modified\": true, \"can_undo\": false"), std::string::npos);
    // "-" saves nothing
    for (const auto& entry : fs::directory_iterator(m_dir))
        EXPECT_TRUE(entry.path().extension() != ".vv4" || entry.path() == map) << entry.path();
}

TEST_F(Cli, ABadLineStopsTheRunWithItsNumberAndWritesNothing) {
    const std::string map = At("map.vv4"), out = At("out.vv4");
    ASSERT_EQ(Tool({"new", "32", map}).status, 0);
    const char* bad[] = {
        "paint 32 0 2", "paint -1 0 2",     "paint 1 1 11",  "paint 1 1 0", "paint 1 1 2 fancy",
        "paint 1 1",    "place 1 1 93 1",   "place 1 1 0 9", "place 1 1 0", "oil 2 2 sideways",
        "select 1",     "select 1 1 shift", "owner 0",       "owner",       "side 1 elf",
        "side 9 orc",   "undo now",         "jump 1 2",      "paint 1x 1 2"};
    for (const char* line : bad) {
        const Outcome r =
            Tool({"edit", map, out}, std::string("# comment\n\npaint 2 2 8\n") + line + "\n");
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_NE(r.err.find("line 4"), std::string::npos) << line << ": " << r.err;
        EXPECT_FALSE(fs::exists(out)) << line;
    }
}

TEST_F(Cli, AMapThatCannotBeReadGivesTheDocumentMessage) {
    std::ofstream(At("junk.vv4")) << "this is not a map file at all, not even close";
    struct Case {
        std::string file, message;
    } cases[] = {{At("missing.vv4"), "Failed to open document."},
                 {At("junk.vv4"), "Unexpected file format."}};
    for (const Case& c : cases)
        for (const auto& args :
             std::vector<std::vector<std::string>>{{"info", c.file},
                                                   {"render", c.file, At("x.png")},
                                                   {"render", "--minimap", c.file, At("x.png")},
                                                   {"edit", c.file, At("x.vv4")}}) {
            const Outcome r = Tool(args);
            EXPECT_EQ(r.status, 2) << args[0] << " " << c.file;
            EXPECT_NE(r.err.find(c.message), std::string::npos) << args[0] << ": " << r.err;
            EXPECT_FALSE(fs::exists(At("x.png")) || fs::exists(At("x.vv4")));
        }
}

TEST_F(Cli, MissingGameDataIsAFatalError) {
    fs::create_directories(m_dir / "empty");
    const Outcome r = Tool({"new", "32", At("a.vv4")}, "", At("empty").c_str());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.rfind("\nERROR:\n", 0), 0u) << r.out;
    EXPECT_FALSE(fs::exists(At("a.vv4")));
}

TEST_F(Cli, RenderWritesTheMapAndTheMiniMapAsPngs) {
    const std::string map = At("map.vv4"), edited = At("edited.vv4");
    ASSERT_EQ(Tool({"new", "32", map}).status, 0);
    std::string script;
    for (int y = 2; y < 8; ++y)
        for (int x = 2; x < 8; ++x)
            script += "paint " + std::to_string(x) + " " + std::to_string(y) + " 2\n";
    script += "oil 4 4 up\noil 4 4 up\nplace 20 20 0 1\n";
    const Outcome e = Tool({"edit", map, edited, "--json"}, script);
    ASSERT_EQ(e.status, 0) << e.err;
    const auto oil = Array(e.out, "oil");
    ASSERT_EQ(oil[4 * 32 + 4] | oil[4 * 32 + 5] << 8, 2 * 8191) << "water takes no oil";

    ASSERT_EQ(Tool({"render", edited, At("plain.png")}).status, 0);
    ASSERT_EQ(Tool({"render", edited, At("oil.png"), "--oil"}).status, 0);
    ASSERT_EQ(Tool({"render", "--minimap", edited, At("mini.png")}).status, 0);
    EXPECT_EQ(PngSize(ReadFile(At("plain.png"))), std::make_pair(1024, 1024));
    EXPECT_EQ(PngSize(ReadFile(At("oil.png"))), std::make_pair(1024, 1024));
    EXPECT_EQ(PngSize(ReadFile(At("mini.png"))), std::make_pair(32, 32));
    EXPECT_NE(ReadFile(At("plain.png")), ReadFile(At("oil.png")));
    // the unit shows in the big picture but not in the mini-map
    ASSERT_EQ(Tool({"render", "--minimap", edited, At("mini2.png")}).status, 0);
    ASSERT_EQ(Tool({"edit", edited, At("nounit.vv4")}, "select 20 20\ndelete\n").status, 0);
    ASSERT_EQ(Tool({"render", "--minimap", At("nounit.vv4"), At("mini3.png")}).status, 0);
    ASSERT_EQ(Tool({"render", At("nounit.vv4"), At("plain3.png")}).status, 0);
    EXPECT_EQ(ReadFile(At("mini3.png")), ReadFile(At("mini.png")));
    EXPECT_NE(ReadFile(At("plain3.png")), ReadFile(At("plain.png")));
}

} // namespace
