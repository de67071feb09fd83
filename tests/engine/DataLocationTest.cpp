// Finding the data directory from "path.krm", opening the four archives, the missing-file text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "EngineTestSupport.h"
#include "engine/DataArchive.h"
#include "engine/DataLocation.h"
#include "engine/ExitCallbacks.h"
#include "engine/FatalError.h"
#include "engine/FileLayer.h"
#include "engine/Heap.h"

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

std::string WorkingDirectory() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? buf : "";
}

std::string TagOf(uint16_t fileNumber) {
    uint32_t size = DataEntrySize(fileNumber);
    std::string tag(size, 0);
    ReadDataEntry(tag.data(), size);
    return tag;
}

std::string MissingText(const std::string& name, const std::string& current,
                        const std::string& second) {
    return FatalText("Unable to find KROMHOLD data file 'data/" + name +
                     "'\nin any of the following directories:\n\t" + current + "\n\t" + second +
                     "\n\nThe file 'path.krm' contains the path to your CD-ROM drive and may\n"
                     "need to be modified if your CD-ROM drive has been reconfigured.\n");
}

class DataLocationTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override { ResetEngine(); }

    // The working directory has upper-case letters, so every open after lower-casing goes
    // through the case-insensitive lookup.
    TempDir m_root;
    std::string m_work = m_root / "Work";
    std::string m_cd = m_root / "GameCD";
    void MakeFolders() {
        m_root.MakeDir("Work");
        m_root.MakeDir("GameCD");
    }
};

TEST_F(DataLocationTest, PathFileGivesTheCdDirectory) {
    MakeFolders();
    ScopedChdir in(m_work);
    const std::string cwd = Lower(WorkingDirectory());
    struct Case {
        const char* name;
        bool present;
        std::string content;
        std::string expected; // "=" for the current directory
    };
    const Case cases[] = {
        {"line end cut, letters lowered", true, "D:\\\r\n", "d:\\"},
        {"first space ends the path", true, "E:\\Games data\\", "e:\\games"},
        {"tab ends it", true, "x:\\a\tb", "x:\\a"},
        {"Ctrl-Z ends it", true, "c:\\k\x1a", "c:\\k"},
        {"230 bytes are used", true, std::string(230, 'Q'), std::string(230, 'q')},
        {"231 bytes are ignored", true, std::string(231, 'Q'), "="},
        {"empty file, empty directory", true, "", ""},
        {"no file", false, "", "="},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(m_work + "/path.krm");
        if (c.present) {
            FILE* f = std::fopen("path.krm", "wb");
            std::fwrite(c.content.data(), 1, c.content.size(), f);
            std::fclose(f);
        }
        FindDataDirectory();
        EXPECT_EQ(CurrentDirectory(), cwd) << c.name;
        EXPECT_EQ(CdDirectory(), c.expected == "=" ? cwd : c.expected) << c.name;
    }
}

TEST_F(DataLocationTest, ArchivesComeFromTheWorkingDirectoryFirstThenTheCd) {
    MakeFolders();
    WriteTestGameData(m_root, "Work", "here");
    WriteTestGameData(m_root, "GameCD", "cd");
    m_root.WriteFile("Work/path.krm", Upper(m_cd) + "\r\n");
    std::filesystem::remove(m_work + "/data/snddat.krm");
    ScopedChdir in(m_work);
    StartupGameData();
    EXPECT_EQ(CdDirectory(), Lower(m_cd));
    EXPECT_EQ(TagOf(2000), "cd");
    EXPECT_EQ(TagOf(3000), "here");
    EXPECT_EQ(TagOf(4000), "here");
}

TEST_F(DataLocationTest, DataFilesAreFoundInAnyLetterCase) {
    MakeFolders();
    WriteTestGameData(m_root, "Work", "odd", {},
                      {"MAINDAT.KRM", "SndDat.krm", "rezdat.KRM", "strDAT.krm"});
    std::filesystem::rename(m_work + "/data", m_work + "/Data");
    ScopedChdir in(m_work);
    StartupGameData();
    EXPECT_EQ(TagOf(4000), "odd");

    FILE* f = FileOpen((Lower(m_work) + "/DATA/rezdat.krm").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    FileClose(f);
    EXPECT_EQ(FileOpen((m_work + "/data/nothing.krm").c_str(), "rb"), nullptr);
    EXPECT_EQ(FileOpen((m_work + "/nothing/rezdat.krm").c_str(), "rb"), nullptr);
}

TEST_F(DataLocationTest, SmallFileLimits) {
    MakeFolders();
    m_root.WriteFile("Work/five", std::string("12345"));
    ScopedChdir in(m_work);
    FindDataDirectory();
    struct Case {
        size_t minSize, maxSize;
        bool ok;
    };
    for (Case c : {Case{0, 5, true}, Case{5, 5, true}, Case{6, 9, false}, Case{0, 4, false}}) {
        char buf[16] = {};
        EXPECT_EQ(ReadSmallFile("five", buf, c.minSize, c.maxSize), c.ok) << c.minSize << c.maxSize;
        if (c.ok) {
            EXPECT_STREQ(buf, "12345");
        }
    }
    char buf[4];
    EXPECT_FALSE(ReadSmallFile("absent", buf, 0, 4));
}

template <int kId> void Filler(int32_t) {}

void ReportRezdatAndExit() {
    std::printf("rezdat holds '%s'", TagOf(3000).c_str());
    std::fflush(stdout);
    _exit(1);
}

TEST_F(DataLocationTest, MissingArchivesStopWithBothDirectories) {
    MakeFolders();
    const std::string cwd = Lower(m_work);
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string expected;
    };
    const Case cases[] = {
        {"in neither directory", [&] { m_root.WriteFile("Work/path.krm", m_cd + "\n"); },
         MissingText("maindat.krm", cwd, Lower(m_cd))},
        {"path file names the current directory in another case",
         [&] { m_root.WriteFile("Work/path.krm", Upper(m_work)); },
         MissingText("maindat.krm", cwd, "")},
        {"no path file", [&] {}, MissingText("maindat.krm", cwd, "")},
        {"empty path file", [&] { m_root.WriteFile("Work/path.krm", std::string()); },
         MissingText("maindat.krm", cwd, "")},
        {"strdat missing stops only after the other three are open",
         [&] {
             WriteTestGameData(m_root, "Work", "main", {"strdat.krm"});
             // With every slot taken the archives stay open through the fatal error.
             ResetExitCallbacksForTests();
             AddExitCallback(Filler<0>), AddExitCallback(Filler<1>), AddExitCallback(Filler<2>);
             AddExitCallback(Filler<3>), AddExitCallback(Filler<4>), AddExitCallback(Filler<5>);
             AddExitCallback(Filler<6>), AddExitCallback(Filler<7>), AddExitCallback(Filler<8>);
             AddExitCallback(Filler<9>), AddExitCallback(Filler<10>), AddExitCallback(Filler<11>);
             AddExitCallback(Filler<12>), AddExitCallback(Filler<13>), AddExitCallback(Filler<14>);
             AddExitCallback(Filler<15>);
             SetFatalExitHook(ReportRezdatAndExit);
         },
         MissingText("strdat.krm", cwd, "") + "rezdat holds 'main'"},
        {"archives are opened in order, before any entry is read",
         [&] {
             WriteTestGameData(m_root, "Work", "main", {"strdat.krm"});
             m_root.WriteFile("Work/data/rezdat.krm", Bytes{25, 0, 0, 0, 0, 0, 0, 0});
         },
         FatalText("data file signature 25 does not match the expected signature 24")},
        {"a broken unit table is read only after all four are open",
         [&] {
             WriteTestGameData(m_root, "Work", "main", {"strdat.krm"});
             packer::ArchiveBuilder b(1000);
             b.Add(1000, Bytes(3, 0));
             b.WriteFile(m_work + "/data/maindat.krm");
         },
         MissingText("strdat.krm", cwd, "")},
    };
    for (const Case& c : cases) {
        ChildResult r = RunInChild([&] {
            ScopedChdir in(m_work);
            c.prepare();
            StartupGameData();
        });
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_EQ(r.out, c.expected) << c.name;
    }
}

} // namespace
