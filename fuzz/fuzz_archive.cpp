// Opens the input as a data archive and reads every entry whole, in pieces and with skips. A
// fatal error jumps back here, so a bad archive that stops cleanly counts as handled. The input
// is also read from a file, once mapped and once through its stream alone: both must read the
// same bytes and stop at the same point.
#include <sys/mman.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/DataArchive.h"
#include "engine/ExitCallbacks.h"
#include "engine/FatalError.h"
#include "engine/Heap.h"
#include "engine/Lzss.h"

namespace {

constexpr unsigned kMaxEntriesTried = 48;

jmp_buf s_fatalJump;
void* volatile s_block = nullptr;
FILE* volatile s_stream = nullptr;
volatile bool s_streamOwnedByList = false;

void JumpBack(void) {
    std::longjmp(s_fatalJump, 1);
}

uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Piece sizes come from the input itself, so the fuzzer steers them too.
struct PieceSizes {
    uint32_t state;
    uint32_t Next() {
        state = state * 1103515245u + 12345u;
        uint32_t r = state >> 16;
        return (r & 3) == 0 ? 1 + (r >> 2) % 4 : 1 + (r >> 2) % 300;
    }
};

enum class Mode { Whole, Pieces, Skips };
enum class Source { Memory, FileMapped, FileRead };

// What a run read, folded together with where it stopped.
volatile uint64_t s_digest = 0;
void Fold(const void* bytes, size_t n) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint64_t h = s_digest;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211u;
    s_digest = h;
}

FILE* OpenSource(const uint8_t* data, size_t size, Source source) {
    if (source == Source::Memory)
        return fmemopen(const_cast<uint8_t*>(data), size, "rb");
    const int fd = memfd_create("archive", 0);
    if (fd < 0)
        return nullptr;
    if (write(fd, data, size) != ssize_t(size) || lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return nullptr;
    }
    FILE* f = fdopen(fd, "rb");
    if (!f)
        close(fd);
    return f;
}

// One fresh engine state per run: the callback table, LZSS, the archive and the current entry.
// Returns the run's digest.
uint64_t RunOnce(const uint8_t* data, size_t size, int fileNumber, Mode mode, uint32_t seed,
                 Source source = Source::Memory) {
    ResetExitCallbacksForTests();
    RegisterUnpackMethod(&g_lzssMethod);
    SetDataArchiveMapping(source != Source::FileRead);
    s_stream = OpenSource(data, size, source);
    s_streamOwnedByList = false;
    s_block = nullptr;
    s_digest = 14695981039346656037u;
    if (!s_stream)
        return 0;
    if (setjmp(s_fatalJump) == 0) {
        OpenDataArchive(s_stream);
        s_streamOwnedByList = true;
        if (fileNumber >= 0) {
            uint32_t unpacked = DataEntrySize(uint16_t(fileNumber));
            // Output can outgrow the packed bytes at most about ninefold before they run out.
            uint64_t cap = uint64_t(size) * 16 + 64;
            if (mode == Mode::Whole && unpacked <= cap) {
                s_block = GuardedAlloc(unpacked);
                ReadDataEntry(s_block, 0);
                Fold(s_block, unpacked);
            } else {
                static uint8_t piece[512];
                PieceSizes sizes{seed};
                bool skip = mode == Mode::Skips;
                while (RemainingEntrySize() != 0) {
                    uint32_t n = sizes.Next();
                    if (n > RemainingEntrySize())
                        n = RemainingEntrySize();
                    if (skip) {
                        SkipDataEntry(n);
                    } else {
                        ReadDataEntry(piece, n);
                        Fold(piece, n);
                    }
                    skip = mode == Mode::Skips && !skip;
                }
            }
        }
        Fold("done", 4);
    }
    if (s_block)
        GuardedFree(s_block);
    s_block = nullptr;
    // A fatal error has already run the callbacks (closing the list); otherwise run them now.
    RunExitCallbacks(0);
    CloseDataArchives(0);
    if (!s_streamOwnedByList)
        std::fclose(s_stream);
    s_stream = nullptr;
    return s_digest;
}

// The same run from a mapped file and from the file's stream: any difference is a fault.
void RunFromFile(const uint8_t* data, size_t size, int fileNumber, Mode mode, uint32_t seed) {
    const uint64_t mapped = RunOnce(data, size, fileNumber, mode, seed, Source::FileMapped);
    if (mapped != RunOnce(data, size, fileNumber, mode, seed, Source::FileRead))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        // The fatal messages are expected by the thousand; keep them out of the log.
        if (!std::freopen("/dev/null", "w", stdout))
            return false;
        SetExpectedSignature(24);
        SetFatalExitHook(JumpBack);
        return true;
    }();
    (void)ready;
    if (size == 0)
        return 0;

    uint32_t seed = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        seed = (seed ^ data[i]) * 16777619u;

    RunOnce(data, size, -1, Mode::Whole, seed);
    if (size < 8 || Read32(data) != 24)
        return 0;
    unsigned count = unsigned(data[4] | (data[5] << 8));
    unsigned first = unsigned(data[6] | (data[7] << 8));
    for (unsigned i = 0; i < count && i < kMaxEntriesTried; ++i) {
        // Absent entries stop with "demo failure": try each once, not three times.
        bool absent = 8 + 4 * (i + 1) <= size && Read32(data + 8 + 4 * i) == 0xFFFFFFFFu;
        int fileNumber = int((first + i) & 0xFFFF);
        RunOnce(data, size, fileNumber, Mode::Whole, seed);
        RunFromFile(data, size, fileNumber, Mode::Whole, seed);
        if (absent)
            continue;
        RunOnce(data, size, fileNumber, Mode::Pieces, seed + i);
        RunOnce(data, size, fileNumber, Mode::Skips, seed ^ i);
        RunFromFile(data, size, fileNumber, Mode::Pieces, seed + i);
    }
    // Past the last entry, and the number just below the first.
    RunOnce(data, size, int((first + count) & 0xFFFF), Mode::Whole, seed);
    RunOnce(data, size, int((first - 1) & 0xFFFF), Mode::Whole, seed);
    return 0;
}
