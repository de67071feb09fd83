// The file layer's failure paths: seeks and position queries on a stream that cannot seek.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

#include "EngineTestSupport.h"
#include "engine/FileLayer.h"

namespace {

// A pipe holding the bytes: reading works, seeking and telling fail with ESPIPE.
FILE* PipeOf(const std::string& bytes) {
    int fds[2];
    if (pipe(fds) != 0 || write(fds[1], bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        std::abort();
    close(fds[1]);
    return fdopen(fds[0], "rb");
}

void ReportAndStop() {
    std::printf("reported;");
    std::fflush(stdout);
    _exit(3);
}

TEST(FileLayerTest, ReadsCountWholeItemsAndGetcEndsWithMinusOne) {
    FILE* f = PipeOf("abcdefg");
    char buf[8] = {};
    EXPECT_EQ(FileRead(buf, 3, 2, f), 2u);
    EXPECT_STREQ(buf, "abcdef");
    EXPECT_EQ(FileGetc(f), 'g');
    EXPECT_EQ(FileGetc(f), -1);
    EXPECT_EQ(FileRead(buf, 1, 1, f), 0u);
    FileClose(f);
}

TEST(FileLayerTest, FailedSeeksAndQueriesStop) {
    struct Case {
        const char* name;
        std::function<void()> action;
        int exitCode;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {"seek", [] { FileSeek(PipeOf("x"), 1, SEEK_SET); }, 1,
         FatalText("file seek error (" + std::to_string(ESPIPE) + ")\n"), ""},
        {"position query, default reporter", [] { FileTell(PipeOf("x")); }, 1,
         FatalText("A disk error has occurred."), "A disk error has occurred.\n"},
        {"position query, installed reporter",
         [] {
             SetDiskErrorReporter(ReportAndStop);
             FileTell(PipeOf("x"));
         },
         3, "reported;", ""},
    };
    for (const Case& c : cases) {
        ChildResult r = RunInChild(c.action);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
    }
}

// The name each open finds, read back from the file it opened.
std::string OpenedText(const std::string& path) {
    FILE* f = FileOpen(path.c_str(), "rb");
    if (!f)
        return "(none)";
    char buf[32] = {};
    const size_t n = FileRead(buf, 1, sizeof buf - 1, f);
    FileClose(f);
    return std::string(buf, n);
}

TEST(FileLayerTest, NamesResolveIgnoringCaseAndAnExactSpellingWins) {
    TempDir root;
    root.MakeDir("Game");
    root.MakeDir("Game/DATA");
    root.MakeDir("Game/data2");
    root.MakeDir("Game/Data2");
    root.WriteFile("Game/DATA/Main.krm", std::string("upper folder"));
    root.WriteFile("Game/data2/x.krm", std::string("lower x"));
    root.WriteFile("Game/Data2/x.krm", std::string("upper x"));
    root.WriteFile("Game/Data2/X.KRM", std::string("upper X"));
    struct Case {
        const char* path;
        const char* text;
    };
    const Case cases[] = {
        {"Game/DATA/Main.krm", "upper folder"}, {"game/data/main.krm", "upper folder"},
        {"GAME/Data/MAIN.KRM", "upper folder"}, {"Game/data2/x.krm", "lower x"},
        {"Game/Data2/x.krm", "upper x"},        {"Game/Data2/X.KRM", "upper X"},
        {"Game/data2/X.KRM", "lower x"},        {"Game/DATA/none.krm", "(none)"},
        {"Game/nofolder/main.krm", "(none)"},   {"Game/DATA/main.KRM", "upper folder"},
        {"game/DATA/none.krm", "(none)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenedText(root / c.path), c.text) << c.path;
}

TEST(FileLayerTest, OpeningAMissingFileReportsNothing) {
    ChildResult r = RunInChild(
        [] { std::printf("%s", FileOpen("no/such/Folder/file.krm", "rb") ? "opened" : "null"); });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "null");
}

} // namespace
