// The save flow against targets it must not replace, and what a save leaves in the folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ByteArchive.h"
#include "platform/DocumentBase.h"
#include "platform/SafeFile.h"

namespace fs = std::filesystem;

namespace {

class BytesDocument : public CDocumentBase {
public:
    std::string bytes = "twelve bytes";
    void Serialize(CByteArchive& ar) override {
        if (ar.IsStoring())
            ar.Write(bytes.data(), bytes.size());
    }
};

struct FileMessage {
    std::string text, path, reason;
};

class RecordingSink : public CDocumentMessages {
public:
    std::vector<FileMessage> seen;
    void ShowMessage(const std::string& text) override { seen.push_back({text, "", ""}); }
    void ShowFileMessage(const std::string& text, const std::string& path,
                         const std::string& reason) override {
        seen.push_back({text, path, reason});
    }
};

std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SaveTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("kromedit-save-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_doc.SetMessages(&m_sink);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_dir;
    BytesDocument m_doc;
    RecordingSink m_sink;
};

TEST_F(SaveTargetTest, SpecialFilesAreRefusedAndLeftAsTheyWere) {
    struct Case {
        const char* name;
        bool (*make)(const fs::path&);
        fs::file_type type;
    } cases[] = {
        {"fifo.vv4", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; },
         fs::file_type::fifo},
        {"folder.vv4", [](const fs::path& p) { return fs::create_directory(p); },
         fs::file_type::directory},
        {"null.vv4",
         [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         fs::file_type::character},
    };
    for (const Case& c : cases) {
        const fs::path target = m_dir / c.name;
        if (!c.make(target)) {
            // Making device nodes needs a privilege a container may not have.
            EXPECT_EQ(c.type, fs::file_type::character) << c.name;
            continue;
        }
        const fs::path link = m_dir / (std::string("link-") + c.name);
        fs::create_symlink(target, link);
        for (const fs::path& path : {target, link}) {
            m_sink.seen.clear();
            m_doc.SetModifiedFlag();
            EXPECT_FALSE(CDocumentBase::CanSaveInPlace(path.string())) << path;
            EXPECT_FALSE(m_doc.OnSaveDocument(path.string())) << path;
            EXPECT_TRUE(m_doc.IsModified());
            ASSERT_EQ(m_sink.seen.size(), 1u) << path;
            EXPECT_EQ(m_sink.seen[0].text, "Failed to save document.");
            EXPECT_EQ(m_sink.seen[0].path, path.string());
            EXPECT_FALSE(m_sink.seen[0].reason.empty());
            EXPECT_EQ(fs::symlink_status(target).type(), c.type) << path;
        }
    }
    for (const std::string& name : Names())
        EXPECT_EQ(name.find(".kromedit-save-"), std::string::npos) << name;
}

TEST_F(SaveTargetTest, AReadOnlyMapIsRefusedAndTheQuerySaysSo) {
    const fs::path map = m_dir / "map.vv4";
    std::ofstream(map) << "old";
    EXPECT_TRUE(CDocumentBase::CanSaveInPlace(map.string()));
    EXPECT_TRUE(CDocumentBase::CanSaveInPlace((m_dir / "new.vv4").string()));
    fs::permissions(map, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(CDocumentBase::CanSaveInPlace(map.string()));
    EXPECT_FALSE(m_doc.OnSaveDocument(map.string()));
    EXPECT_EQ(Contents(map), "old");
    ASSERT_EQ(m_sink.seen.size(), 1u);
    EXPECT_EQ(m_sink.seen[0].text, "Failed to save document.");
    EXPECT_EQ(m_sink.seen[0].reason, "Read-only file");
    // Save As elsewhere still works.
    EXPECT_TRUE(m_doc.OnSaveDocument((m_dir / "copy.vv4").string()));
    EXPECT_EQ(Contents(m_dir / "copy.vv4"), m_doc.bytes);
}

TEST_F(SaveTargetTest, ASaveLeavesOnlyTheTargetInTheFolder) {
    const fs::path map = m_dir / "map.vv4";
    std::ofstream(map) << "old";
    ASSERT_TRUE(m_doc.OnSaveDocument(map.string()));
    EXPECT_EQ(Contents(map), m_doc.bytes);
    EXPECT_EQ(Names(), std::vector<std::string>{"map.vv4"});
}

// A writer killed before it commits leaves neither a half target nor a temporary file: the
// unnamed file goes with the process.
TEST_F(SaveTargetTest, AKilledWriterLeavesNothingBehind) {
    const fs::path map = m_dir / "map.vv4";
    std::ofstream(map) << "old";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CSafeFileWriter writer;
        if (!writer.Open(map.string()))
            _exit(3);
        std::fputs("half a map", writer.Stream());
        std::fflush(writer.Stream());
        ::kill(getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer could not open: " << WEXITSTATUS(status);
    EXPECT_EQ(Contents(map), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"map.vv4"});
}

TEST_F(SaveTargetTest, AWriteErrorFailsTheCommitAndKeepsTheOldFile) {
    const fs::path map = m_dir / "map.vv4";
    std::ofstream(map) << "old";
    CSafeFileWriter writer;
    ASSERT_TRUE(writer.Open(map.string()));
    std::fputs("new", writer.Stream());
    EXPECT_FALSE(writer.Commit(ENOSPC));
    EXPECT_EQ(writer.Error(), ENOSPC);
    EXPECT_EQ(Contents(map), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"map.vv4"});
}

} // namespace
