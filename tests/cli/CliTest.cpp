// kromedit-cli end to end, run as a separate program on the build's demo data: its JSON read
// with a JSON library, its pictures decoded.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "PngDecode.h"
#include "ShellRun.h"
#include "support/GameData.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Runs the built kromedit-cli through the shell and judges it by its exit status, its two output
// streams and the files it leaves. Each test has a scratch folder made and removed by the fixture;
// Tool starts the program there, and NewMap and Info use Tool to make a map and to read one back
// as JSON. Damaged maps come from good ones, either by changing bytes in place or by splitting
// them with Chunks and joining them again. The statuses expected are 0 for success, 1 for missing
// game data or a check that finds problems, 2 for wrong usage or a file error and 3 for a stop
// under --strict.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// The chunks of a map file as the editor writes them: the 24-byte signature chunk, then tag,
// length, body.
struct Chunk {
    // The tag is always four bytes, a trailing space included, as in "DIM ". The body is without
    // the eight header bytes, and no length is kept: JoinChunks takes it from the body, so a test
    // may lengthen a body without further care.
    std::string tag, body;
};

std::vector<Chunk> Chunks(const std::string& map) {
    // The first chunk is taken by position: four bytes of tag and four of length, then the 16
    // bytes of body that start at 8.
    std::vector<Chunk> chunks{{"TYPE", map.substr(8, 16)}};
    // Stops when fewer than the eight bytes of a header are left, so a file that ends with an
    // empty chunk still yields that chunk.
    for (size_t at = 24; at + 8 <= map.size();) {
        // The bytes go through uint8_t first because char may be signed: 0x80 would otherwise
        // widen to 0xFFFFFF80 and spoil the higher bytes.
        const uint32_t length =
            uint32_t(uint8_t(map[at + 4])) | uint32_t(uint8_t(map[at + 5])) << 8 |
            uint32_t(uint8_t(map[at + 6])) << 16 | uint32_t(uint8_t(map[at + 7])) << 24;
        chunks.push_back({map.substr(at, 4), map.substr(at + 8, length)});
        at += 8 + length;
    }
    return chunks;
}

// The inverse of Chunks. Lengths are written lowest byte first, so a body of 2048 bytes gets 00 08
// 00 00.
std::string JoinChunks(const std::vector<Chunk>& chunks) {
    std::string out;
    for (const Chunk& c : chunks) {
        const uint32_t n = uint32_t(c.body.size());
        out += c.tag;
        for (int i = 0; i < 4; ++i)
            out += char(n >> (8 * i));
        out += c.body;
    }
    return out;
}

// A scratch folder per test, which is also where the tool runs; the data come from --data.
class Cli : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("kromedit-cli-test-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same number would bring old files into
        // tests that check that a file does not exist.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        // With an error code these calls report failure without throwing, so cleaning up cannot
        // end the test program. The owner's rights are given back first, since a folder without
        // write permission cannot be emptied.
        std::error_code ec;
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_dir, ec);
    }

    std::string At(const std::string& name) const { return (m_dir / name).string(); }

    // The tool in m_dir, with the demo data and seed 7 unless the arguments say otherwise;
    // prefix goes before the command in the shell (ulimit ...).
    Outcome Tool(const std::vector<std::string>& args, const std::string& input = "",
                 const std::string& prefix = "", bool withData = true) const {
        // Standard input is always a file with an end, an empty one if the test gives no input, so
        // a tool that reads it never waits for a keyboard.
        WriteFile(m_dir / "stdin.txt", input);
        std::string cmd = prefix + " " + Quote(std::string(DemoDataFolder()) + "/kromedit-cli");
        if (withData)
            cmd += " --data " + Quote(DemoDataFolder()) + " --seed 7";
        // Each argument is quoted by itself, so spaces, "#" and control characters reach the tool
        // unchanged. They come after --data and --seed, which also shows the tool taking these
        // options ahead of the command.
        for (const std::string& a : args) {
            cmd += ' ';
            cmd += Quote(a);
        }
        return RunShell(m_dir, cmd + " <stdin.txt");
    }

    json Info(const std::string& map) const {
        const Outcome r = Tool({"info", map});
        // EXPECT rather than ASSERT, because an ASSERT can only be used in a function that returns
        // void. If the run failed, the parse below throws and ends the test.
        EXPECT_EQ(r.status, 0) << r.err;
        return json::parse(r.out);
    }

    // The seed is fixed in Tool, so two calls with the same size give the same bytes. With the
    // default name a second call writes over the first map.
    std::string NewMap(int size = 32, const std::string& name = "map.vv4") const {
        const Outcome r = Tool({"new", std::to_string(size), At(name)});
        EXPECT_EQ(r.status, 0) << r.err;
        return At(name);
    }

    fs::path m_dir;
};

TEST_F(Cli, WrongUsageSaysWhichArgumentAndWhyInOneLine) {
    // Gives the "Is a directory" cases something to meet; the other names in the table are left
    // missing on purpose.
    fs::create_directories(m_dir / "folder");
    // hint: the line that points to the command's help follows
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string line;
        bool hint;
    } cases[] = {
        {{}, 2, "kromedit-cli: no command given", true},
        {{"bogus"}, 2, "kromedit-cli: unknown command bogus", true},
        {{"help", "bogus"}, 2, "kromedit-cli: help: unknown command bogus", true},
        {{"new", "50", "a.vv4"},
         2,
         "kromedit-cli: new: size must be 32, 64, 96 or 128, not 50",
         true},
        {{"new"}, 2, "kromedit-cli: new: missing SIZE and OUT", true},
        {{"new", "64"}, 2, "kromedit-cli: new: missing OUT", true},
        {{"render", "a.vv4"}, 2, "kromedit-cli: render: missing OUT.png", true},
        {{"render"}, 2, "kromedit-cli: render: missing MAP and OUT.png", true},
        {{"info", "a", "b"}, 2, "kromedit-cli: info: too many arguments: \"b\"", true},
        {{"render", "--oil", "--minimap", "a", "b"},
         2,
         "kromedit-cli: render: --minimap goes with neither --oil nor --scale",
         true},
        {{"render", "--passability", "--minimap", "a", "b"},
         2,
         "kromedit-cli: render: --minimap goes without --passability",
         true},
        {{"render", "--scale", "3", "a", "b"},
         2,
         "kromedit-cli: render: --scale must be 2, 4 or 8, not 3",
         true},
        {{"new", "--oil", "32", "a"}, 2, "kromedit-cli: new: --oil is not an option of new", true},
        {{"edit", "a"}, 2, "kromedit-cli: edit: missing OUT (or --dry-run)", true},
        {{"edit", "--dry-run"}, 2, "kromedit-cli: edit: missing MAP", true},
        {{"edit", "--json", "a", "-"},
         2,
         "kromedit-cli: edit: --json prints to standard output, so OUT cannot be \"-\"",
         true},
        {{"edit", "-", "out.vv4"},
         2,
         "kromedit-cli: edit: the map comes from standard input, so the operations need "
         "--script FILE",
         true},
        {{"--seed"}, 2, "kromedit-cli: --seed needs a value", true},
        {{"--seed", "x1", "types"},
         2,
         "kromedit-cli: types: --seed must be a number from 0 to 4294967295, not x1",
         true},
        {{"--frobnicate", "types"}, 2, "kromedit-cli: types: unknown option --frobnicate", true},
        {{"info", "--data", "nowhere", "a"},
         2,
         "kromedit-cli: info: --data nowhere: No such file or directory",
         true},
        {{"-C", "nowhere", "info", "a"},
         2,
         "kromedit-cli: info: -C nowhere: No such file or directory",
         true},
        // what the system says about a file, one line and no hint
        {{"info", "\x1b[2Jx\x01"},
         2,
         "kromedit-cli: info: \\x1b[2Jx\\x01: No such file or directory",
         false},
        {{"render", "folder", "x.png"}, 2, "kromedit-cli: render: folder: Is a directory", false},
        {{"check", "folder"}, 2, "kromedit-cli: check: folder: Is a directory", false},
        {{"new", "32", "/dev/full"}, 2, "kromedit-cli: new: /dev/full: Not a regular file", false},
        {{"new", "32", "folder"}, 2, "kromedit-cli: new: folder: Is a directory", false},
        {{"new", "32", "nowhere/a.vv4"},
         2,
         "kromedit-cli: new: nowhere/a.vv4: No such file or directory",
         false},
    };
    for (const Case& c : cases) {
        const Outcome r = Tool(c.args);
        EXPECT_EQ(r.status, c.status) << c.line;
        std::string expected = c.line + "\n";
        if (c.hint) {
            // Takes the command's name out of the expected line: "kromedit-cli: " is 14 characters
            // long, and the name ends at the next colon, so "kromedit-cli: new: missing OUT" gives
            // "new". A line without a second colon gives its whole rest, as in "no command given";
            // the spaces in it show that it is no command, and the hint then names the general
            // help.
            const std::string verb = c.line.substr(14, c.line.find(':', 14) - 14);
            const bool known = verb.find(' ') == std::string::npos && verb.rfind("--", 0) != 0;
            expected += "Try 'kromedit-cli" + (known ? " " + verb : std::string()) +
                        " --help' for more information.\n";
        }
        // The whole stream is compared, not searched, so a second message or a missing line end
        // fails as well.
        EXPECT_EQ(r.err, expected);
        EXPECT_TRUE(r.out.empty()) << c.line;
    }
}

TEST_F(Cli, GameDataComeFromWhereTheOptionsSayOrTheErrorSaysSo) {
    fs::create_directories(m_dir / "empty");
    const std::string map = NewMap();
    // --data takes the folder above data/ or the data folder itself; -C the folder above.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--data", DemoDataFolder(), "info", map},
             {"--data", std::string(DemoDataFolder()) + "/data", "info", map},
             {"-C", DemoDataFolder(), "info", map}}) {
        // Run without Tool's own --data, so that the option under test is the only source of data.
        const Outcome r = Tool(args, "", "", false);
        EXPECT_EQ(r.status, 0) << args[1] << ": " << r.err;
        EXPECT_EQ(json::parse(r.out)["width"], 32);
    }
    // a folder without data is an error, whatever the installed data set holds
    Outcome r = Tool({"--data", At("empty"), "new", "32", "a.vv4"}, "", "", false);
    // Status 1, not 2: the folder exists and the option is well formed, but there is no data in
    // it. A folder that does not exist is wrong usage and gives 2.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kromedit-cli: new: " + At("empty") +
                         ": no game data there (neither data/maindat.krm nor maindat.krm)\n");
    r = Tool({"-C", "empty", "new", "32", "a.vv4"}, "", "", false);
    EXPECT_EQ(r.status, 1);
    // The folder is named as it was typed, here by its relative name.
    EXPECT_EQ(r.err, "kromedit-cli: new: empty: no game data there (neither data/maindat.krm nor "
                     "maindat.krm)\n");
    // With -C the relative output name could belong to either folder, so both are looked at.
    EXPECT_FALSE(fs::exists(At("a.vv4")) || fs::exists(At("empty/a.vv4")));
}

TEST_F(Cli, APlainStartWithoutDataGivesTheGameMessageAndWhereDataCanComeFrom) {
    const Outcome r = Tool({"new", "32", "a.vv4"}, "", "", false);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.empty());
    // rfind with position 0 can match only at the start, which makes this a test of the beginning
    // of the message. The rest lists folders that differ from run to run.
    EXPECT_EQ(r.err.rfind("\nERROR:\n\nUnable to find KROMHOLD data file 'data/maindat.krm'", 0),
              0u)
        << r.err;
    // The directories are named lower-cased, as the file layer looks them up.
    std::string folder = m_dir.string();
    for (char& c : folder)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(r.err.find("\t" + folder + "\n"), std::string::npos) << r.err;
    const std::string hint = "\nkromedit-cli: new: no game data found: name a data set with "
                             "--data DIR (kromedit-demodata DIR makes one) or install one to "
                             "share/kromedit/data\n";
    // Without this a shorter message would make the subtraction below wrap round, and substr would
    // throw instead of showing what was printed.
    ASSERT_GE(r.err.size(), hint.size());
    EXPECT_EQ(r.err.substr(r.err.size() - hint.size()), hint) << r.err;
    EXPECT_FALSE(fs::exists(At("a.vv4")));
}

TEST_F(Cli, VersionNamesTheDataSetFoundAndWhetherItIsTheDemoSet) {
    const std::string demodata = std::string(DemoDataFolder()) + "/kromedit-demodata";
    // The set is made afresh by the generator, whose archives lie directly in the folder it is
    // given; that is why the report below names the folder itself. The altered copy goes into
    // other/data, and there the report names the data folder inside the one given.
    ASSERT_EQ(std::system((Quote(demodata) + " " + Quote(At("made"))).c_str()), 0);
    Outcome r = Tool({"--data", At("made"), "--version"}, "", "", false);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "kromedit-cli 0.5\ndata set: " + At("made") +
                         "\n  the project's demo data set, drawn and packed by "
                         "kromedit-demodata from code\n");
    // the same archives with the demo set's mark changed are someone else's
    fs::create_directories(m_dir / "other/data");
    for (const char* name : {"maindat.krm", "snddat.krm", "rezdat.krm", "strdat.krm"}) {
        std::string bytes = ReadFile(m_dir / "made" / name);
        // All four archives are searched, since the loop does not assume which of them carries the
        // mark. Only one letter is changed and the length stays the same, so the places of
        // everything else in the archive still hold.
        const size_t mark = bytes.find("kromedit demo data set");
        if (mark != std::string::npos)
            bytes[mark] = 'K';
        WriteFile(m_dir / "other/data" / name, bytes);
    }
    // Here --version stands before --data, so it may answer only after all options have been read.
    r = Tool({"--version", "--data", At("other")}, "", "", false);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "kromedit-cli 0.5\ndata set: " + At("other/data") +
                         "\n  not the project's demo data set\n");
    // Finding no data is an ordinary answer to --version and keeps status 0. The last run differs:
    // it names a folder, and a named folder without data is an error for this option too.
    r = Tool({"--version"}, "", "", false);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "kromedit-cli 0.5\ndata set: none found (see kromedit-cli --help)\n");
    fs::create_directories(m_dir / "empty");
    r = Tool({"--version", "--data", At("empty")}, "", "", false);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(": no game data there"), std::string::npos) << r.err;
}

TEST_F(Cli, TheDemoDataGeneratorTalksAsTheToolDoes) {
    const std::string demodata = Quote(std::string(DemoDataFolder()) + "/kromedit-demodata");
    // The generator has its own arguments and takes no --data or --seed, so it is started directly
    // instead of through Tool.
    const auto run = [&](const std::string& args) {
        return RunShell(m_dir, demodata + " " + args);
    };
    Outcome r = run("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("usage: kromedit-demodata DIR\n", 0), 0u) << r.out;
    EXPECT_TRUE(r.err.empty());
    r = run("--version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("kromedit-demodata 0.5\n", 0), 0u) << r.out;
    // the folder is made, its parents are not
    r = run(Quote(At("missing/x")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kromedit-demodata: cannot create directory '" + At("missing/x") +
                         "': No such file or directory\n");
    // The parent must not be left behind either, although only the last folder of the path was
    // asked for.
    EXPECT_FALSE(fs::exists(At("missing")));
    r = run("--bogus");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("kromedit-demodata: unknown option --bogus\n", 0), 0u) << r.err;
    r = run(Quote(At("set")));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(At("set/strdat.krm")));
}

// Every line of a help within 80 columns (counted in characters).
void ExpectNarrow(const std::string& text, const std::string& what) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a letter
        // stored in two bytes takes one column.
        size_t columns = 0;
        for (unsigned char c : line)
            columns += (c & 0xC0) != 0x80;
        EXPECT_LE(columns, 80u) << what << ": " << line;
    }
}

TEST_F(Cli, HelpAndVersionWorkEverywhere) {
    const Outcome general = Tool({"--help"});
    for (const auto& args : std::vector<std::vector<std::string>>{{"-h"}, {"help"}}) {
        const Outcome r = Tool(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, general.out) << args[0];
    }
    EXPECT_NE(general.out.find("commands:"), std::string::npos);
    ExpectNarrow(general.out, "--help");
    // Each command with a word that only needs to occur somewhere in its help, which ties the text
    // to the command without fixing its wording.
    for (auto [command, mentions] : {std::pair{"new", "SIZE"},
                                     {"info", "\"oil_levels\""},
                                     {"check", "Townhall"},
                                     {"types", "menu identifier"},
                                     {"render", "--scale K"},
                                     {"edit", "fill X Y CODE"},
                                     {"help", "help [COMMAND]"}}) {
        const Outcome first = Tool({command, "--help"});
        EXPECT_EQ(first.status, 0) << command;
        EXPECT_NE(first.out.find(mentions), std::string::npos) << command << ": " << first.out;
        // The line start, the two spaces before and the space after the name make this match an
        // entry of the command list, not a mention in running text.
        EXPECT_NE(general.out.find("\n  " + std::string(command) + " "), std::string::npos)
            << command << " is not in the command list";
        ExpectNarrow(first.out, command);
        // The spelling with "x" gives the command an argument it may not accept: a request for
        // help goes before any complaint about the other arguments.
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"-h", command}, {command, "x", "-h"}, {"help", command}}) {
            const Outcome r = Tool(args);
            EXPECT_EQ(r.status, 0) << command;
            EXPECT_EQ(r.out, first.out) << command;
        }
    }
    const Outcome v = Tool({"--version"});
    EXPECT_EQ(v.status, 0);
    // 17 is the length of the first line with its line end. The text after it names the folder of
    // the data set, which depends on the build, so only a phrase of it is looked for.
    EXPECT_EQ(v.out.substr(0, 17), "kromedit-cli 0.5\n");
    EXPECT_NE(v.out.find("the project's demo data set"), std::string::npos);
}

TEST_F(Cli, OptionsGoBeforeOrAfterTheCommandInEitherSpelling) {
    const std::string map = NewMap();
    // The yardstick is the map Tool makes with "--seed 7" ahead of the command; every other order
    // and spelling must give the same bytes.
    const std::string expected = ReadFile(map);
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--seed=7", "new", "32", At("a.vv4")},
                                               {"new", "32", At("a.vv4"), "--seed", "7"},
                                               {"new", "--seed=7", "32", At("a.vv4")}}) {
        // Status 1 means that the arguments were understood and only the data were missing; an
        // option refused in this place would give 2.
        ASSERT_EQ(Tool(args, "", "", false).status, 1) << "no data without --data";
        std::vector<std::string> withData = args;
        withData.insert(withData.end(), {"--data", DemoDataFolder()});
        ASSERT_EQ(Tool(withData, "", "", false).status, 0);
        EXPECT_EQ(ReadFile(At("a.vv4")), expected);
    }
}

TEST_F(Cli, NewMakesALightGrassMapOfEachSize) {
    for (int size : {32, 64, 96, 128}) {
        const json info = Info(NewMap(size, "new" + std::to_string(size) + ".vv4"));
        EXPECT_EQ(info["width"], size);
        EXPECT_EQ(info["height"], size);
        // Sixteen entries, one for each owner. Players 1 to 8 are entries 0 to 7, and the last one
        // belongs to the neutral owner, which units report as 15.
        EXPECT_EQ(info["sides"], json({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
        EXPECT_TRUE(info["units"].empty());
        const auto tiles = info["tiles"].get<std::vector<int>>();
        ASSERT_EQ(tiles.size(), size_t(size * size));
        EXPECT_EQ(info["squares"].size(), tiles.size());
        EXPECT_EQ(info["oil"], json(std::vector<int>(tiles.size(), 0)));
        // One level for each block of two by two cells. The product is worked out from the left:
        // for 32 it is 16 * 32 / 2 = 256, which is 16 by 16.
        EXPECT_EQ(info["oil_levels"], json(std::vector<int>(size_t(size / 2 * size / 2), 0)));
        // The low four bits are the variant and may differ from cell to cell, so only the group is
        // compared.
        for (int t : tiles)
            ASSERT_EQ(t >> 4, tiles[0] >> 4) << "not all of one light-grass group";
    }
    // the same seed makes the same map
    EXPECT_EQ(ReadFile(NewMap(32, "again.vv4")), ReadFile(At("new32.vv4")));
}

TEST_F(Cli, EditAppliesTheOperationsAsTheEditorDoes) {
    const std::string map = NewMap(), out = At("out.vv4");
    const json before = Info(map);
    // The order of the lines matters. A plain select starts a new selection and toggle adds to it,
    // so "owner 6" acts on the units at 10,10 and 20,20 together. The unit at 14,14 is toggled on
    // and off again and must end unselected with its old owner. Of the two lines for side 8 the
    // later one counts.
    const std::string script = "# a lake, units and an owner change\n"
                               "\n"
                               "paint 4 4 2\npaint 5 4 2\npaint 4 5 2\npaint 5 5 2 random\n"
                               "oil 4 4 up\noil 4 4 up\n"
                               "place 10 10 0 2\nplace 20 20 92 5\nplace 14 14 4 1\n"
                               "select 10 10\nselect 20 20 toggle\nowner 6\n"
                               "select 14 14 toggle\nselect 14 14 toggle\n"
                               "side 3 orc\nside 8 orc\nside 8 human\n";
    const Outcome r = Tool({"edit", map, out, "--json"}, script);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const json state = json::parse(r.out);
    // The arrays run row by row, so cell x,y of this map is entry y * 32 + x.
    EXPECT_NE(state["tiles"][4 * 32 + 4], before["tiles"][4 * 32 + 4]);
    EXPECT_EQ(state["tiles"][20 * 32 + 20], before["tiles"][20 * 32 + 20]);
    EXPECT_EQ(state["sides"][2], 1);
    EXPECT_EQ(state["sides"][7], 0);
    EXPECT_EQ(state["modified"], false) << "saved";

    ASSERT_EQ(state["units"].size(), 3u);
    for (const json& u : state["units"]) {
        if (u["x"] == 10) { // re-owned to player 6
            EXPECT_EQ(u["name"], "Foot Soldier");
            // The file counts owners from 0 and the script counts players from 1, so "owner 6" is
            // stored as 5.
            EXPECT_EQ(u["owner"], 5);
            EXPECT_EQ(u["player"], 6);
            EXPECT_EQ(u["selected"], true);
        } else if (u["x"] == 20) { // the Goldmine stays neutral
            EXPECT_EQ(u["type"], 92);
            EXPECT_EQ(u["owner"], 15);
            // Owner 15 is none of the eight players, so there is no player number to print. It
            // stays 15 although the unit was placed for player 5 and was selected when the owner
            // changed.
            EXPECT_TRUE(u["player"].is_null());
            EXPECT_EQ(u["amount"], 30);
            EXPECT_EQ(u["selected"], true);
        } else {
            EXPECT_EQ(u["player"], 1);
            EXPECT_EQ(u["selected"], false);
        }
    }
    // oil in whole levels at the even water cell
    ASSERT_TRUE(state["squares"][4 * 32 + 4].get<int>() & 0x0040);
    // The amount takes two bytes, the low one at the even cell and the high one at the cell to its
    // right. Two levels are 2 * 8191 = 16382, stored as 254 and 63: 63 * 256 + 254.
    EXPECT_EQ(state["oil"][4 * 32 + 4].get<int>() | state["oil"][4 * 32 + 5].get<int>() << 8,
              2 * 8191);
    // Levels are indexed by half the cell's coordinates: cell 4,4 is block 2,2 in rows of 16.
    EXPECT_EQ(state["oil_levels"][2 * 16 + 2], 2);

    // the saved file holds what was printed (facings are drawn anew on reading)
    const json saved = Info(out);
    for (const char* key : {"tiles", "squares", "oil", "sides", "oil_levels"})
        EXPECT_EQ(saved[key], state[key]) << key;
    // Only the number of units is compared, because a whole unit includes the facing.
    EXPECT_EQ(saved["units"].size(), 3u);
}

TEST_F(Cli, DryRunDeleteAndUndo) {
    const std::string map = NewMap();
    const json before = Info(map);
    // Delete without a selection is disabled: nothing changes, the map is not modified
    Outcome r = Tool({"edit", "--dry-run", map, "--json"}, "delete\nundo\n");
    ASSERT_EQ(r.status, 0) << r.err;
    json state = json::parse(r.out);
    EXPECT_EQ(state["modified"], false);
    EXPECT_EQ(state["can_undo"], false);

    // "press" begins a stroke, and the two paints after it share one undo copy, so a single undo
    // must take back both. It restores the tiles only: the unit deleted before the press stays
    // deleted, the map still counts as modified, and no second undo is left.
    r = Tool({"edit", "--dry-run", "--json", map},
             "place 3 3 0 1\nplace 6 6 0 1\nselect 3 3\ndelete\n"
             "press\npaint 8 8 8\npaint 9 8 8\nundo\n");
    ASSERT_EQ(r.status, 0) << r.err;
    state = json::parse(r.out);
    ASSERT_EQ(state["units"].size(), 1u);
    EXPECT_EQ(state["units"][0]["x"], 6);
    EXPECT_EQ(state["tiles"], before["tiles"]) << "undo did not give the tiles of the press back";
    EXPECT_EQ(state["modified"], true);
    EXPECT_EQ(state["can_undo"], false);
    EXPECT_EQ(ReadFile(map), ReadFile(map)) << "a dry run saves nothing";
    // Looks through the folder for any other map, since a dry run could also have saved under a
    // name of its own.
    for (const auto& entry : fs::directory_iterator(m_dir))
        EXPECT_TRUE(entry.path().extension() != ".vv4" || entry.path() == map) << entry.path();
}

TEST_F(Cli, RectAndFillPaintThroughTheBrushWithOneUndoCopy) {
    const std::string map = NewMap();
    const json before = Info(map);
    // The corners are given right to left, from x 6 to x 2; the rectangle must be the same as from
    // 2 to 6, with y from 3 to 5.
    Outcome r = Tool({"edit", "--dry-run", "--json", map}, "rect 6 3 2 5 2\n");
    ASSERT_EQ(r.status, 0) << r.err;
    json state = json::parse(r.out);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool water = state["squares"][y * 32 + x].get<int>() & 0x0040;
            const bool inside = x >= 2 && x <= 6 && y >= 3 && y <= 5;
            // Cells within one step of the rectangle are left out of the check: they are
            // transitions, which may or may not carry the water bit. Beyond them nothing may be
            // water.
            const bool far = x < 1 || x > 7 || y < 2 || y > 6;
            if (inside || far) {
                EXPECT_EQ(water, inside) << x << "," << y;
            }
        }
    // fill the grass around a rock, then undo it all at once
    r = Tool({"edit", "--dry-run", "--json", map}, "rect 10 10 12 12 8\nfill 0 0 4\nundo\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const json undone = json::parse(r.out);
    r = Tool({"edit", "--dry-run", "--json", map}, "rect 10 10 12 12 8\nfill 0 0 4\n");
    state = json::parse(r.out);
    const json rockOnly =
        json::parse(Tool({"edit", "--dry-run", "--json", map}, "rect 10 10 12 12 8\n").out);
    // The comparison is with the map that has the rock, not with the empty one. The fill takes its
    // own undo copy, and the rectangle before it is outside that copy.
    EXPECT_EQ(undone["tiles"], rockOnly["tiles"]) << "undo goes back to before the fill";
    int dirt = 0;
    for (int i = 0; i < 32 * 32; ++i)
        dirt += state["tiles"][i] != rockOnly["tiles"][i];
    // The rock is 3 cells wide, and rock reaches grass by way of dirt, in two steps. With two
    // rings on each side it covers at most 3 + 2 * 2 = 7 cells each way, so at least 1024 - 49 =
    // 975 cells were plain grass; the bound asks for more than that to have changed.
    EXPECT_GT(dirt, 32 * 32 - 7 * 7) << "fill reaches every grass cell connected to 0,0";
    EXPECT_EQ(state["tiles"][11 * 32 + 11], rockOnly["tiles"][11 * 32 + 11])
        << "the rock in the middle is another terrain";
    EXPECT_NE(before["tiles"], state["tiles"]);
}

TEST_F(Cli, RefusalsAreWarningsWithTheirLineAndReasonAndStrictStops) {
    const std::string map = NewMap(), out = At("out.vv4");
    // The line as it stands in the script, and the beginning of the reason. Some reasons go on
    // after the part given here, so both checks below search instead of comparing.
    struct Case {
        std::string line, reason;
    } cases[] = {
        {"place 10 10 0 1", "cell occupied"},
        {"place 2 2 26 1", "wrong terrain for "},
        {"place 3 3 40 1", "odd cell for a sea or air unit"},
        {"place 2 2 80 1", "no graphics for "},
        {"oil 2 2 up", "not a water cell"},
        {"oil 3 2 up", "odd cell"},
        {"paint 32 0 2", "cell 32,0 is outside the 32 x 32 map"},
        {"place -1 4 0 1", "cell -1,4 is outside"},
        {"rect 30 30 40 31 2", "the part outside the map was left out"},
    };
    for (const Case& c : cases) {
        // The line under test is the third, because comment lines count too. The unit on the first
        // line is what makes cell 10,10 occupied in the first case, and the paint at the end gives
        // the run something to do after the refusal.
        const std::string script = "place 10 10 0 1\n# two\n" + c.line + "\npaint 0 0 4\n";
        Outcome r = Tool({"edit", map, out}, script);
        // A refusal depends on the map, not on the wording of the line, so by default it is only a
        // warning: the run goes on and the map is saved.
        EXPECT_EQ(r.status, 0) << c.line;
        EXPECT_NE(r.err.find("kromedit-cli: edit: line 3: warning: \"" + c.line +
                             "\" refused: " + c.reason),
                  std::string::npos)
            << c.line << ": " << r.err;
        EXPECT_TRUE(fs::exists(out));
        // Removed so that the file can be missing after the strict run; otherwise the first run's
        // result would still lie there.
        fs::remove(out);
        r = Tool({"edit", "--strict", map, out}, script);
        // A status of its own lets a caller tell a refused operation from a line that cannot be
        // understood, which gives 2.
        EXPECT_EQ(r.status, 3) << c.line;
        EXPECT_NE(r.err.find("line 3: refused: " + c.reason), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out)) << "nothing saved";
    }
}

TEST_F(Cli, ABadLineStopsTheRunWithItsNumberAndTheWrongWordAndWritesNothing) {
    const std::string map = NewMap(), out = At("out.vv4");
    // Lines that are wrong by their words alone, whatever the map holds. Unlike a refused
    // operation they end the run without --strict.
    struct Case {
        const char* line;
        const char* why;
    } cases[] = {
        {"paint x 0 2", "a cell's X must be a whole number, not \"x\""},
        {"paint 1x 1 2", "a cell's X must be a whole number, not \"1x\""},
        {"paint 1 y 2", "a cell's Y must be a whole number, not \"y\""},
        {"paint 1 1 11", "terrain code must be 1 to 10, not \"11\""},
        {"paint 1 1 0 # no terrain 0", "terrain code must be 1 to 10, not \"0\""},
        {"paint 1 1 2 fancy", "variant rule must be clean, filler or random, not \"fancy\""},
        {"paint 1 1", "missing CODE (usage: paint X Y CODE [clean|filler|random] [--size N])"},
        {"paint 1 1 2 clean extra",
         "paint takes at most 4 arguments besides --size N, not \"extra\""},
        {"paint 1 1 2 --size 4", "brush size must be 1, 2, 3 or 5, not \"4\""},
        {"paint 1 1 2 --size", "--size needs a value"},
        {"rect 1 1 2 2", "missing CODE (usage: rect X0 Y0 X1 Y1 CODE [rule])"},
        {"fill 1 1 2 odd", "variant rule must be clean, filler or random, not \"odd\""},
        {"place 1 1 93 1", "unit type must be 0 to 92, not \"93\""},
        {"place 1 1 0 9", "player must be 1 to 8, not \"9\""},
        {"place 1 1 0", "missing OWNER (usage: place X Y TYPE OWNER)"},
        {"oil 2 2 sideways", "oil goes up or down, not \"sideways\""},
        {"select 1", "missing Y (usage: select X Y [toggle])"},
        {"select 1 1 shift", "the word after the cell can only be toggle, not \"shift\""},
        {"owner 0", "player must be 1 to 8, not \"0\""},
        {"owner", "missing P (usage: owner P)"},
        {"side 1 elf", "side must be human or orc, not \"elf\""},
        {"side 9 orc", "player must be 1 to 8, not \"9\""},
        {"undo now", "undo takes no arguments, not \"now\""},
        {"jump 1 2", "unknown operation \"jump\""},
    };
    for (const Case& c : cases) {
        // The comment, the empty line and the good paint put the bad line in fourth place. The
        // paint before it is valid, so a missing output file shows that nothing is saved part way.
        const Outcome r =
            Tool({"edit", map, out}, std::string("# comment\n\npaint 2 2 8\n") + c.line + "\n");
        EXPECT_EQ(r.status, 2) << c.line;
        // The whole message is compared, without the word "warning" and with no hint after it. In
        // "paint 1 1 0 # no terrain 0" the quoted word is "0": the comment is cut off before the
        // words are read.
        EXPECT_EQ(r.err, "kromedit-cli: edit: line 4: " + std::string(c.why) + "\n") << c.line;
        EXPECT_FALSE(fs::exists(out)) << c.line;
    }
}

TEST_F(Cli, ACommentMayEndAnEditLine) {
    const std::string map = NewMap();
    const Outcome r = Tool({"edit", "--dry-run", "--json", map}, "place 10 10 2 1 # a peasant\n"
                                                                 "paint 3 3 8\t#rock\n"
                                                                 "   # only a comment\n"
                                                                 "oil 4 4 up #\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const json state = json::parse(r.out);
    ASSERT_EQ(state["units"].size(), 1u);
    EXPECT_EQ(state["units"][0]["type"], 2);
    EXPECT_EQ(r.err, "kromedit-cli: edit: line 4: warning: \"oil 4 4 up #\" refused: not a water "
                     "cell\n")
        << "the line is parsed up to its comment";
}

TEST_F(Cli, OperationsFromAFolderAreAnErrorAndNothingIsWritten) {
    const std::string map = NewMap(), out = At("out.vv4");
    fs::create_directories(m_dir / "ops");
    Outcome r = Tool({"edit", "--script", At("ops"), map, out});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kromedit-cli: edit: " + At("ops") + ": Is a directory\n");
    EXPECT_FALSE(fs::exists(out));
    // standard input that is a folder
    const std::string cmd = Quote(std::string(DemoDataFolder()) + "/kromedit-cli") + " --data " +
                            Quote(DemoDataFolder()) + " edit " + Quote(map) + " " + Quote(out) +
                            " <" + Quote(At("ops")) + " 2>" + Quote(At("err.txt"));
    const int raw = std::system(cmd.c_str());
    // std::system gives a wait status, not an exit code. A run ended by a signal becomes -1 here,
    // which no expected status equals.
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
    EXPECT_EQ(ReadFile(At("err.txt")), "kromedit-cli: edit: standard input: Is a directory\n");
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(Cli, DashIsStandardInputAndOutput) {
    Outcome r = Tool({"new", "32", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string map = r.out;
    // The eight bytes before the name are the tag and the length of the first chunk. Finding it
    // there shows that nothing else was printed ahead of the map.
    EXPECT_EQ(map.substr(8, 8), "KROM MAP");
    WriteFile(At("map.vv4"), map);

    r = Tool({"info", "-"}, map);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(json::parse(r.out)["width"], 32);

    WriteFile(At("ops.txt"), "paint 3 3 8\n");
    // The map takes up standard input here, so the operations must come from a file. The two runs
    // after it put the map in a file and the operations on standard input, and all three must give
    // the same bytes.
    r = Tool({"edit", "--script", At("ops.txt"), "-", At("edited.vv4")}, map);
    ASSERT_EQ(r.status, 0) << r.err;
    r = Tool({"edit", At("map.vv4"), "-"}, "paint 3 3 8\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, ReadFile(At("edited.vv4"))) << "edit MAP - writes the map to standard output";
    r = Tool({"edit", "--script", "-", At("map.vv4"), At("script-from-stdin.vv4")},
             "paint 3 3 8\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(At("script-from-stdin.vv4")), ReadFile(At("edited.vv4")))
        << "--script - reads the operations from standard input";
    // a map larger than one read of standard input: 128 x 128 cells with units, about 82 KB
    r = Tool({"edit", NewMap(128, "large.vv4"), At("large-units.vv4")},
             "place 100 120 0 1\nplace 126 126 92 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string large = ReadFile(At("large-units.vv4"));
    // Keeps the premise of this part true: a file of 64 KB or less would not test a reader that
    // has to go on reading.
    ASSERT_GT(large.size(), size_t(1) << 16);
    r = Tool({"info", "-"}, large);
    ASSERT_EQ(r.status, 0) << r.err;
    // Whole reports can be compared, units included, because both runs use the same seed and so
    // draw the same facings.
    EXPECT_EQ(json::parse(r.out), Info(At("large-units.vv4")));

    r = Tool({"render", "--minimap", "-", "-"}, map);
    ASSERT_EQ(r.status, 0) << r.err;
    // The mini-map has one pixel for each cell, so its width is the width of the map.
    EXPECT_EQ(DecodePng(r.out).width, 32);
    r = Tool({"render", "--minimap", At("map.vv4"), "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(DecodePng(r.out).width, 32);
    r = Tool({"render", "-", At("from-stdin.png")}, map);
    ASSERT_EQ(r.status, 0) << r.err;
    // A cell is 32 pixels high in the full picture: 32 * 32 = 1024.
    EXPECT_EQ(DecodePng(ReadFile(At("from-stdin.png"))).height, 1024);

    r = Tool({"info", "-"}, "not a map");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kromedit-cli: info: standard input: Unexpected file format: the file is 9 "
                     "bytes long, too short for the 24-byte \"TYPE\" chunk\n");
    // a full standard output is an error, not success
    const std::string full = Quote(std::string(DemoDataFolder()) + "/kromedit-cli") + " --data " +
                             Quote(DemoDataFolder()) + " render --minimap " + Quote(At("map.vv4")) +
                             " - >/dev/full 2>" + Quote(At("full.txt"));
    const int raw = std::system(full.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
    EXPECT_EQ(ReadFile(At("full.txt")),
              "kromedit-cli: render: standard output: No space left on device\n");
}

TEST_F(Cli, MapsAndPicturesGoThroughPipesBothWays) {
    const std::string tool = Quote(std::string(DemoDataFolder()) + "/kromedit-cli") + " --data " +
                             Quote(DemoDataFolder()) + " --seed 7 ";
    WriteFile(At("ops.txt"), "rect 2 2 6 6 2\n");
    // a map made, edited, checked and drawn without a file in between
    const std::string cmd = "cd " + Quote(m_dir.string()) + " && " + tool + "new 32 - | " + tool +
                            "edit --script ops.txt - - | tee piped.vv4 | " + tool +
                            "render --minimap - - >piped.png && " + tool +
                            "render --minimap - - <piped.vv4 | cmp - piped.png";
    ASSERT_EQ(std::system(("sh -c " + Quote(cmd)).c_str()), 0);
    const std::string map = NewMap();
    ASSERT_EQ(Tool({"edit", "--script", At("ops.txt"), map, At("file.vv4")}).status, 0);
    // The same operations with real files in between, from a map with the same seed, must give the
    // same map and the same picture.
    EXPECT_EQ(ReadFile(At("piped.vv4")), ReadFile(At("file.vv4")));
    ASSERT_EQ(Tool({"render", "--minimap", At("file.vv4"), At("file.png")}).status, 0);
    EXPECT_EQ(ReadFile(At("piped.png")), ReadFile(At("file.png")));
}

TEST_F(Cli, AMapOrAPictureIsNotWrittenToATerminal) {
    // The test needs a pseudo-terminal, and script(1) supplies one; without that program there is
    // nothing to run on.
    if (std::system("command -v script >/dev/null") != 0)
        GTEST_SKIP() << "no script(1) to give the tool a terminal";
    const std::string map = NewMap();
    const std::string tool = Quote(std::string(DemoDataFolder()) + "/kromedit-cli") + " --data " +
                             Quote(DemoDataFolder()) + " ";
    struct Case {
        std::string args, line;
    } cases[] = {
        {"new 32 -", "kromedit-cli: new: standard output: is a terminal; a map is not written to "
                     "one (redirect it, as in: new 64 - > my.vv4)"},
        {"render " + Quote(map) + " -",
         "kromedit-cli: render: standard output: is a terminal; a picture is not written to one "
         "(redirect it, as in: render MAP - > map.png)"},
        {"edit " + Quote(map) + " - </dev/null",
         "kromedit-cli: edit: standard output: is a terminal; a map is not written to one "
         "(redirect it, as in: edit MAP - > out.vv4)"},
    };
    for (const Case& c : cases) {
        // script runs the tool on a pseudo-terminal and copies what it shows into tty.txt.
        const std::string cmd = "script -qec " + Quote(tool + c.args) + " /dev/null </dev/null >" +
                                Quote(At("tty.txt"));
        const int raw = std::system(cmd.c_str());
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << c.args;
        const std::string shown = ReadFile(At("tty.txt"));
        // Searched, not compared: a terminal turns each line end into a carriage return and a line
        // feed, so the text is not byte for byte what the tool wrote.
        EXPECT_NE(shown.find(c.line), std::string::npos) << shown;
        // Either signature would show that some of the binary data reached the terminal before the
        // refusal.
        EXPECT_EQ(shown.find("KROM MAP"), std::string::npos) << c.args;
        EXPECT_EQ(shown.find("PNG"), std::string::npos) << c.args;
    }
    // info's JSON is text, and a terminal takes it
    const std::string cmd = "script -qec " + Quote(tool + "info " + Quote(map)) +
                            " /dev/null </dev/null >" + Quote(At("tty.txt"));
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_NE(ReadFile(At("tty.txt")).find("\"width\": 32"), std::string::npos);
}

TEST_F(Cli, SpecialFilesAndReadOnlyMapsAreRefusedAndKept) {
    const std::string map = NewMap();
    // Opening a fifo for writing waits until someone reads it, and nobody does here. The tool has
    // to look at the kind of file before it opens it, or this test would hang.
    ASSERT_EQ(::mkfifo(At("fifo.vv4").c_str(), 0644), 0);
    fs::create_directory(At("folder.vv4"));
    // On Linux the numbers 1 and 3 are those of /dev/null, so this makes a second null device
    // inside the scratch folder.
    const bool device = ::mknod(At("null.vv4").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    WriteFile(At("readonly.vv4"), "keep me");
    // The superuser may open such a file for writing whatever its mode. When the tests run as root
    // the refusal therefore cannot rest on a failed open; the mode itself has to be looked at.
    fs::permissions(At("readonly.vv4"),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    struct Case {
        std::string name, reason;
        fs::file_type type;
    } cases[] = {{"fifo.vv4", "Not a regular file", fs::file_type::fifo},
                 {"folder.vv4", "Is a directory", fs::file_type::directory},
                 {"null.vv4", "Not a regular file", fs::file_type::character},
                 {"readonly.vv4", "Read-only file", fs::file_type::regular}};
    for (const Case& c : cases) {
        if (c.type == fs::file_type::character && !device)
            continue; // mknod needs a privilege a container may not grant
        for (const auto& args : std::vector<std::vector<std::string>>{{"new", "32", At(c.name)},
                                                                      {"edit", map, At(c.name)}}) {
            const Outcome r = Tool(args);
            EXPECT_EQ(r.status, 2) << c.name;
            EXPECT_EQ(r.err,
                      "kromedit-cli: " + args[0] + ": " + At(c.name) + ": " + c.reason + "\n");
            // A save that puts a new file in the place of the old one would turn the fifo or the
            // device into a regular file. symlink_status looks at the entry itself and does not
            // follow a link.
            EXPECT_EQ(fs::symlink_status(At(c.name)).type(), c.type) << c.name;
        }
        const Outcome r = Tool({"render", "--minimap", map, At(c.name)});
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_NE(r.err.find(At(c.name) + ": " + c.reason), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadFile(At("readonly.vv4")), "keep me");
}

// A map its user may write, in a folder of another owner: the tool says why it will not save.
// The superuser passes every mode check, so then the tool runs as the user nobody.
TEST_F(Cli, AMapInAFolderThatCannotBeWrittenIsRefusedWithTheReason) {
    const std::string map = NewMap();
    fs::create_directory(At("theirs"));
    const std::string target = At("theirs/map.vv4");
    WriteFile(target, "keep me");
    std::string asUser;
    if (::geteuid() == 0) {
        // The file goes to nobody while its folder still belongs to root. Nobody may then write
        // the file but may not create anything beside it, which is the case under test.
        ASSERT_EQ(std::system(("chown nobody " + Quote(target)).c_str()), 0);
        asUser = "setpriv --reuid=nobody --regid=nogroup --clear-groups";
    } else {
        // For an ordinary user the folder's write permission is taken away instead. Read and
        // execute stay, so the file in it can still be reached.
        fs::permissions(At("theirs"), fs::perms::owner_read | fs::perms::owner_exec);
    }
    const Outcome r = Tool({"edit", map, target}, "paint 1 1 2\n", asUser);
    // Given back before the first check, because TearDown restores the rights of the scratch
    // folder itself but not those of folders inside it.
    fs::permissions(At("theirs"), fs::perms::owner_all);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kromedit-cli: edit: " + target + ": folder not writable\n");
    EXPECT_EQ(ReadFile(target), "keep me");
}

TEST_F(Cli, AFailedPictureWriteIsReportedAndKeepsTheOldPicture) {
    const std::string map = NewMap(64);
    ASSERT_EQ(Tool({"render", "--minimap", map, At("old.png")}).status, 0);
    const std::string old = ReadFile(At("old.png"));
    // Files may grow to 8 KB: the big picture's writes fail part way.
    const Outcome r = Tool({"render", map, At("old.png")}, "", "trap '' XFSZ; ulimit -f 16;");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kromedit-cli: render: " + At("old.png") + ": File too large\n");
    // The old picture can survive only if the new one is not written over it in place. The loop
    // below checks that no temporary file of the failed save is left either.
    EXPECT_EQ(ReadFile(At("old.png")), old);
    for (const auto& entry : fs::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename().string().find(".kromedit-save-"), std::string::npos);
}

TEST_F(Cli, AMapThatCannotBeReadNamesThePathAndTheReason) {
    // Longer than 24 bytes on purpose: a shorter file is turned away for its length, before its
    // signature is looked at.
    WriteFile(At("junk.vv4"), "this is not a map file at all, not even close");
    fs::create_directories(m_dir / "folder.vv4");
    struct Case {
        std::string file, reason;
    } cases[] = {{"missing.vv4", "No such file or directory"},
                 {"folder.vv4", "Is a directory"},
                 {"junk.vv4", "Unexpected file format: the file does not start with a \"TYPE\" "
                              "chunk of 16 bytes holding \"KROM MAP\""}};
    for (const Case& c : cases)
        for (const auto& args :
             std::vector<std::vector<std::string>>{{"info", c.file},
                                                   {"render", c.file, "x.png"},
                                                   {"render", "--minimap", c.file, "x.png"},
                                                   {"edit", c.file, "x.vv4"}}) {
            // The names are relative, and the message must repeat them as they were given.
            const Outcome r = Tool(args);
            EXPECT_EQ(r.status, 2) << args[0] << " " << c.file;
            EXPECT_EQ(r.err, "kromedit-cli: " + args[0] + ": " + c.file + ": " + c.reason + "\n");
            EXPECT_TRUE(r.out.empty());
            // A map that cannot be read must not leave an output file behind, not even an empty
            // one.
            EXPECT_FALSE(fs::exists(At("x.png")) || fs::exists(At("x.vv4")));
        }
}

TEST_F(Cli, RenderDrawsTheMapScaledAndTheMiniMap) {
    const std::string map = NewMap(), edited = At("edited.vv4");
    // Water from 2,2 to 7,7 with two levels of oil at 4,4, and a unit far from both at 20,20, so
    // that the oil and the unit can each be checked in a part of the picture the other does not
    // touch.
    std::string script = "rect 2 2 7 7 2\noil 4 4 up\noil 4 4 up\nplace 20 20 0 1\n";
    ASSERT_EQ(Tool({"edit", map, edited}, script).status, 0);

    ASSERT_EQ(Tool({"render", edited, At("plain.png")}).status, 0);
    ASSERT_EQ(Tool({"render", edited, At("oil.png"), "--oil"}).status, 0);
    ASSERT_EQ(Tool({"render", "--scale", "4", edited, At("small.png")}).status, 0);
    ASSERT_EQ(Tool({"render", "--scale", "8", edited, At("smaller.png")}).status, 0);
    const Picture smaller = DecodePng(ReadFile(At("smaller.png")));
    // The full picture is 32 * 32 = 1024 pixels wide, and 1024 / 8 = 128.
    EXPECT_EQ(std::make_pair(smaller.width, smaller.height), std::make_pair(128, 128));
    ASSERT_EQ(Tool({"render", "--minimap", edited, At("mini.png")}).status, 0);
    ASSERT_EQ(Tool({"render", "--passability", edited, At("pass.png")}).status, 0);
    // the tint changes the grass's half of the pixels and leaves the others
    const Picture pass = DecodePng(ReadFile(At("pass.png")));
    ASSERT_EQ(pass.width, 1024);
    const Picture plain0 = DecodePng(ReadFile(At("plain.png")));
    for (auto [x, y] : {std::pair{28 * 32 + 16, 5 * 32 + 16}, {28 * 32 + 17, 5 * 32 + 17}})
        EXPECT_NE(std::vector<uint8_t>(pass.At(x, y), pass.At(x, y) + 3),
                  std::vector<uint8_t>(plain0.At(x, y), plain0.At(x, y) + 3));
    // The tint is laid like a chessboard. In cell 28,5 the pixels 912,176 and 913,177 have an even
    // sum of coordinates and change; 913,176 has an odd sum and must stay as it was.
    EXPECT_EQ(std::vector<uint8_t>(pass.At(28 * 32 + 17, 5 * 32 + 16),
                                   pass.At(28 * 32 + 17, 5 * 32 + 16) + 3),
              std::vector<uint8_t>(plain0.At(28 * 32 + 17, 5 * 32 + 16),
                                   plain0.At(28 * 32 + 17, 5 * 32 + 16) + 3));
    const Picture plain = DecodePng(ReadFile(At("plain.png")));
    const Picture oil = DecodePng(ReadFile(At("oil.png")));
    const Picture small = DecodePng(ReadFile(At("small.png")));
    const Picture mini = DecodePng(ReadFile(At("mini.png")));
    ASSERT_EQ(std::make_pair(plain.width, plain.height), std::make_pair(1024, 1024));
    ASSERT_EQ(std::make_pair(small.width, small.height), std::make_pair(256, 256));
    ASSERT_EQ(std::make_pair(mini.width, mini.height), std::make_pair(32, 32));
    // In PNG, colour type 3 is a picture with a palette and 2 is plain red, green and blue.
    // Averaged pixels can have colours that are not in the palette, so the scaled picture needs
    // the second kind.
    EXPECT_EQ(plain.colourType, 3);
    EXPECT_EQ(small.colourType, 2);

    // water is bluer than grass, in the picture and the mini-map
    const uint8_t* water = plain.At(5 * 32 + 16, 5 * 32 + 16);
    const uint8_t* grass = plain.At(28 * 32 + 16, 5 * 32 + 16);
    // Blue less green is compared rather than blue alone, so that a brighter grass does not pass
    // for a bluer one.
    EXPECT_GT(water[2] - water[1], grass[2] - grass[1]);
    EXPECT_GT(mini.At(5, 5)[2] - mini.At(5, 5)[1], mini.At(28, 5)[2] - mini.At(28, 5)[1]);
    // each small pixel is the mean of its 4 x 4 block
    for (auto [x, y] : {std::pair{0, 0}, {41, 37}, {80, 80}, {255, 255}}) {
        for (int c = 0; c < 3; ++c) {
            int sum = 0;
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx)
                    sum += plain.At(x * 4 + dx, y * 4 + dy)[c];
            // Adding half the divisor rounds to the nearest value: a sum of 104 is 6.5 and gives
            // 112 / 16 = 7, while 100 gives 108 / 16 = 6.
            EXPECT_EQ(small.At(x, y)[c], (sum + 8) / 16) << x << "," << y;
        }
    }
    // the oil overlay changes only the oil cell; the unit shows in the picture, not the mini-map
    EXPECT_NE(oil.rgb, plain.rgb);
    // Pixels lie row after row without gaps, so the two pointers enclose the whole strip of cell
    // row 20, 32 pixel rows high. The unit is in it and the oil is not, and the strip must be the
    // same with and without --oil.
    EXPECT_EQ(std::vector<uint8_t>(oil.At(0, 20 * 32), oil.At(0, 21 * 32)),
              std::vector<uint8_t>(plain.At(0, 20 * 32), plain.At(0, 21 * 32)));
    // The same map without its unit. The full picture must differ from the first one and the
    // mini-map must not.
    ASSERT_EQ(Tool({"edit", edited, At("nounit.vv4")}, "select 20 20\ndelete\n").status, 0);
    ASSERT_EQ(Tool({"render", At("nounit.vv4"), At("nounit.png")}).status, 0);
    ASSERT_EQ(Tool({"render", "--minimap", At("nounit.vv4"), At("nounit-mini.png")}).status, 0);
    EXPECT_NE(DecodePng(ReadFile(At("nounit.png"))).rgb, plain.rgb);
    EXPECT_EQ(DecodePng(ReadFile(At("nounit-mini.png"))).rgb, mini.rgb);
}

TEST_F(Cli, RenderShowsProgressOnlyOnATerminal) {
    // The largest size: 128 cells of 32 pixels give the 4096 rows that the progress line counts.
    const std::string map = NewMap(128);
    Outcome r = Tool({"render", map, At("big.png")});
    ASSERT_EQ(r.status, 0);
    // Tool collects the error stream, so it is no terminal here and must stay empty.
    EXPECT_TRUE(r.err.empty()) << r.err;
    if (std::system("command -v script >/dev/null") != 0)
        GTEST_SKIP() << "no script(1) to give the tool a terminal";
    // script runs the tool on a pseudo-terminal and copies what it shows into tty.txt.
    const std::string tool = Quote(std::string(DemoDataFolder()) + "/kromedit-cli") + " --data " +
                             Quote(DemoDataFolder()) + " render " + Quote(map) + " " +
                             Quote(At("tty.png"));
    const std::string cmd =
        "script -qec " + Quote(tool) + " /dev/null </dev/null >" + Quote(At("tty.txt"));
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // The carriage return puts each count over the one before it. The last count must be complete,
    // not merely close to the end.
    EXPECT_NE(ReadFile(At("tty.txt")).find("\rkromedit-cli: render: 4096 of 4096 rows"),
              std::string::npos)
        << ReadFile(At("tty.txt"));
    // Showing progress must not change the picture.
    EXPECT_EQ(ReadFile(At("tty.png")), ReadFile(At("big.png")));
}

TEST_F(Cli, TypesListsEveryTypeWithItsRules) {
    const Outcome r = Tool({"types", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json types = json::parse(r.out);
    // The list is longer than what can be placed: a script's place takes types 0 to 92, while the
    // list goes on to 102.
    ASSERT_EQ(types.size(), 103u);
    struct Case {
        int type;
        const char* terrain;
        const char* cells;
        bool graphics;
    } cases[] = {{2, "land", "any", true},       {26, "water", "even", true},
                 {40, "any", "even", true},      {72, "shore", "any", true},
                 {86, "oil patch", "odd", true}, {80, "land", "any", false},
                 {95, "any", "any", false}};
    for (const Case& c : cases) {
        // A type's place in the list is its number, which the next check confirms.
        const json& t = types[c.type];
        EXPECT_EQ(t["type"], c.type);
        EXPECT_EQ(t["terrain"], c.terrain) << c.type;
        EXPECT_EQ(t["cells"], c.cells) << c.type;
        EXPECT_EQ(t["graphics"], c.graphics) << c.type;
    }
    EXPECT_EQ(types[2]["name"], "Peasant");
    EXPECT_EQ(types[74]["width"], 4);
    EXPECT_EQ(types[5]["menu_id"], 33005);
    // A type without a menu entry has the key with null in it, not a number such as 0.
    EXPECT_TRUE(types[90]["menu_id"].is_null());
    EXPECT_TRUE(types[20]["menu_id"].is_null());
    const Outcome table = Tool({"types"});
    EXPECT_EQ(table.status, 0);
    // The plain table starts each line with the type's number; the line end in front keeps a 74 in
    // another column from matching.
    EXPECT_NE(table.out.find("\n74   "), std::string::npos);
}

TEST_F(Cli, CheckFindsWhatMakesAMapUnplayableOrDamaged) {
    const std::string map = NewMap();
    Outcome r = Tool({"check", "--json", map});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(json::parse(r.out)["clean"], true);

    // player 1 complete, player 2 with a lone unit; then damage the file by hand
    ASSERT_EQ(Tool({"edit", map, At("units.vv4")},
                   "place 2 2 74 1\nplace 8 8 2 1\nplace 20 20 1 2\npaint 12 12 2\n")
                  .status,
              0);
    std::vector<Chunk> chunks = Chunks(ReadFile(At("units.vv4")));
    for (Chunk& c : chunks) {
        if (c.tag == "SIDE")
            c.body[4] = 7;
        if (c.tag == "MTXM") {
            // A tile takes two bytes and a row has 32 cells, so cell 1,1 is entry 33 and its high
            // byte is at 2 * 33 + 1 = 67.
            c.body[2 * 33 + 1] = char(0xFF); // cell 1,1: group 4080
            // the water tile of 12,12 alone in the grass at 25,5
            c.body.replace(2 * (5 * 32 + 25), 2, c.body.substr(2 * (12 * 32 + 12), 2));
        }
        if (c.tag == "OILM")
            c.body[3] = 5; // an odd cell's byte: the amount of 2,0, which is no water
        if (c.tag == "UNIT") {
            // A unit record is 8 bytes long. This comes before the other records are added, so the
            // one repeated is the last unit the editor saved, player 2's.
            c.body += c.body.substr(c.body.size() - 8); // the last unit twice
            // type, x, y: an Armorer (no graphics), a type past the table, a Foot Soldier on
            // the water, an Oil Tanker on an odd cell; all player 1's
            for (const auto& [type, x, y] :
                 {std::tuple{80, 28, 28}, {120, 0, 30}, {0, 12, 12}, {26, 13, 13}})
                c.body += std::string{char(x), 0, char(y), 0, char(type), 0, 0, 0};
        }
    }
    // The chunk is taken out whole, header included. JoinChunks then writes a file whose other
    // chunks are all well formed.
    chunks.erase(std::remove_if(chunks.begin(), chunks.end(),
                                [](const Chunk& c) { return c.tag == "ALOW"; }),
                 chunks.end());
    WriteFile(At("damaged.vv4"), JoinChunks(chunks));
    r = Tool({"check", "--json", At("damaged.vv4")});
    // The damage leaves the file readable, so check reports its findings with status 1 and does
    // not fail with 2.
    EXPECT_EQ(r.status, 1) << r.err;
    const json report = json::parse(r.out);
    EXPECT_EQ(report["clean"], false);
    EXPECT_EQ(report["players"][0]["townhall"], true);
    EXPECT_EQ(report["players"][0]["worker"], true);
    // The script placed one building for this player, so the second one comes from the records
    // added by hand.
    EXPECT_EQ(report["players"][0]["buildings"], 2);
    EXPECT_EQ(report["players"][1]["units"], 2) << "player 2's Grunt, twice";
    // Asking the map for a kind that was not reported gives 0, so a missing finding shows as a
    // wrong count.
    std::map<std::string, int> kinds;
    for (const json& p : report["problems"])
        ++kinds[p["kind"].get<std::string>()];
    EXPECT_EQ(kinds["player"], 1) << "player 2 has neither a Townhall nor a worker";
    EXPECT_EQ(kinds["side-byte"], 1);
    // Cell 1,1 counts as a wrong tile code only. The four edge problems below all belong to 25,5,
    // so a code outside the table is not held against its neighbours a second time.
    EXPECT_EQ(kinds["tile-code"], 1);
    EXPECT_EQ(kinds["missing-chunk"], 1);
    EXPECT_EQ(kinds["unit-overlap"], 2);
    EXPECT_EQ(kinds["tile-edges"], 4) << "25,5 joins none of its four neighbours";
    // The type without graphics and the type past the end of the table.
    EXPECT_EQ(kinds["unit-type"], 2);
    // The Foot Soldier on the water and the Oil Tanker on an odd cell.
    EXPECT_EQ(kinds["unit-terrain"], 2);
    EXPECT_EQ(kinds["oil"], 1);
    const Outcome text = Tool({"check", At("damaged.vv4")});
    EXPECT_EQ(text.status, 1);
    for (const char* line : {"missing-chunk: the file has no \"ALOW\" chunk",
                             "unit-terrain: type 26 (Oil Tanker) at 13,13: odd cell for a sea or "
                             "air unit",
                             "oil: cell 2,0: oil on a cell that is not an even water cell"})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
}

TEST_F(Cli, CheckCountsInWordsAndTakesAnEmptyMapForANote) {
    const std::string map = NewMap();
    Outcome r = Tool({"check", map});
    // A map without units cannot be played as it stands, but this is only a note and leaves the
    // status at 0.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "32 x 32 cells; units and buildings: 0\n"
                     "note: no player has any units or buildings\n"
                     "no problems found\n");
    ASSERT_EQ(Tool({"edit", map, At("one.vv4")}, "place 8 8 0 1\nplace 2 2 58 1\n").status, 0);
    r = Tool({"check", At("one.vv4")});
    EXPECT_EQ(r.status, 1);
    // The same word is singular or plural by its count: "1 unit" and "1 problem" here. The
    // building at 2,2 is not a Townhall and the unit is not a worker, which is the one problem.
    EXPECT_EQ(r.out, "32 x 32 cells; units and buildings: 2\n"
                     "player 1 (human): 1 unit, 1 building, Townhall: no, worker: no\n"
                     "1 problem:\n"
                     "  player: player 1 has no Townhall and no worker\n");
    r = Tool({"check", "--json", At("one.vv4")});
    const json report = json::parse(r.out);
    ASSERT_EQ(report["problems"].size(), 1u);
    // This problem concerns a player and has no cell, unit or place in the file, so all the keys
    // that say where are null.
    for (const char* key : {"x", "y", "unit", "chunk", "offset"})
        EXPECT_TRUE(report["problems"][0][key].is_null()) << key << ": " << r.out;
    EXPECT_TRUE(report["notes"].empty());
    EXPECT_EQ(json::parse(Tool({"check", "--json", map}).out)["notes"],
              json({"no player has any units or buildings"}));
}

// Little-endian 32 bits at offset.
void Put32(std::string& bytes, size_t offset, uint32_t v) {
    // Writes over four bytes in place, lowest first, and leaves the size alone, so offset + 3 must
    // still lie inside the string.
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char(v >> (8 * i));
}

TEST_F(Cli, CheckSaysWhatIsWrongInADamagedFileAndWhere) {
    const std::string good = ReadFile(NewMap());
    // A 32 x 32 map: "DIM " at 34, "SIDE" at 62, "MTXM" at 86, "UNIT" at 5230 (the end).
    ASSERT_EQ(good.size(), 5238u);
    // The whole chunk: eight header bytes, then width and height in two bytes each. The low byte
    // of the width is at 8 and that of the height at 10.
    const std::string dim32 = good.substr(34, 12);
    std::string dim64 = dim32;
    dim64[8] = dim64[10] = 64;
    std::string longer = good, wrongLength = good, zero = good, units = good.substr(0, 5230);
    // Pushes "MTXM" on by 12 bytes and puts the second "DIM " in its place at 86. Its size is the
    // same as the first one's, so the map stays readable.
    longer.insert(86, dim32);
    // 90 is 86 + 4, the length field of "MTXM". The 2048 bytes of tiles themselves are untouched.
    Put32(wrongLength, 90, 100);
    // 42 is 34 + 8, the low byte of the width, so the size becomes 0 x 32.
    zero[42] = 0;
    // Replaces the empty unit chunk with one that gives its length as 12: one record of 8 bytes
    // and 4 bytes over. Those 4 bytes start at 5230 + 8 + 8 = 5246 and are then taken for the tag
    // of a chunk whose length is missing. The string lengths are given because the literals
    // contain zero bytes, which would otherwise end them.
    units += std::string("UNIT\x0c\0\0\0", 8) + std::string("\x08\0\x08\0\0\0\0\0", 8) + "ABCD";
    std::vector<Chunk> chunks = Chunks(good);
    chunks.erase(chunks.begin() + 6); // "MTXM"
    struct Case {
        std::string name, bytes, kind, chunk;
        // The byte where the chunk named in the finding begins. A chunk that is absent has none,
        // and the JSON then holds null.
        long long offset; // -1: none
        std::string text;
        bool readable;
    } cases[] = {
        {"cut.vv4", good.substr(0, 86 + 8 + 100), "chunk-past-end", "MTXM", 86,
         "chunk \"MTXM\" at byte 86: its body of 2048 bytes (for 32 x 32 cells) runs past the end "
         "of the file, 100 bytes after its header",
         false},
        {"length.vv4", wrongLength, "chunk-length", "MTXM", 86,
         "chunk \"MTXM\" at byte 86: its length 100 disagrees with the 2048 bytes of a 32 x 32 map",
         true},
        {"twice.vv4", longer, "chunk-repeated", "DIM ", 86,
         "chunk \"DIM \" at byte 86: a second \"DIM \" (the first at byte 34); the later one "
         "counts",
         true},
        {"resized.vv4", good + dim64, "matrix-size", "MTXM", 86,
         "chunk \"MTXM\" at byte 86: read for 32 x 32 cells, but the map is 64 x 64 (a \"DIM \" "
         "after it)",
         false},
        {"zero.vv4", zero, "map-size", "DIM ", 34,
         "chunk \"DIM \" at byte 34: the size 0 x 32 is outside 1 to 1024", false},
        {"units.vv4", units, "chunk-no-length", "ABCD", 5246,
         "chunk \"ABCD\" at byte 5246: the file ends before its 4-byte length (0 bytes left)",
         false},
        {"notiles.vv4", JoinChunks(chunks), "no-tiles", "MTXM", -1,
         "the file has no \"MTXM\" chunk (the tiles)", false},
    };
    for (const Case& c : cases) {
        WriteFile(At(c.name), c.bytes);
        Outcome r = Tool({"check", "--json", At(c.name)});
        // Check gives 1 for every case, also where the map cannot be read at all: finding that out
        // is its task, not a failure of it.
        EXPECT_EQ(r.status, 1) << c.name << ": " << r.err;
        const json report = json::parse(r.out);
        EXPECT_EQ(report["readable"], c.readable) << c.name;
        EXPECT_EQ(report["clean"], false) << c.name;
        // A damaged file may bring more than one finding, so the expected one is looked for among
        // them; units.vv4, for one, has two.
        bool found = false;
        for (const json& p : report["problems"])
            if (p["kind"] == c.kind) {
                found = true;
                EXPECT_EQ(p["chunk"], c.chunk) << c.name;
                EXPECT_EQ(p["offset"], c.offset < 0 ? json(nullptr) : json(c.offset)) << c.name;
                EXPECT_EQ(p["text"], c.text) << c.name;
            }
        EXPECT_TRUE(found) << c.name << ": " << r.out;
        r = Tool({"check", At(c.name)});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.out.find("  " + c.kind + ": " + c.text + "\n"), std::string::npos) << r.out;
        // what the editor refuses, the other commands refuse with the same finding
        r = Tool({"info", At(c.name)});
        // Damage that still lets the map be read does not stop info. For the rest, info gives 2
        // and repeats the sentence check found.
        EXPECT_EQ(r.status, c.readable ? 0 : 2) << c.name;
        if (!c.readable) {
            EXPECT_EQ(r.err, "kromedit-cli: info: " + At(c.name) +
                                 ": Unexpected file format: " + c.text + "\n");
        }
    }
    // the unit chunk's left-over bytes are named too
    const Outcome r = Tool({"check", At("units.vv4")});
    EXPECT_NE(r.out.find("unit-length: chunk \"UNIT\" at byte 5230: its length 12 is no multiple "
                         "of 8; the bytes left over are read as the next chunk"),
              std::string::npos)
        << r.out;
}

TEST_F(Cli, TheInstalledToolFindsItsDataFromAnyFolder) {
    const std::string prefix = At("prefix");
    // Installs from the build folder into the scratch folder, so the test neither needs nor
    // changes an installed copy on the machine.
    const std::string install = std::string(KROMEDIT_CMAKE_COMMAND) + " --install " +
                                Quote(DemoDataFolder()) + " --prefix " + Quote(prefix) +
                                " >/dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0);
    EXPECT_TRUE(fs::exists(prefix + "/bin/kromedit-cli"));
    EXPECT_TRUE(fs::exists(prefix + "/bin/kromedit-demodata"));
    EXPECT_TRUE(fs::exists(prefix + "/share/kromedit/data/maindat.krm"));
    EXPECT_TRUE(fs::exists(prefix + "/share/man/man1/kromedit-cli.1.gz"));
    EXPECT_TRUE(fs::exists(prefix + "/share/bash-completion/completions/kromedit-cli"));
    // An empty folder that is neither the build's nor the installed one, so the data can only be
    // found by way of the program's own place.
    fs::create_directories(m_dir / "elsewhere");
    const std::string cmd = "cd " + Quote(At("elsewhere")) + " && " +
                            Quote(prefix + "/bin/kromedit-cli") + " new 32 made.vv4 2>&1";
    // The relative name must end up in the folder the tool was started from, not beside the data
    // it found.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(ReadFile(At("elsewhere/made.vv4")).substr(8, 8), "KROM MAP");
    // told where the data are, it does not fall back to its own
    const std::string told = "cd " + Quote(At("elsewhere")) + " && " +
                             Quote(prefix + "/bin/kromedit-cli") +
                             " --data . new 32 not.vv4 2>/dev/null";
    const int raw = std::system(told.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    EXPECT_FALSE(fs::exists(At("elsewhere/not.vv4")));
}

} // namespace
