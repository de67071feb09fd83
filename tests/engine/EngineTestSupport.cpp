#include "EngineTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "engine/DataArchive.h"
#include "engine/ExitCallbacks.h"
#include "engine/FatalError.h"
#include "engine/Lzss.h"

namespace {

void ExitAfterMessage() {
    _exit(1);
}

} // namespace

namespace {

std::string ReadAll(int fd) {
    std::string text;
    char buf[4096];
    ssize_t got;
    while ((got = read(fd, buf, sizeof buf)) > 0)
        text.append(buf, size_t(got));
    close(fd);
    return text;
}

} // namespace

ChildResult RunInChild(const std::function<void()>& body, bool realExit) {
    std::fflush(stdout);
    std::fflush(stderr);
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        return {-2, "", ""};
    pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        close(err[0]);
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[1]);
        close(err[1]);
        if (!realExit)
            SetFatalExitHook(ExitAfterMessage);
        body();
        std::fflush(stdout);
        _exit(0);
    }
    close(out[1]);
    close(err[1]);
    // The children write little, so reading one pipe after the other cannot stall them.
    ChildResult result{-1, ReadAll(out[0]), ReadAll(err[0])};
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string FatalText(const std::string& message) {
    return "\nERROR:\n\n" + message + "\n\n";
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kromedit-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data()))
        std::abort();
    m_path = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void TempDir::WriteFile(const std::string& name, const Bytes& bytes) const {
    FILE* f = std::fopen((*this / name).c_str(), "wb");
    if (!f)
        std::abort();
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void TempDir::WriteFile(const std::string& name, const std::string& text) const {
    WriteFile(name, Bytes(text.begin(), text.end()));
}

void TempDir::MakeDir(const std::string& name) const {
    std::filesystem::create_directories(*this / name);
}

void ResetEngine() {
    CloseDataArchives(0);
    ResetExitCallbacksForTests();
    SetFatalExitHook(nullptr);
    SetExpectedSignature(24);
    RegisterUnpackMethod(&g_lzssMethod);
}

FILE* StreamOf(const Bytes& bytes) {
    FILE* f = std::tmpfile();
    if (!f)
        std::abort();
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

void OpenArchiveBytes(const Bytes& bytes) {
    OpenDataArchive(StreamOf(bytes));
}

Bytes MakeStringTable(const std::vector<std::string>& strings) {
    Bytes out(2 + 2 * strings.size());
    out[0] = uint8_t(strings.size());
    out[1] = uint8_t(strings.size() >> 8);
    for (size_t k = 0; k < strings.size(); ++k) {
        size_t offset = out.size();
        out[2 + 2 * k] = uint8_t(offset);
        out[3 + 2 * k] = uint8_t(offset >> 8);
        out.insert(out.end(), strings[k].begin(), strings[k].end());
        out.push_back(0);
    }
    return out;
}

Bytes TileLikeData(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out;
    out.reserve(size);
    std::vector<Bytes> tiles;
    while (out.size() < size) {
        if (tiles.empty() || rng() % 16 == 0) {
            Bytes tile(64);
            uint8_t base = uint8_t(rng() % 200);
            for (size_t i = 0; i < 64; ++i)
                tile[i] = uint8_t(base + (rng() % 16 == 0 ? rng() % 4 : (i / 8 + i % 8) % 3));
            tiles.push_back(tile);
        }
        const Bytes& t = tiles[rng() % tiles.size()];
        out.insert(out.end(), t.begin(), t.end());
    }
    out.resize(size);
    return out;
}

Bytes RandomBytes(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(size);
    for (auto& b : out)
        b = uint8_t(rng());
    return out;
}

ScopedChdir::ScopedChdir(const std::string& path) {
    char buf[4096];
    if (!getcwd(buf, sizeof buf) || chdir(path.c_str()) != 0)
        std::abort();
    m_old = buf;
}

ScopedChdir::~ScopedChdir() {
    if (chdir(m_old.c_str()) != 0)
        std::abort();
}

Bytes TestUnitTypeTable() {
    Bytes t(3788);
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = uint8_t(i * 13 + 5); // arrays this program does not use still hold data
    auto put16 = [&](size_t at, int v) {
        t[at] = uint8_t(v);
        t[at + 1] = uint8_t(unsigned(v) >> 8);
    };
    for (int type = 0; type < 103; ++type) {
        put16(1670 + 4 * type, type % 4 + 1);
        put16(1670 + 4 * type + 2, type % 3 + 1);
        put16(2082 + 4 * type, type + 10);
        put16(2082 + 4 * type + 2, -type);
        put16(3376 + 4 * type, type % 5 == 4 ? 0 : type % 7 + 1);
        put16(3376 + 4 * type + 2, 0x7777); // high half of the 32-bit number is not used
    }
    return t;
}

Bytes TestUnitNames() {
    return MakeStringTable({"unit1", "unit2", "unit3", "unit4", "unit5", "unit6", "unit7"});
}

void WriteTestGameData(const TempDir& dir, const std::string& folder, const std::string& tag,
                       const std::vector<std::string>& skip,
                       const std::vector<std::string>& names) {
    std::string data = folder.empty() ? "data" : folder + "/data";
    dir.MakeDir(data);
    Bytes tagBytes(tag.begin(), tag.end());
    for (size_t k = 0; k < 4; ++k) {
        if (std::find(skip.begin(), skip.end(), names[k]) != skip.end())
            continue;
        uint16_t first = uint16_t(1000 * (k + 1));
        packer::ArchiveBuilder b(first);
        if (k == 0) {
            b.Add(1000, TestUnitTypeTable(), packer::Method::Lzss);
            b.Add(1142, TestUnitNames());
        } else {
            b.Add(first, tagBytes);
        }
        if (!b.WriteFile(dir / (data + "/" + names[k])))
            std::abort();
    }
}
