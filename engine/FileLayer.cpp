// The file layer over the C streams. File names of the game's data come lower-cased, so a name
// that does not exist as given is looked up again ignoring ASCII letter case.
#include "engine/FileLayer.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/FatalError.h"

namespace {

void DefaultDiskErrorReporter(void) {
    std::fputs("A disk error has occurred.\n", stderr);
    FatalError("A disk error has occurred.");
}

DiskErrorReporter s_diskErrorReporter = DefaultDiskErrorReporter;

// The entry of dir whose name equals name ignoring case (an exact match wins), or false.
bool FindInDirectory(const std::string& dir, const std::string& name, std::string* found) {
    const char* where = dir.empty() ? "." : dir.c_str();
    // An exact match wins, so a name that is there as given needs no listing, which costs far
    // more than two lookups. The listing needs read access, so the shortcut asks for it too.
    struct stat st;
    if (faccessat(AT_FDCWD, where, R_OK, AT_EACCESS) == 0 &&
        fstatat(AT_FDCWD, (dir.empty() ? name : dir + "/" + name).c_str(), &st,
                AT_SYMLINK_NOFOLLOW) == 0) {
        *found = name;
        return true;
    }
    DIR* d = opendir(where);
    if (!d)
        return false;
    bool any = false;
    while (dirent* e = readdir(d)) {
        if (name == e->d_name) {
            *found = e->d_name;
            any = true;
            break;
        }
        if (!any && strcasecmp(name.c_str(), e->d_name) == 0) {
            *found = e->d_name;
            any = true;
        }
    }
    closedir(d);
    return any;
}

// Resolves each component of path in turn; the last one may be missing (a file to create).
bool ResolveIgnoringCase(const char* path, std::string* resolved) {
    std::string in(path);
    std::string out;
    size_t start = 0;
    if (!in.empty() && in[0] == '/') {
        out = "/";
        start = 1;
    }
    while (start <= in.size()) {
        size_t end = in.find('/', start);
        bool last = end == std::string::npos;
        if (last)
            end = in.size();
        std::string part = in.substr(start, end - start);
        if (!part.empty()) {
            std::string match;
            if (part == "." || part == "..")
                match = part;
            else if (!FindInDirectory(out, part, &match)) {
                if (!last)
                    return false;
                match = part;
            }
            if (!out.empty() && out.back() != '/')
                out += '/';
            out += match;
        }
        if (last)
            break;
        start = end + 1;
    }
    *resolved = out;
    return !out.empty();
}

// Whether the folder of path is there as spelt and lists no entry whose name equals the last
// component ignoring case. Then every resolution ends in a missing name, whatever the folders
// above it: the usual case of an optional file, told with one listing instead of two lookups
// for each folder on the way.
bool NoSpellingInItsFolder(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    if (!*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    const std::string dir = slash ? std::string(path, size_t(slash - path)) : std::string();
    DIR* d = opendir(slash ? (dir.empty() ? "/" : dir.c_str()) : ".");
    if (!d)
        return false;
    bool none = true;
    while (dirent* e = readdir(d))
        if (strcasecmp(name, e->d_name) == 0) {
            none = false;
            break;
        }
    closedir(d);
    return none;
}

} // namespace

FILE* FileOpen(const char* name, const char* mode) {
    FILE* f = std::fopen(name, mode);
    if (f || errno != ENOENT)
        return f;
    if (NoSpellingInItsFolder(name))
        return nullptr;
    std::string resolved;
    if (!ResolveIgnoringCase(name, &resolved) || resolved == name)
        return nullptr;
    return std::fopen(resolved.c_str(), mode);
}

void FileClose(FILE* stream) {
    if (stream)
        std::fclose(stream);
}

long FileTell(FILE* stream) {
    long position;
    while ((position = std::ftell(stream)) == -1)
        ReportDiskError();
    return position;
}

void FileSeek(FILE* stream, long offset, int origin) {
    errno = 0;
    if (std::fseek(stream, offset, origin) != 0)
        FatalError("file seek error (%d)\n", errno);
}

size_t FileRead(void* block, size_t size, size_t count, FILE* stream) {
    return std::fread(block, size, count, stream);
}

int FileGetc(FILE* stream) {
    int c = std::getc(stream);
    return c == EOF ? -1 : c;
}

void ReportDiskError(void) {
    s_diskErrorReporter();
}

void SetDiskErrorReporter(DiskErrorReporter reporter) {
    s_diskErrorReporter = reporter ? reporter : DefaultDiskErrorReporter;
}
