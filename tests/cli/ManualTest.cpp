// The manual pages, the bash completion and the README against the programs they describe: the
// pages render without a warning, the completion parses and answers, and the commands, options,
// keys and packages they list are the ones the tree has.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ShellRun.h"
#include "support/GameData.h"

namespace fs = std::filesystem;

namespace {

const std::string kSource = KROMEDIT_SOURCE_DIR;

class Manual : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("kromedit-manual-test-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The commands as the tool's overview lists them.
    std::set<std::string> Commands() {
        const Outcome r =
            RunShell(m_dir, Quote(std::string(DemoDataFolder()) + "/kromedit-cli") + " --help");
        EXPECT_EQ(r.status, 0);
        std::set<std::string> commands;
        const std::string list = r.out.substr(r.out.find("\ncommands:\n"));
        const std::regex row("\n  ([a-z]+) ");
        for (std::sregex_iterator i(list.begin(), list.end(), row), end; i != end; ++i)
            commands.insert((*i)[1]);
        EXPECT_GE(commands.size(), 7u) << r.out;
        return commands;
    }

    fs::path m_dir;
};

TEST_F(Manual, PagesRenderWithoutAWarning) {
    ASSERT_EQ(std::system("command -v groff >/dev/null"), 0)
        << "groff is missing: scripts/deps.sh --test";
    for (const char* page : {"kromedit-cli.1", "kromedit.1", "kromedit-demodata.1"}) {
        const Outcome r = RunShell(m_dir, "groff -ww -z -man " + Quote(kSource + "/man/" + page));
        EXPECT_EQ(r.status, 0) << page;
        EXPECT_EQ(r.err, "") << page;
    }
}

TEST_F(Manual, TheToolsPageHasEveryCommandAndOption) {
    const Outcome page =
        RunShell(m_dir, "groff -man -Tascii -P-cbou " + Quote(kSource + "/man/kromedit-cli.1"));
    ASSERT_EQ(page.status, 0) << page.err;
    for (const std::string& command : Commands())
        EXPECT_NE(page.out.find("\n       " + command), std::string::npos) << command;
    const Outcome help = RunShell(
        m_dir, Quote(std::string(DemoDataFolder()) + "/kromedit-cli") +
                   " --help; for c in new info check types render edit; do " +
                   Quote(std::string(DemoDataFolder()) + "/kromedit-cli") + " $c --help; done");
    const std::regex option("(--[a-z][a-z-]+)");
    std::set<std::string> options;
    for (std::sregex_iterator i(help.out.begin(), help.out.end(), option), end; i != end; ++i)
        options.insert((*i)[1]);
    EXPECT_GE(options.size(), 12u);
    for (const std::string& o : options)
        EXPECT_NE(page.out.find(o), std::string::npos) << o << " is not in kromedit-cli.1";
}

// The keys of the command table, each in the editor's page and in the README.
TEST_F(Manual, EveryShortcutIsListed) {
    std::ifstream table(kSource + "/res/Commands.def");
    const std::regex keys("\"([^\"]+)\"\\)\\s*$");
    std::vector<std::string> all;
    for (std::string line; std::getline(table, line);) {
        std::smatch m;
        if (line.rfind("//", 0) == 0 || !std::regex_search(line, m, keys))
            continue;
        std::stringstream split(m[1].str());
        for (std::string key; std::getline(split, key, ';');)
            all.push_back(key.substr(key.find_first_not_of(' ')));
    }
    ASSERT_GE(all.size(), 13u);
    const Outcome rendered =
        RunShell(m_dir, "groff -man -Tascii -P-cbou " + Quote(kSource + "/man/kromedit.1"));
    ASSERT_EQ(rendered.status, 0) << rendered.err;
    const std::string& page = rendered.out;
    const std::string readme = ReadFile(kSource + "/README.md");
    for (const std::string& key : all) {
        EXPECT_NE(page.find(key), std::string::npos) << key << " is not in kromedit.1";
        EXPECT_NE(readme.find(key), std::string::npos) << key << " is not in the README";
    }
}

// What scripts/deps.sh --test installs, each named in the README.
TEST_F(Manual, TheReadmeNamesEveryPackageTheTestCommandInstalls) {
    const std::string deps = ReadFile(kSource + "/scripts/deps.sh");
    const std::string readme = ReadFile(kSource + "/README.md");
    const std::regex array("\n([a-z_]*packages)=\\(([^)]*)\\)");
    int lists = 0;
    for (std::sregex_iterator i(deps.begin(), deps.end(), array), end; i != end; ++i) {
        ++lists;
        std::stringstream words((*i)[2].str());
        for (std::string p; words >> p;)
            EXPECT_NE(readme.find("`" + p + "`"), std::string::npos) << p;
    }
    EXPECT_GE(lists, 3);
}

TEST_F(Manual, CompletionParsesAndAnswers) {
    const std::string script = kSource + "/completion/kromedit-cli.bash";
    ASSERT_EQ(RunShell(m_dir, "bash -n " + Quote(script)).status, 0);
    std::ofstream(m_dir / "a.vv4").put('x');
    std::ofstream(m_dir / "b.png").put('x');
    fs::create_directories(m_dir / "maps");
    const std::string queries =
        "source " + Quote(script) +
        "; q() { COMP_WORDS=(\"$@\"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=(); "
        "_kromedit_cli; echo \"${COMPREPLY[*]}\"; }; "
        "q kromedit-cli ''; q kromedit-cli render --scale ''; q kromedit-cli info ''; "
        "q kromedit-cli --data build render a.vv4 ''; q kromedit-cli new ''; "
        "q kromedit-cli check --";
    const Outcome r = RunShell(m_dir, "bash -c " + Quote(queries));
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    std::stringstream split(r.out);
    for (std::string line; std::getline(split, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 6u) << r.out;
    std::string commands;
    for (const std::string& c : Commands())
        commands += (commands.empty() ? "" : " ") + c;
    std::vector<std::string> offered;
    std::stringstream words(lines[0]);
    for (std::string w; words >> w;)
        offered.push_back(w);
    std::sort(offered.begin(), offered.end());
    std::string sorted;
    for (const std::string& w : offered)
        sorted += (sorted.empty() ? "" : " ") + w;
    EXPECT_EQ(sorted, commands) << "the completion's commands are the tool's";
    EXPECT_EQ(lines[1], "2 4 8");
    EXPECT_EQ(lines[2], "maps a.vv4") << "maps and folders, not pictures";
    EXPECT_EQ(lines[3], "maps b.png") << "render's second operand is a picture";
    EXPECT_EQ(lines[4], "32 64 96 128");
    EXPECT_EQ(lines[5], "--json --data --seed --help --version");
}

} // namespace
