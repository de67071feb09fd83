#include "platform/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kBufferSize = 1 << 16;
const char* const kTempPrefix = ".kromedit-save-";
constexpr size_t kTempNameLength = 6; // after the prefix, as mkstemp makes them
// A temporary file this old belongs to no save still running.
constexpr time_t kStaleSeconds = 10 * 60;
// As the system's own limit on links followed in one lookup.
constexpr int kMaxLinks = 40;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int ErrnoOr(int fallback) {
    return errno != 0 ? errno : fallback;
}

// The name a save writes: path with the chain of links at its end followed, to the file the
// last one names whether or not that exists yet. 0, or ELOOP for a chain without an end.
int FollowLinks(const std::string& path, std::string& resolved) {
    resolved = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st;
        if (::lstat(resolved.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return 0;
        std::string target(size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(resolved.c_str(), target.data(), target.size());
        if (n < 0 || size_t(n) >= target.size())
            return 0; // changed under us: the open that follows says what is wrong
        target.resize(size_t(n));
        resolved = target.front() == '/' ? target : FolderOf(resolved) + "/" + target;
    }
    return ELOOP;
}

bool IsOurTemporaryName(const char* name) {
    const size_t prefix = std::strlen(kTempPrefix);
    if (std::strncmp(name, kTempPrefix, prefix) != 0 ||
        std::strlen(name) != prefix + kTempNameLength)
        return false;
    for (const char* c = name + prefix; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
            return false;
    return true;
}

} // namespace

SaveTarget CheckSaveTarget(const std::string& path, std::string* reason) {
    std::string resolved;
    if (FollowLinks(path, resolved) != 0) {
        if (reason)
            *reason = std::strerror(ELOOP);
        return SaveTarget::NotRegular;
    }
    struct stat st;
    const bool exists = ::stat(resolved.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        if (reason)
            *reason = std::strerror(EISDIR);
        return SaveTarget::NotRegular;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        if (reason)
            *reason = "Not a regular file";
        return SaveTarget::NotRegular;
    }
    // No write bit at all counts even for the superuser, as a read-only attribute would.
    if (exists && ((st.st_mode & 0222) == 0 || ::access(resolved.c_str(), W_OK) != 0)) {
        if (reason)
            *reason = "Read-only file";
        return SaveTarget::ReadOnly;
    }
    // The new file is made in the folder, so the folder must let us, whatever the old file's
    // mode. A folder that is not there fails when the file is made, with its own reason.
    if (::access(FolderOf(resolved).c_str(), W_OK | X_OK) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS)) {
        if (reason)
            *reason = "folder not writable";
        return SaveTarget::FolderReadOnly;
    }
    return exists ? SaveTarget::Writable : SaveTarget::Missing;
}

CSafeFileWriter::~CSafeFileWriter() {
    Abandon();
}

bool CSafeFileWriter::Fail(int error, const std::string& reason) {
    Abandon();
    m_nError = error;
    m_strReason = reason.empty() ? std::strerror(error) : reason;
    return false;
}

void CSafeFileWriter::Abandon() {
    if (m_pStream)
        std::fclose(m_pStream);
    m_pStream = nullptr;
    if (!m_strTemp.empty())
        ::unlink(m_strTemp.c_str());
    m_strTemp.clear();
}

bool CSafeFileWriter::Open(const std::string& requestedPath) {
    Abandon();
    m_nError = 0;
    m_strReason.clear();
    std::string reason;
    switch (CheckSaveTarget(requestedPath, &reason)) {
    case SaveTarget::NotRegular:
        return Fail(EISDIR, reason);
    case SaveTarget::ReadOnly:
    case SaveTarget::FolderReadOnly:
        return Fail(EACCES, reason);
    case SaveTarget::Missing:
    case SaveTarget::Writable:
        break;
    }
    // Saving through links replaces (or makes) the file at the end of the chain, not a link.
    if (const int err = FollowLinks(requestedPath, m_strTarget); err != 0)
        return Fail(err);
    m_strFolder = FolderOf(m_strTarget);

    errno = 0;
    int fd = ::open(m_strFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        // File systems without unnamed files: a named one, removed again on failure.
        m_strTemp = m_strFolder + "/" + kTempPrefix + "XXXXXX";
        fd = ::mkstemp(m_strTemp.data());
        if (fd < 0) {
            const int err = ErrnoOr(EIO);
            m_strTemp.clear();
            return Fail(err);
        }
    }
    // The new file is the old one's in all but its contents: its owner and group where the
    // process may give them (the superuser always; an owner the groups it belongs to), then
    // its mode, which a change of owner may have cut. A new file gets the usual mode.
    struct stat st;
    if (::stat(m_strTarget.c_str(), &st) == 0) {
        if (::fchown(fd, st.st_uid, st.st_gid) != 0)
            (void)::fchown(fd, uid_t(-1), st.st_gid);
        (void)::fchmod(fd, st.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        (void)::fchmod(fd, 0666 & ~mask);
    }
    m_pStream = ::fdopen(fd, "wb");
    if (!m_pStream) {
        const int err = ErrnoOr(EIO);
        ::close(fd);
        return Fail(err);
    }
    std::setvbuf(m_pStream, nullptr, _IOFBF, kBufferSize);
    return true;
}

bool CSafeFileWriter::LinkUnnamedFile() {
    const std::string self = "/proc/self/fd/" + std::to_string(::fileno(m_pStream));
    std::random_device entropy;
    std::minstd_rand names(entropy());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = m_strFolder + "/" + kTempPrefix;
        for (int i = 0; i < 6; ++i)
            name += "abcdefghijklmnopqrstuvwxyz0123456789"[names() % 36];
        // Through /proc where it is mounted; else by the descriptor itself, which needs a
        // privilege.
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            (errno == ENOENT &&
             ::linkat(::fileno(m_pStream), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)) {
            m_strTemp = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool CSafeFileWriter::Commit(int writeError) {
    if (!m_pStream)
        return false;
    int err = writeError;
    // Errors of buffered writes show up here at the latest.
    if (err == 0 && std::fflush(m_pStream) != 0)
        err = ErrnoOr(EIO);
    if (err == 0 && std::ferror(m_pStream))
        err = EIO;
    // The data must be on the disk before the rename makes them the file; the times need not.
    if (err == 0 && ::fdatasync(::fileno(m_pStream)) != 0)
        err = ErrnoOr(EIO);
    if (err == 0 && m_strTemp.empty() && !LinkUnnamedFile())
        err = ErrnoOr(EIO);
    if (err != 0)
        return Fail(err);
    const int closed = std::fclose(m_pStream);
    m_pStream = nullptr;
    if (closed != 0)
        return Fail(ErrnoOr(EIO));
    if (std::rename(m_strTemp.c_str(), m_strTarget.c_str()) != 0)
        return Fail(ErrnoOr(EIO));
    m_strTemp.clear();
    // Until the folder is on the disk, a power cut can bring the old file back. A folder we
    // may not read cannot be synced by us; a file system that cannot sync folders says EINVAL.
    const int folder = ::open(m_strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        errno = 0;
        const int synced = ::fsync(folder);
        const int syncError = errno;
        ::close(folder);
        if (synced != 0 && syncError != EINVAL)
            return Fail(syncError != 0 ? syncError : EIO);
    }
    RemoveStaleTemporaries();
    return true;
}

// What a save killed between naming its file and the rename left in this folder: ours by name
// and owner, a regular file, and old enough that no save still running can own it.
void CSafeFileWriter::RemoveStaleTemporaries() const {
    DIR* dir = ::opendir(m_strFolder.c_str());
    if (!dir)
        return;
    const time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsOurTemporaryName(entry->d_name))
            continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && now - st.st_mtime > kStaleSeconds)
            (void)::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}
