#pragma once
// Shared by the engine tests: child processes for fatal paths, temporary folders, archive bytes.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/packer/ArchivePacker.h"

using packer::Bytes;

struct ChildResult {
    int exitCode; // -1 when the child was killed by a signal
    std::string out;
    std::string err;
};

// Runs body in a forked child with its standard output and error captured. A fatal error there ends
// the child with status 1 right after FatalError has written and flushed its message; with realExit
// the child ends through FatalError's own exit(1).
ChildResult RunInChild(const std::function<void()>& body, bool realExit = false);

// What FatalError writes for a message.
std::string FatalText(const std::string& message);

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    void WriteFile(const std::string& name, const Bytes& bytes) const;
    void WriteFile(const std::string& name, const std::string& text) const;
    void MakeDir(const std::string& name) const;

private:
    std::string m_path;
};

// Fresh engine state: no archives, a new exit-callback table, signature 24, LZSS registered.
void ResetEngine();

// A stream over the bytes (an unlinked temporary file).
FILE* StreamOf(const Bytes& bytes);
// Opens the bytes as an archive.
void OpenArchiveBytes(const Bytes& bytes);

Bytes MakeStringTable(const std::vector<std::string>& strings);
// Deterministic data that packs well: rows of 8 x 8 tiles with few colours and repeats.
Bytes TileLikeData(size_t size, unsigned seed);
Bytes RandomBytes(size_t size, unsigned seed);

// Changes into a folder for the lifetime of the object.
class ScopedChdir {
public:
    explicit ScopedChdir(const std::string& path);
    ~ScopedChdir();

private:
    std::string m_old;
};

// The unit type table of the test data: footprint (t % 4 + 1, t % 3 + 1), selection box
// (t + 10, -t), name number 0 for every fifth type from type 4 on and t % 7 + 1 otherwise (so the
// first and the last type have names).
Bytes TestUnitTypeTable();
// Seven names "unit1" .. "unit7".
Bytes TestUnitNames();

// Writes FOLDER/data/ with the four archives: maindat.krm (first 1000: the unit table packed,
// the names stored), then snddat, rezdat and strdat (first 2000, 3000, 4000) whose single entry
// holds the tag. Archives named in skip are left out; names are written as given.
void WriteTestGameData(const TempDir& dir, const std::string& folder, const std::string& tag,
                       const std::vector<std::string>& skip = {},
                       const std::vector<std::string>& names = {"maindat.krm", "snddat.krm",
                                                                "rezdat.krm", "strdat.krm"});
