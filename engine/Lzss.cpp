// Unpack method 1. The decoder state lives between reads of one entry, so a back-reference cut
// by the end of one read goes on at the start of the next.
#include "engine/Lzss.h"

#include <cstring>

#include "engine/FatalError.h"
#include "engine/FileLayer.h"
#include "engine/Heap.h"

namespace {

constexpr uint32_t kRingSize = 4096;
constexpr uint32_t kRingMask = kRingSize - 1;
constexpr size_t kInputChunk = 4096;

uint8_t* s_ring = nullptr;
uint32_t s_writePos = 0;
uint32_t s_matchPos = 0;
uint16_t s_flags = 0;
uint16_t s_pending = 0;

// Packed bytes taken ahead from the current stream; each entry starts with a fresh seek, so
// bytes read past the entry are never needed.
uint8_t s_input[kInputChunk];
size_t s_inputPos = 0;
size_t s_inputEnd = 0;

// The packed length is not stored: running out of file before the unpacked size is a bad file.
void RefillInput(void)
{
    s_inputPos = 0;
    s_inputEnd = FileRead(s_input, 1, kInputChunk, CurrentDataStream());
    if (s_inputEnd == 0)
        FatalError("data file error");
}

template <bool kDeliver> void Decode(uint8_t* out, uint32_t n)
{
    uint8_t* ring = s_ring;
    uint32_t w = s_writePos;
    uint32_t m = s_matchPos;
    uint32_t flags = s_flags;
    uint32_t pending = s_pending;

    auto next = [&]() -> uint8_t {
        if (s_inputPos == s_inputEnd)
            RefillInput();
        return s_input[s_inputPos++];
    };

    while (n != 0) {
        if (pending != 0) {
            uint32_t k = pending < n ? pending : n;
            pending -= k;
            n -= k;
            if (m + k <= kRingSize && w + k <= kRingSize && ((w - m) & kRingMask) >= k) {
                // No wrap, and the source is not overtaken by the bytes written.
                if (kDeliver) {
                    std::memcpy(out, ring + m, k);
                    out += k;
                }
                std::memmove(ring + w, ring + m, k);
                m = (m + k) & kRingMask;
                w = (w + k) & kRingMask;
            } else {
                do {
                    uint8_t b = ring[m];
                    ring[w] = b;
                    if (kDeliver)
                        *out++ = b;
                    m = (m + 1) & kRingMask;
                    w = (w + 1) & kRingMask;
                } while (--k != 0);
            }
            continue;
        }
        flags >>= 1;
        if ((flags & 0x100) == 0)
            flags = next() | 0xFF00u;
        if (flags & 1) {
            uint8_t b = next();
            ring[w] = b;
            w = (w + 1) & kRingMask;
            if (kDeliver)
                *out++ = b;
            --n;
        } else {
            uint32_t lo = next();
            uint32_t hi = next();
            m = lo | ((hi & 0x0F) << 8);
            pending = (hi >> 4) + 3;
        }
    }

    s_writePos = w;
    s_matchPos = m;
    s_flags = uint16_t(flags);
    s_pending = uint16_t(pending);
}

void LzssInit(void)
{
    if (!s_ring)
        s_ring = static_cast<uint8_t*>(GuardedAlloc(kRingSize));
}

void LzssBegin(uint32_t)
{
    LzssInit();
    std::memset(s_ring, 0, kRingSize);
    s_writePos = 0;
    s_matchPos = 0;
    s_flags = 0;
    s_pending = 0;
    s_inputPos = 0;
    s_inputEnd = 0;
}

void LzssRead(void* block, uint32_t n) { Decode<true>(static_cast<uint8_t*>(block), n); }

void LzssSkip(uint32_t n) { Decode<false>(nullptr, n); }

void LzssShutdown(int32_t)
{
    if (s_ring)
        GuardedFree(s_ring);
    s_ring = nullptr;
}

} // namespace

const UnpackMethod g_lzssMethod = {1, LzssInit, LzssBegin, LzssRead, LzssSkip, LzssShutdown};
