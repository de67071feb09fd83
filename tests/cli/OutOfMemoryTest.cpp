// kromedit-cli when a map's cells cannot be allocated: the document's message and status 2,
// never an abort.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameData.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status;
    std::string err;
};

// The tool with every allocation of failFrom bytes or more refused (0: none refused).
Outcome Tool(const fs::path& dir, const std::string& args, size_t failFrom) {
    const auto quoted = [](const std::string& s) { return "'" + s + "'"; };
    const std::string data = DemoDataFolder();
    const fs::path err = dir / "err.txt";
    std::string cmd = "LD_PRELOAD=" + quoted(KROMEDIT_FAIL_LARGE_ALLOCATIONS);
    cmd += " KROMEDIT_TEST_FAIL_FROM=" + std::to_string(failFrom);
    cmd += " " + quoted(data + "/kromedit-cli") + " -C " + quoted(data) + " " + args;
    cmd += " </dev/null >/dev/null 2>" + quoted(err.string());
    const int raw = std::system(cmd.c_str());
    std::ifstream in(err);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
            std::string(std::istreambuf_iterator<char>(in), {})};
}

TEST(CliOutOfMemory, MapsThatCannotBeAllocatedEndWithTheDocumentMessage) {
    const fs::path dir =
        fs::temp_directory_path() / ("kromedit-cli-nomem-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string small = (dir / "small.vv4").string();
    ASSERT_EQ(Tool(dir, "new 128 '" + small + "'", 0).status, 0);

    // A 128 x 128 map's word arrays are 32 KiB each; nothing else the tool asks for is as large.
    constexpr size_t kFailFrom = 30000;
    const struct {
        std::string args, message;
    } cases[] = {
        {"new 128 '" + (dir / "new.vv4").string() + "'", "Failed to create empty document."},
        {"info '" + small + "'", "Failed to open document."},
        {"edit '" + small + "' -", "Failed to open document."},
        {"render --minimap '" + small + "' '" + (dir / "mini.png").string() + "'",
         "Failed to open document."},
    };
    for (const auto& c : cases) {
        const Outcome r = Tool(dir, c.args, kFailFrom);
        EXPECT_EQ(r.status, 2) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "new.vv4"));
    EXPECT_FALSE(fs::exists(dir / "mini.png"));
    fs::remove_all(dir);
}

} // namespace
