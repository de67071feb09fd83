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
constexpr size_t kInputChunk = 16384;

uint8_t* s_ring = nullptr;
uint32_t s_writePos = 0;
uint32_t s_matchPos = 0;
uint16_t s_flags = 0;
uint16_t s_pending = 0;

// Packed bytes taken ahead: the rest of a mapped archive in place, or a chunk of the stream.
// Each entry starts with a fresh seek, so bytes read past the entry are never needed.
uint8_t s_input[kInputChunk];
const uint8_t* s_in = s_input;
const uint8_t* s_inEnd = s_input;

// The packed length is not stored: running out of file before the unpacked size is a bad file.
void RefillInput(void) {
    size_t n = 0;
    if (TakeMappedData(&s_in, &n)) {
        s_inEnd = s_in + n;
    } else {
        n = FileRead(s_input, 1, kInputChunk, CurrentDataStream());
        s_in = s_input;
        s_inEnd = s_input + n;
    }
    if (n == 0)
        FatalError("data file error");
}

// 1..4096: a source at the write position itself is the byte written 4096 bytes ago.
inline uint32_t DistanceBack(uint32_t writePos, uint32_t matchPos) {
    uint32_t d = (writePos - matchPos) & kRingMask;
    return d != 0 ? d : kRingSize;
}

inline void Copy16(uint8_t* to, const uint8_t* from) {
    uint8_t chunk[16];
    std::memcpy(chunk, from, 16);
    std::memcpy(to, chunk, 16);
}

inline void Copy8(uint8_t* to, const uint8_t* from) {
    uint64_t chunk;
    std::memcpy(&chunk, from, 8);
    std::memcpy(to, &chunk, 8);
}

// Copies len bytes from distance bytes back in the output, where an overlap repeats what was
// just written. With room behind the copy it moves 8 bytes at a time and may write up to 32
// bytes; the excess is overwritten by what follows. A source closer than 8 bytes is first
// widened: each step appends one whole period, doubling the distance.
inline void CopyBack(uint8_t* out, uint32_t distance, uint32_t len, bool roomBehind) {
    const uint8_t* src = out - distance;
    if (roomBehind && distance >= 8) {
        // Lengths are at most 18: three moves, no loop to mispredict.
        Copy8(out, src);
        Copy8(out + 8, src + 8);
        Copy8(out + 16, src + 16);
        return;
    }
    if (roomBehind) {
        int32_t left = int32_t(len);
        while (out - src < 8) {
            Copy8(out, src);
            left -= int32_t(out - src);
            out += out - src;
            if (left <= 0)
                return;
        }
        for (; left > 0; left -= 8, src += 8, out += 8)
            Copy8(out, src);
        return;
    }
    for (uint32_t k = 0; k < len; ++k)
        out[k] = src[k];
}

// A copy whose source begins before this read: the older bytes are still in the ring, which
// this read has not touched, and the rest comes from the start of the block.
void CopyAcrossReads(uint8_t* out, const uint8_t* start, const uint8_t* ring, uint32_t writeStart,
                     uint32_t distance, uint32_t len) {
    uint32_t before = uint32_t(distance - size_t(out - start));
    uint32_t r = (writeStart - before) & kRingMask;
    uint32_t k = before < len ? before : len;
    for (uint32_t i = 0; i < k; ++i)
        *out++ = ring[(r + i) & kRingMask];
    for (uint32_t i = k; i < len; ++i)
        *out++ = start[i - k];
}

// Where each of a flag byte's eight items starts in the input after it: a literal takes one
// byte, a reference two. With these every item of a group is found without the ones before it.
struct GroupOffsets {
    uint8_t item[256][8];
    uint8_t total[256];
    constexpr GroupOffsets() : item(), total() {
        for (unsigned f = 0; f < 256; ++f) {
            unsigned at = 0;
            for (unsigned k = 0; k < 8; ++k) {
                item[f][k] = uint8_t(at);
                at += (f >> k & 1) ? 1 : 2;
            }
            total[f] = uint8_t(at);
        }
    }
};
constexpr GroupOffsets kGroupOffsets;

// Item K of a group with flag byte f, whose input starts at in: a literal is a copy of length 1
// from the input, a reference one from the output, and both take one path, chosen without a
// branch (the flag bits are close to random). One 16-byte and one 8-byte move cover every
// length; the excess is overwritten by what follows. False, with nothing written, for the few a
// move cannot take: a source closer than the length overlaps what it writes, and one older than
// this read lies in the ring.
// ringOrigin is where ring position 0 would lie before start, plus one.
template <unsigned K>
inline bool FastItem(uint32_t f, const uint8_t* in, uint8_t*& out, const uint8_t* start,
                     uintptr_t ringOrigin) {
    const uint8_t* at = in + kGroupOffsets.item[f][K];
    uint16_t word;
    std::memcpy(&word, at, 2);
    const uintptr_t produced = uintptr_t(out - start);
    // The distance back, less one: 0..4095. Only the low 12 bits of the word name the source.
    uintptr_t back = (reinterpret_cast<uintptr_t>(out) - ringOrigin - word) & kRingMask;
    uintptr_t len = (uintptr_t(word) >> 12) + 3;
    const uint8_t* src = out - 1 - back;
#if defined(__x86_64__)
    const uintptr_t one = 1, zero = 0;
    asm("test %[bit], %[f]\n\t"
        "cmovnz %[at], %[src]\n\t"
        "cmovnz %[one], %[len]\n\t"
        "cmovnz %[zero], %[back]"
        : [src] "+r"(src), [len] "+r"(len), [back] "+r"(back)
        : [bit] "i"(1u << K), [f] "r"(f), [at] "r"(at), [one] "r"(one), [zero] "r"(zero)
        : "cc");
#else
    if (f & (1u << K)) {
        src = at;
        len = 1;
        back = 0;
    }
#endif
    // A literal passes both: its length is 1 and its distance 1, behind one byte of this read.
    if (__builtin_expect(back + 1 < len, 0) || __builtin_expect(back >= produced, 0))
        return false;
    Copy16(out, src);
    Copy8(out + 16, src + 16);
    out += len;
    return true;
}

// The items of flag byte f from item `from` on; gives the first the moves cannot take, or 8.
inline unsigned FastGroup(uint32_t f, unsigned from, const uint8_t* in, uint8_t*& out,
                          const uint8_t* start, uintptr_t ringOrigin) {
#define KROMEDIT_FAST_ITEM(K)                                                                      \
    case K:                                                                                        \
        if (!FastItem<K>(f, in, out, start, ringOrigin))                                           \
            return K;                                                                              \
        [[fallthrough]];
    switch (from) {
        KROMEDIT_FAST_ITEM(0)
        KROMEDIT_FAST_ITEM(1)
        KROMEDIT_FAST_ITEM(2)
        KROMEDIT_FAST_ITEM(3)
        KROMEDIT_FAST_ITEM(4)
        KROMEDIT_FAST_ITEM(5)
        KROMEDIT_FAST_ITEM(6)
        KROMEDIT_FAST_ITEM(7)
    default:
        return 8;
    }
#undef KROMEDIT_FAST_ITEM
}

// Decodes straight into the caller's block. During one read the ring is only read: a source
// byte from this read is taken from the block itself, an older one from the ring, and the ring
// takes the newest 4096 bytes at the end. That is byte for byte what writing every byte through
// the ring gives, overlapping sources (runs) included.
void LzssRead(void* block, uint32_t n) {
    if (n == 0)
        return;
    uint8_t* out = static_cast<uint8_t*>(block);
    uint8_t* const start = out;
    uint8_t* const end = out + n;
    uint8_t* const ring = s_ring;
    const uint32_t writeStart = s_writePos;
    uint32_t flags = s_flags;
    uint32_t pending = s_pending;
    // How far behind the write position the match source is, 1..4096.
    uint32_t distance = DistanceBack(writeStart, s_matchPos);
    const uint8_t* in = s_in;
    const uint8_t* inEnd = s_inEnd;

    auto next = [&]() -> uint32_t {
        if (in == inEnd) {
            RefillInput();
            in = s_in;
            inEnd = s_inEnd;
        }
        return *in++;
    };

    // Eight items write at most 7 * 18 + 24 bytes; the last literal's moves read 24 bytes of
    // input from the group's 15th byte on.
    constexpr ptrdiff_t kFastOutput = 8 * 18 + 32;
    constexpr ptrdiff_t kFastInput = 1 + 14 + 24;
    // Ring positions as addresses: out less this is the write position, 4096 apart.
    const uintptr_t ringOrigin = reinterpret_cast<uintptr_t>(start) - writeStart + 1;
    while (out != end) {
        // A whole flag byte's eight items at once while input and output cannot run out.
        while (pending == 0 && (flags & 0x200) == 0 && inEnd - in >= kFastInput &&
               end - out >= kFastOutput) {
            uint32_t itemFlags = *in++;
            if (itemFlags == 0xFF) {
                // Eight literals: the input bytes as they stand. Plain tables pack to these.
                Copy8(out, in);
                in += 8;
                out += 8;
                flags = 0;
                continue;
            }
            // An item the moves cannot take is done on its own, and the group goes on after it;
            // the output has room for the whole group.
            for (unsigned item = FastGroup(itemFlags, 0, in, out, start, ringOrigin); item != 8;
                 item = FastGroup(itemFlags, item + 1, in, out, start, ringOrigin)) {
                const uint8_t* at = in + kGroupOffsets.item[itemFlags][item];
                if (itemFlags >> item & 1) {
                    *out++ = *at;
                    continue;
                }
                const size_t produced = size_t(out - start);
                const uint32_t d =
                    DistanceBack(writeStart + uint32_t(produced), at[0] | ((at[1] & 0x0F) << 8));
                const uint32_t len = (at[1] >> 4) + 3u;
                if (d <= produced)
                    CopyBack(out, d, len, true);
                else
                    CopyAcrossReads(out, start, ring, writeStart, d, len);
                out += len;
            }
            in += kGroupOffsets.total[itemFlags];
            flags = 0; // as after the eighth item: the next item reads a flag byte
        }
        if (out == end)
            break;
        if (pending != 0) {
            uint32_t len = pending < uint32_t(end - out) ? pending : uint32_t(end - out);
            pending -= len;
            if (distance <= size_t(out - start))
                CopyBack(out, distance, len, false);
            else
                CopyAcrossReads(out, start, ring, writeStart, distance, len);
            out += len;
            continue;
        }
        flags >>= 1;
        if ((flags & 0x100) == 0)
            flags = next() | 0xFF00u;
        if (flags & 1) {
            *out++ = uint8_t(next());
        } else {
            uint32_t lo = next();
            uint32_t hi = next();
            uint32_t matchPos = lo | ((hi & 0x0F) << 8);
            uint32_t writePos = (writeStart + uint32_t(out - start)) & kRingMask;
            distance = DistanceBack(writePos, matchPos);
            pending = (hi >> 4) + 3;
        }
    }

    uint32_t kept = n < kRingSize ? n : kRingSize;
    uint32_t at = (writeStart + n - kept) & kRingMask;
    const uint8_t* from = end - kept;
    uint32_t first = kRingSize - at < kept ? kRingSize - at : kept;
    std::memcpy(ring + at, from, first);
    std::memcpy(ring, from + first, kept - first);

    s_writePos = (writeStart + n) & kRingMask;
    s_matchPos = (s_writePos - distance) & kRingMask;
    s_flags = uint16_t(flags);
    s_pending = uint16_t(pending);
    s_in = in;
    s_inEnd = inEnd;
}

void LzssSkip(uint32_t n) {
    static uint8_t scratch[kRingSize];
    while (n != 0) {
        uint32_t k = n < kRingSize ? n : kRingSize;
        LzssRead(scratch, k);
        n -= k;
    }
}

void LzssInit(void) {
    if (!s_ring)
        s_ring = static_cast<uint8_t*>(GuardedAlloc(kRingSize));
}

void LzssBegin(uint32_t) {
    LzssInit();
    std::memset(s_ring, 0, kRingSize);
    s_writePos = 0;
    s_matchPos = 0;
    s_flags = 0;
    s_pending = 0;
    s_in = s_input;
    s_inEnd = s_input;
}

void LzssShutdown(int32_t) {
    if (s_ring)
        GuardedFree(s_ring);
    s_ring = nullptr;
}

} // namespace

const UnpackMethod g_lzssMethod = {1, LzssInit, LzssBegin, LzssRead, LzssSkip, LzssShutdown};
