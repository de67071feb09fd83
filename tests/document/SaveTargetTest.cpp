// The save flow against targets it must not replace, and what a save leaves in the folder.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/ByteArchive.h"
#include "platform/DocumentBase.h"
#include "platform/SafeFile.h"

namespace fs = std::filesystem;

namespace {

// A document whose whole content is one string, so a test can compare the saved file with bytes
// directly and run the save flow without the map format.
class BytesDocument : public CDocumentBase {
public:
    std::string bytes = "twelve bytes";
    void Serialize(CByteArchive& ar) override {
        // Serialize is called for both directions; these tests do not load, so that side stays
        // empty.
        if (ar.IsStoring())
            ar.Write(bytes.data(), bytes.size());
    }
};

// One message the document showed. path and reason stay empty after a plain ShowMessage, so a test
// can tell the two calls apart.
struct FileMessage {
    std::string text, path, reason;
};

// Keeps the messages in the order shown, so a test can check the wording and also that a refusal
// is reported once.
class RecordingSink : public CDocumentMessages {
public:
    std::vector<FileMessage> seen;
    void ShowMessage(const std::string& text) override { seen.push_back({text, "", ""}); }
    void ShowFileMessage(const std::string& text, const std::string& path,
                         const std::string& reason) override {
        seen.push_back({text, path, reason});
    }
};

// A file that cannot be opened reads as an empty string, the same as an empty file, so the tests
// compare with text that is not empty.
std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs check where the folder's mode bits hold: as the user "nobody" in a child process when we
// are the superuser (who passes every mode check), else here. check returns what went wrong,
// empty for nothing.
std::string AsUnprivilegedUser(const std::function<std::string()>& check) {
    if (::geteuid() != 0)
        return check();
    // Looked up before the fork, so a system without that user is reported without starting a
    // child.
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        return "no user nobody to run as";
    // The child's answer comes back through this pipe: what check changes in memory there is the
    // child's own copy, and a failed assertion there would not count in the parent.
    int report[2];
    if (::pipe(report) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child < 0)
        return "no fork";
    if (child == 0) {
        ::close(report[0]);
        // Sent if one of the three calls below fails, so that check does not run with the
        // superuser's rights by mistake.
        std::string what = "could not become nobody";
        // Groups first and the user last: once setuid has given up the superuser, setgroups and
        // setgid would be refused. A group left over could still let the child write to a folder.
        if (::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 &&
            ::setuid(nobody->pw_uid) == 0)
            what = check();
        const bool written = ::write(report[1], what.data(), what.size()) == ssize_t(what.size());
        // _exit and not exit: the child is a copy of the test program and must not run its exit
        // handlers or flush stream buffers it inherited.
        _exit(written ? 0 : 1);
    }
    ::close(report[1]);
    // The loop ends when the last writing end is closed. That is why the parent closes its own
    // copy first; with it open, read would wait for ever.
    std::string what;
    char buffer[256];
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
        what.append(buffer, size_t(n));
    ::close(report[0]);
    // Waiting comes after reading to the end, so a child with a long answer cannot hang on a full
    // pipe while the parent waits for it.
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child failed: " + what;
    return what;
}

// Gives a test an empty folder of its own and a document whose messages go to m_sink.
class SaveTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs apart. A folder left by an earlier run under
        // the same id is removed before use.
        m_dir = fs::temp_directory_path() /
                ("kromedit-save-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_doc.SetMessages(&m_sink);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Sorted, as a directory is read in no fixed order. Names that begin with a dot are included,
    // so a temporary file left behind shows up.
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
        // Both ways in have to be refused. A save that renamed a new file over the target would
        // leave a regular file there, which the symlink_status check at the end of the loop would
        // catch.
        for (const fs::path& path : {target, link}) {
            m_sink.seen.clear();
            // Set here so that the check after the save can show that a failed save does not clear
            // it.
            m_doc.SetModifiedFlag();
            EXPECT_FALSE(CDocumentBase::CanSaveInPlace(path.string())) << path;
            EXPECT_FALSE(m_doc.OnSaveDocument(path.string())) << path;
            EXPECT_TRUE(m_doc.IsModified());
            ASSERT_EQ(m_sink.seen.size(), 1u) << path;
            EXPECT_EQ(m_sink.seen[0].text, "Failed to save document.");
            // The message names the path the caller gave, also when that is the link.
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
    // The temporary stream is destroyed at the end of the statement, so the text is in the file
    // before the next line looks at it.
    std::ofstream(map) << "old";
    EXPECT_TRUE(CDocumentBase::CanSaveInPlace(map.string()));
    EXPECT_TRUE(CDocumentBase::CanSaveInPlace((m_dir / "new.vv4").string()));
    // Replaces the mode with 0444. The test is not run through AsUnprivilegedUser, so the refusal
    // has to come from the mode bits: for the superuser an attempt to write would succeed.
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
        // The child dies with the file open and half written. SIGKILL cannot be caught, so no
        // destructor or other cleanup code runs.
        CSafeFileWriter writer;
        if (!writer.Open(map.string()))
            _exit(3);
        std::fputs("half a map", writer.Stream());
        // Moves the text from the stream's buffer to the file; otherwise the kill would come
        // before anything was written.
        std::fflush(writer.Stream());
        ::kill(getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that left through _exit, with 3 after a failed open, was not ended by a signal. The
    // test then stops before it judges the folder.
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
    // The disk is not full: the caller hands Commit the error its writes met, and Commit must
    // refuse on that alone.
    EXPECT_FALSE(writer.Commit(ENOSPC));
    EXPECT_EQ(writer.Error(), ENOSPC);
    EXPECT_EQ(Contents(map), "old");
    // The writer is still in scope, so the folder has to be free of other names before its
    // destructor runs.
    EXPECT_EQ(Names(), std::vector<std::string>{"map.vv4"});
}

// A map its user may write, in a folder of another owner: the new file cannot be made there,
// so the save is refused before anything is written and Save turns into Save As.
TEST_F(SaveTargetTest, AFolderThatCannotBeWrittenRefusesTheSave) {
    const fs::path folder = m_dir / "theirs";
    fs::create_directory(folder);
    const fs::path map = folder / "map.vv4";
    std::ofstream(map) << "old";
    // Two ways to a folder the checking user cannot write. For the superuser the map goes to
    // nobody while both folders keep their owner with 0755: nobody can enter them and write the
    // map, but not make a new file. Another user takes the write bits from a folder of their own.
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(::chown(map.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        ::chmod(m_dir.c_str(), 0755);
        ::chmod(folder.c_str(), 0755);
    } else {
        ::chmod(folder.c_str(), 0555);
    }
    // Returns text instead of using EXPECT, because it may run in a child process. The first
    // problem found ends the check.
    const std::string problem = AsUnprivilegedUser([&]() -> std::string {
        std::string reason;
        if (CheckSaveTarget(map.string(), &reason) != SaveTarget::FolderReadOnly)
            return "the map is not in a folder that cannot be written";
        if (reason != "folder not writable")
            return "reason: " + reason;
        if (CheckSaveTarget((folder / "new.vv4").string()) != SaveTarget::FolderReadOnly)
            return "a new file there is not refused";
        if (CDocumentBase::CanSaveInPlace(map.string()))
            return "Save would not ask for a name";
        // Made inside the check, since messages recorded in a child would not reach the parent's
        // m_sink.
        BytesDocument doc;
        RecordingSink sink;
        doc.SetMessages(&sink);
        if (doc.OnSaveDocument(map.string()))
            return "the save went through";
        if (sink.seen.size() != 1 || sink.seen[0].text != "Failed to save document." ||
            sink.seen[0].reason != "folder not writable")
            return "not the message";
        return std::string();
    });
    ::chmod(folder.c_str(), 0755);
    // The folder has its write bit back by now, whatever the check found, so TearDown can delete
    // it.
    EXPECT_EQ(problem, "");
    EXPECT_EQ(Contents(map), "old");
    EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "map.vv4");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// Through links a save writes the file at the end of the chain, relative links read from the
// folder of the link that holds them, and every link stays a link.
TEST_F(SaveTargetTest, ASaveThroughLinksWritesTheFileTheLastOneNames) {
    fs::create_directory(m_dir / "maps");
    struct Case {
        const char* name;
        bool live; // the file at the end exists before the save
    } cases[] = {{"dangling", false}, {"live", true}};
    for (const Case& c : cases) {
        const fs::path first = m_dir / (std::string(c.name) + "-first.vv4");
        const fs::path second = m_dir / "maps" / (std::string(c.name) + "-second.vv4");
        const fs::path end = m_dir / "maps" / (std::string(c.name) + ".vv4");
        if (c.live)
            std::ofstream(end) << "old";
        // The links hold maps/live-second.vv4 and live.vv4. The second is read from its own folder
        // and means maps/live.vv4; read from the folder of the first it would name a file beside
        // maps.
        fs::create_symlink(fs::path("maps") / second.filename(), first);
        fs::create_symlink(end.filename(), second);
        // A dangling chain is Missing, not an error: the save creates the file at its end.
        EXPECT_EQ(CheckSaveTarget(first.string()),
                  c.live ? SaveTarget::Writable : SaveTarget::Missing);
        ASSERT_TRUE(m_doc.OnSaveDocument(first.string())) << c.name;
        EXPECT_TRUE(fs::is_symlink(first)) << c.name;
        EXPECT_TRUE(fs::is_symlink(second)) << c.name;
        EXPECT_EQ(fs::symlink_status(end).type(), fs::file_type::regular) << c.name;
        EXPECT_EQ(Contents(end), m_doc.bytes) << c.name;
    }
    // A chain without an end is no file to write.
    fs::create_symlink("loop-b.vv4", m_dir / "loop-a.vv4");
    // The two links name each other, so following them comes to no file and fails with ELOOP.
    fs::create_symlink("loop-a.vv4", m_dir / "loop-b.vv4");
    EXPECT_FALSE(CDocumentBase::CanSaveInPlace((m_dir / "loop-a.vv4").string()));
    EXPECT_FALSE(m_doc.OnSaveDocument((m_dir / "loop-a.vv4").string()));
    EXPECT_TRUE(fs::is_symlink(m_dir / "loop-a.vv4"));
    ASSERT_FALSE(m_sink.seen.empty());
    EXPECT_EQ(m_sink.seen.back().reason, std::strerror(ELOOP));
}

// The new file replaces the old one under its name: it keeps the old mode, owner and group, and
// a second hard link to the old file keeps the old map.
TEST_F(SaveTargetTest, AReplacedMapKeepsItsModeOwnerAndGroup) {
    const fs::path map = m_dir / "map.vv4";
    std::ofstream(map) << "old";
    ::chmod(map.c_str(), 0604);
    uid_t owner = ::geteuid();
    gid_t group = ::getegid();
    // Only the superuser can give the file away. The new file, made by the superuser, must then
    // end up with nobody as well.
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        owner = nobody->pw_uid;
        group = nobody->pw_gid;
        ASSERT_EQ(::chown(map.c_str(), owner, group), 0);
    }
    // A second name for the same inode. Writing into the old file would change both names;
    // renaming a new file over the map leaves this one with the old bytes.
    fs::create_hard_link(map, m_dir / "other-name.vv4");
    ASSERT_TRUE(m_doc.OnSaveDocument(map.string()));
    struct stat st;
    ASSERT_EQ(::stat(map.c_str(), &st), 0);
    // The mask drops the file type bits. 0604 is not what a umask of 022 leaves of 0666, which is
    // 0644, so a mode that was not carried over would show.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_EQ(Contents(map), m_doc.bytes);
    EXPECT_EQ(Contents(m_dir / "other-name.vv4"), "old");
    if (::geteuid() != 0)
        GTEST_SKIP() << "the owner was checked only as our own: giving a file to another user "
                        "needs the superuser";
}

TEST_F(SaveTargetTest, ANewMapsModeFollowsTheUmask) {
    // The modes expected are 0666 without the mask's bits: 0644, 0640 and 0600.
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077)}) {
        const mode_t before = ::umask(mask);
        // A new name in each round, since a map that exists would keep its mode.
        const fs::path map = m_dir / ("new-" + std::to_string(mask) + ".vv4");
        // The mask belongs to the whole process, so the result is held and the mask put back
        // before ASSERT_TRUE can leave the test.
        const bool saved = m_doc.OnSaveDocument(map.string());
        ::umask(before);
        ASSERT_TRUE(saved);
        struct stat st;
        ASSERT_EQ(::stat(map.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask) << std::oct << mask;
    }
}

// What a save killed just before its rename left: the next save into the folder removes our own
// temporary files once they are ten minutes old, and nothing else.
TEST_F(SaveTargetTest, TheNextSaveRemovesOurOldTemporaryFiles) {
    const auto make = [&](const std::string& name, int minutesOld) {
        const fs::path p = m_dir / name;
        std::ofstream(p) << "a whole map";
        // Set after the stream is closed, as writing would move the time to now.
        fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::minutes(minutesOld));
        return p;
    };
    // The prefix, six more characters and an age over ten minutes: the one file made here that has
    // to go.
    make(".kromedit-save-Ab12yz", 11);
    make(".kromedit-save-young1", 5);
    // Old enough, but this one has a longer ending and the next no leading dot, so neither counts
    // as ours.
    make(".kromedit-save-notes.txt", 60);
    make("kromedit-save-abcdef", 60);
    fs::create_directory(m_dir / ".kromedit-save-folder");
    fs::create_symlink("map.vv4", m_dir / ".kromedit-save-linked");
    std::vector<std::string> kept = {".kromedit-save-folder",    ".kromedit-save-linked",
                                     ".kromedit-save-notes.txt", ".kromedit-save-young1",
                                     "kromedit-save-abcdef",     "map.vv4"};
    // Old enough and rightly named, but owned by another user, which only the superuser can set
    // up.
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        const fs::path theirs = make(".kromedit-save-theirs", 60);
        ASSERT_EQ(::chown(theirs.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        kept.push_back(".kromedit-save-theirs");
        std::sort(kept.begin(), kept.end());
    }
    ASSERT_TRUE(m_doc.OnSaveDocument((m_dir / "map.vv4").string()));
    EXPECT_EQ(Names(), kept);
}

} // namespace
