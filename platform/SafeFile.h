#pragma once
// Replacing a file whole or not at all. The new content goes into an unnamed file in the
// target's folder (a named temporary file where the system has none), which gets a name only
// just before it is renamed over the target; the folder is synced after the rename. A save
// killed in that last step can leave a hidden .kromedit-save-XXXXXX beside the intact target:
// the next save into the folder removes those of ours older than ten minutes.
#include <cstdio>
#include <string>

// What an existing path is to a save.
enum class SaveTarget {
    Missing,        // nothing there yet
    Writable,       // a regular file (or a link to one) that may be replaced
    ReadOnly,       // a regular file without write permission
    FolderReadOnly, // the folder the new file must be made in cannot be written
    NotRegular,     // a directory, FIFO, device or socket: never replaced
};

// Follows symbolic links, a dangling one to the file it names. reason (if given) gets why a
// target is refused.
SaveTarget CheckSaveTarget(const std::string& path, std::string* reason = nullptr);

class CSafeFileWriter {
public:
    CSafeFileWriter() = default;
    CSafeFileWriter(const CSafeFileWriter&) = delete;
    CSafeFileWriter& operator=(const CSafeFileWriter&) = delete;
    // Abandons what was written unless Commit succeeded.
    ~CSafeFileWriter();

    // Refuses a target that CheckSaveTarget says is read-only, not regular or in a folder that
    // cannot be written; writing through a chain of links replaces (or makes) the file at its
    // end and keeps the links. The new file takes the old one's mode, owner and group where
    // the process may set them. False with Error() and Reason() set.
    bool Open(const std::string& path);
    // Fully buffered; valid between a successful Open and Commit.
    FILE* Stream() const { return m_pStream; }
    // Flushes, puts the data on the disk, closes, renames over the target and syncs the folder.
    // writeError is the first error the caller saw while writing (0 for none); it fails the
    // commit.
    bool Commit(int writeError = 0);
    void Abandon();

    // errno of the failure (ENOSPC for a full disk), and a text for it.
    int Error() const { return m_nError; }
    const std::string& Reason() const { return m_strReason; }

private:
    bool Fail(int error, const std::string& reason = std::string());
    bool LinkUnnamedFile();
    void RemoveStaleTemporaries() const;

    std::string m_strTarget;
    std::string m_strFolder;
    std::string m_strTemp; // the named file, once there is one
    FILE* m_pStream = nullptr;
    int m_nError = 0;
    std::string m_strReason;
};
