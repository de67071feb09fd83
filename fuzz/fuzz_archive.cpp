// Opens the input as a data archive and reads every entry whole, in pieces and with skips. A
// fatal error jumps back here, so a bad archive that stops cleanly counts as handled.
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

// One fresh engine state per run: the callback table, LZSS, the archive and the current entry.
void RunOnce(const uint8_t* data, size_t size, int fileNumber, Mode mode, uint32_t seed) {
    ResetExitCallbacksForTests();
    RegisterUnpackMethod(&g_lzssMethod);
    s_stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    s_streamOwnedByList = false;
    s_block = nullptr;
    if (!s_stream)
        return;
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
            } else {
                static uint8_t piece[512];
                PieceSizes sizes{seed};
                bool skip = mode == Mode::Skips;
                while (RemainingEntrySize() != 0) {
                    uint32_t n = sizes.Next();
                    if (n > RemainingEntrySize())
                        n = RemainingEntrySize();
                    if (skip)
                        SkipDataEntry(n);
                    else
                        ReadDataEntry(piece, n);
                    skip = mode == Mode::Skips && !skip;
                }
            }
        }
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
        if (absent)
            continue;
        RunOnce(data, size, fileNumber, Mode::Pieces, seed + i);
        RunOnce(data, size, fileNumber, Mode::Skips, seed ^ i);
    }
    // Past the last entry, and the number just below the first.
    RunOnce(data, size, int((first + count) & 0xFFFF), Mode::Whole, seed);
    RunOnce(data, size, int((first - 1) & 0xFFFF), Mode::Whole, seed);
    return 0;
}
