// Where the game's data lies: "data/" below the working directory, else below the directory that
// "path.krm" names (the game CD). Both are lower-cased; the file layer finds them in any case.
// Where neither holds the first archive, an installed copy reads its own data set from
// ../share/kromedit/data beside its program's folder, so that it runs from anywhere.
#include "engine/DataLocation.h"

#include <unistd.h>

#include <cstring>

#include "engine/DataArchive.h"
#include "engine/FatalError.h"
#include "engine/FileLayer.h"
#include "engine/Lzss.h"
#include "engine/UnitTypeTable.h"

namespace {

constexpr size_t kDirectorySize = 260;
constexpr size_t kPathFileMax = 230;
constexpr size_t kArchiveStreamBuffer = 16384;
constexpr size_t kPathSize = 2 * kDirectorySize + 64;

const char* const kPathFile = "path.krm";
const char* const kDataFolder = "data";
const char* const kArchiveNames[] = {"maindat.krm", "snddat.krm", "rezdat.krm", "strdat.krm"};
const char* const kInstalledData = "../share/kromedit/data";

char s_currentDirectory[kDirectorySize];
char s_cdDirectory[kDirectorySize];
char s_startDirectory[kDirectorySize];
char s_dataFolder[kDirectorySize];
char s_firstArchivePath[kPathSize];
bool s_installedFallback = true;
// Set once the first archive came from the installed data set: the others follow it.
bool s_installedDataInUse = false;

void JoinPath(char* out, size_t outSize, const char* directory, const char* name) {
    size_t len = std::strlen(directory);
    bool separator = len != 0 && directory[len - 1] != '\\' && directory[len - 1] != '/';
    size_t nameLen = std::strlen(name);
    // Both parts are bounded by their own buffers, so this never cuts in practice.
    if (len + 1 + nameLen >= outSize) {
        out[0] = 0;
        return;
    }
    std::memcpy(out, directory, len);
    if (separator)
        out[len++] = '/';
    std::memcpy(out + len, name, nameLen + 1);
}

void LowerCase(char* text) {
    for (; *text; ++text)
        if (*text >= 'A' && *text <= 'Z')
            *text = char(*text - 'A' + 'a');
}

// The installed data folder of the running program, or an empty string.
void InstalledDataFolder(char* out, size_t outSize) {
    char self[kPathSize];
    out[0] = 0;
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return;
    self[n] = 0;
    char* slash = std::strrchr(self, '/');
    if (!slash)
        return;
    *slash = 0;
    JoinPath(out, outSize, self, kInstalledData);
}

FILE* OpenInstalledArchiveFile(const char* name) {
    char folder[kPathSize];
    char path[kPathSize];
    InstalledDataFolder(folder, sizeof folder);
    if (!folder[0])
        return nullptr;
    JoinPath(path, sizeof path, folder, name);
    FILE* f = FileOpen(path, "rb");
    if (f)
        std::setvbuf(f, nullptr, _IOFBF, kArchiveStreamBuffer);
    return f;
}

// The archive by the search rules: the data folder if one was set, else data/ below the current
// directory or the CD directory, else (for the first archive only) the installed data set.
FILE* OpenArchiveByRules(const char* name, bool first, bool* installed) {
    if (s_dataFolder[0]) {
        char path[kPathSize];
        JoinPath(path, sizeof path, s_dataFolder, name);
        FILE* f = FileOpen(path, "rb");
        if (f)
            std::setvbuf(f, nullptr, _IOFBF, kArchiveStreamBuffer);
        return f;
    }
    if (s_installedDataInUse)
        return OpenInstalledArchiveFile(name);
    FILE* f = OpenArchiveFile(name);
    if (!f && first && s_installedFallback) {
        f = OpenInstalledArchiveFile(name);
        *installed = f != nullptr;
    }
    return f;
}

} // namespace

void SetDataFolder(const char* folder) {
    s_dataFolder[0] = 0;
    if (folder && std::strlen(folder) < kDirectorySize)
        std::strcpy(s_dataFolder, folder);
}

void SetInstalledDataFallback(bool allowed) {
    s_installedFallback = allowed;
}

void SetDataStartDirectory(const char* directory) {
    s_startDirectory[0] = 0;
    if (directory && std::strlen(directory) < kDirectorySize)
        std::strcpy(s_startDirectory, directory);
}

void FindDataDirectory(void) {
    s_installedDataInUse = false;
    // A working directory too long for its buffer (or gone) falls back to ".", which still
    // names the same place for every relative open.
    if (s_startDirectory[0])
        std::strcpy(s_currentDirectory, s_startDirectory);
    else if (!getcwd(s_currentDirectory, kDirectorySize))
        std::strcpy(s_currentDirectory, ".");
    std::memset(s_cdDirectory, 0, kDirectorySize);
    if (ReadSmallFile(kPathFile, s_cdDirectory, 0, kPathFileMax))
        CutAtWhitespace(s_cdDirectory);
    else
        std::strcpy(s_cdDirectory, s_currentDirectory);
    LowerCase(s_currentDirectory);
    LowerCase(s_cdDirectory);
}

const char* CurrentDirectory(void) {
    return s_currentDirectory;
}
const char* CdDirectory(void) {
    return s_cdDirectory;
}

bool ReadSmallFile(const char* name, void* buffer, size_t minSize, size_t maxSize) {
    char path[kPathSize];
    JoinPath(path, sizeof path, s_currentDirectory, name);
    FILE* f = FileOpen(path, "rb");
    if (!f)
        return false;
    FileSeek(f, 0, SEEK_END);
    long size = FileTell(f);
    FileSeek(f, 0, SEEK_SET);
    bool ok = size >= 0 && size_t(size) >= minSize && size_t(size) <= maxSize &&
              FileRead(buffer, 1, size_t(size), f) == size_t(size);
    FileClose(f);
    return ok;
}

void CutAtWhitespace(char* text) {
    for (; *text; ++text) {
        if (*text == '\r' || *text == '\n' || *text == 26 || *text == ' ' || *text == '\t') {
            *text = 0;
            return;
        }
    }
}

FILE* OpenArchiveFile(const char* name) {
    char relative[kPathSize];
    char path[kPathSize];
    JoinPath(relative, sizeof relative, kDataFolder, name);
    JoinPath(path, sizeof path, s_currentDirectory, relative);
    FILE* f = FileOpen(path, "rb");
    if (!f) {
        JoinPath(path, sizeof path, s_cdDirectory, relative);
        f = FileOpen(path, "rb");
    }
    if (f)
        std::setvbuf(f, nullptr, _IOFBF, kArchiveStreamBuffer);
    return f;
}

void OpenDataArchives(void) {
    s_firstArchivePath[0] = 0;
    for (const char* name : kArchiveNames) {
        const bool first = name == kArchiveNames[0];
        bool installed = false;
        FILE* f = OpenArchiveByRules(name, first, &installed);
        if (installed)
            s_installedDataInUse = true;
        if (!f)
            MissingDataFile(name);
        if (first) {
            // The name the file system gives, whatever the case the search used.
            char link[64];
            std::snprintf(link, sizeof link, "/proc/self/fd/%d", fileno(f));
            const ssize_t n = readlink(link, s_firstArchivePath, sizeof s_firstArchivePath - 1);
            s_firstArchivePath[n > 0 ? size_t(n) : 0] = 0;
        }
        OpenDataArchive(f);
    }
}

bool DataSetFound(void) {
    const bool inUse = s_installedDataInUse;
    bool installed = false;
    FILE* f = OpenArchiveByRules(kArchiveNames[0], true, &installed);
    s_installedDataInUse = inUse;
    FileClose(f);
    return f != nullptr;
}

const char* DataSetArchivePath(void) {
    return s_firstArchivePath;
}

void MissingDataFile(const char* name) {
    const char* second = std::strcmp(s_cdDirectory, s_currentDirectory) == 0 ? "" : s_cdDirectory;
    FatalError("Unable to find KROMHOLD data file '%s/%s'\nin any of the following "
               "directories:\n\t%s\n\t%s\n\nThe file '%s' contains the path to your CD-ROM drive "
               "and may\nneed to be modified if your CD-ROM drive has been reconfigured.\n",
               kDataFolder, name, s_currentDirectory, second, kPathFile);
}

void StartupGameData(void) {
    SetExpectedSignature(24);
    RegisterUnpackMethod(&g_lzssMethod);
    FindDataDirectory();
    OpenDataArchives();
    LoadUnitTypeTable();
    LoadUnitNames();
}
