#include "platform/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kBufferSize = 1 << 16;
const char* const kTempPrefix = ".kromedit-save-";

// The new file gets the mode of the one it replaces, or the usual mode of a new file.
void SetModeOfNewFile(int fd, const std::string& path) {
    struct stat st;
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    (void)::fchmod(fd, mode);
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int ErrnoOr(int fallback) {
    return errno != 0 ? errno : fallback;
}

} // namespace

SaveTarget CheckSaveTarget(const std::string& path, std::string* reason) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        // A dangling link or a missing file: the save makes it.
        return SaveTarget::Missing;
    }
    if (S_ISDIR(st.st_mode)) {
        if (reason)
            *reason = std::strerror(EISDIR);
        return SaveTarget::NotRegular;
    }
    if (!S_ISREG(st.st_mode)) {
        if (reason)
            *reason = "Not a regular file";
        return SaveTarget::NotRegular;
    }
    // No write bit at all counts even for the superuser, as a read-only attribute would.
    if ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) {
        if (reason)
            *reason = "Read-only file";
        return SaveTarget::ReadOnly;
    }
    return SaveTarget::Writable;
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
        return Fail(EACCES, reason);
    case SaveTarget::Missing:
    case SaveTarget::Writable:
        break;
    }
    // Saving through a link replaces the file it points to, not the link.
    std::error_code ec;
    m_strTarget = requestedPath;
    if (std::filesystem::is_symlink(requestedPath, ec)) {
        const std::filesystem::path target = std::filesystem::weakly_canonical(requestedPath, ec);
        if (!ec)
            m_strTarget = target.string();
    }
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
    SetModeOfNewFile(fd, m_strTarget);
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
    return true;
}
