// kromedit-cli when a map's cells cannot be allocated: the document's message and status 2,
// never an abort.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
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

// A map file of the largest size the loader takes, 1024 x 1024 cells of tile code 0.
void WriteLargestMap(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](uint32_t v) {
        for (int s = 0; s < 32; s += 8)
            out.put(char(v >> s));
    };
    out.write("TYPE", 4);
    u32(16);
    out.write("KROM MAP\0\0\0\0\0\0\0\0", 16);
    out.write("DIM ", 4);
    u32(4);
    out.write("\0\4\0\4", 4);
    out.write("MTXM", 4);
    u32(1024 * 1024 * 2);
    const std::string zeros(1024 * 1024 * 2, '\0');
    out.write(zeros.data(), std::streamsize(zeros.size()));
}

TEST(CliOutOfMemory, AMapThatCannotBeAllocatedEndsWithTheDocumentMessage) {
    const fs::path dir =
        fs::temp_directory_path() / ("kromedit-cli-nomem-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string map = (dir / "large.vv4").string();
    WriteLargestMap(map);
    ASSERT_EQ(Tool(dir, "info '" + map + "'", 0).status, 0) << "the map itself is sound";

    // Its word arrays are 2 MiB each; nothing else the tool asks for comes near.
    constexpr size_t kFailFrom = 2 << 20;
    for (const std::string& args :
         {"info '" + map + "'", "edit '" + map + "' -",
          "render --minimap '" + map + "' '" + (dir / "mini.png").string() + "'"}) {
        const Outcome r = Tool(dir, args, kFailFrom);
        EXPECT_EQ(r.status, 2) << args << ": " << r.err;
        EXPECT_NE(r.err.find(map + ": Cannot allocate memory\n"), std::string::npos)
            << args << ": " << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "mini.png"));
    fs::remove_all(dir);
}

TEST(CliOutOfMemory, AnyOtherBlockThatCannotBeHadEndsWithAMessage) {
    const fs::path dir =
        fs::temp_directory_path() / ("kromedit-cli-nomem-small-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string map = (dir / "small.vv4").string();
    ASSERT_EQ(Tool(dir, "--seed 1 new 32 '" + map + "'", 0).status, 0);
    // The copy of the megatile table that the document keeps (14 KB in the demo data) is larger
    // than 8 KiB; its cells are not. Its drawn-out megatiles come first from the start-up
    // region, which has room for them.
    const Outcome r = Tool(dir, "info '" + map + "'", 8 << 10);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("kromedit-cli: info: out of memory"), std::string::npos) << r.err;
    fs::remove_all(dir);
}

// The bands of a picture are drawn and packed on threads of their own; a block one of them cannot
// have ends as on the one thread, never as an abort.
TEST(CliOutOfMemory, ABandThatCannotBeHadOnAThreadEndsWithAMessage) {
    const fs::path dir =
        fs::temp_directory_path() / ("kromedit-cli-nomem-bands-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string map = (dir / "map.vv4").string();
    const std::string png = (dir / "map.png").string();
    ASSERT_EQ(Tool(dir, "--seed 1 new 128 '" + map + "'", 0).status, 0);
    // A band of a 128-cell map is 4096 x 256 pixels, made before the threads start; the rows with
    // their filter bytes, one byte more each, are made on the threads.
    constexpr size_t kFailFrom = 4096 * 256 + 1;
    const Outcome r = Tool(dir, "render --jobs 2 '" + map + "' '" + png + "'", kFailFrom);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("kromedit-cli: render: out of memory"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(png));
    fs::remove_all(dir);
}

} // namespace
