// The guarded heap. The 12 bytes before a block are "BLOCK-->" and the 32-bit distance to the
// trailer (a 32-bit slot cannot hold an address here); 4 bytes of padding in front keep the
// caller's bytes 16-byte aligned.
#include "engine/Heap.h"

#include <cstdlib>
#include <cstring>

#include "engine/FatalError.h"

namespace {

constexpr size_t kPad = 4;
constexpr size_t kHeader = 12;
constexpr size_t kTrailer = 8;

uint8_t* HeaderOf(const void* p) {
    return const_cast<uint8_t*>(static_cast<const uint8_t*>(p)) - kHeader;
}

uint32_t TrailerDistance(const uint8_t* header) {
    uint32_t n;
    std::memcpy(&n, header + 8, sizeof n);
    return n;
}

} // namespace

void* GuardedAlloc(uint32_t n) {
    size_t total = kPad + kHeader + size_t(n) + kTrailer;
    uint8_t* base = static_cast<uint8_t*>(std::calloc(1, total));
    if (!base)
        FatalError("out of memory");
    uint8_t* header = base + kPad;
    std::memcpy(header, "BLOCK-->", 8);
    std::memcpy(header + 8, &n, sizeof n);
    std::memcpy(header + kHeader + n, "<--BLOCK", 8);
    return header + kHeader;
}

void GuardedFree(void* p) {
    if (!p)
        FatalError("TBX heap corrupt");
    uint8_t* header = HeaderOf(p);
    if (std::memcmp(header, "BLOCK-->", 8) != 0)
        FatalError("TBX heap corrupt");
    std::memcpy(header, "FREED-->", 8);
    uint8_t* trailer = header + kHeader + TrailerDistance(header);
    if (std::memcmp(trailer, "<--BLOCK", 8) != 0)
        FatalError("TBX heap corrupt");
    std::memcpy(trailer, "<--FREED", 8);
    std::free(header - kPad);
}

uint32_t GuardedSize(const void* p) {
    return TrailerDistance(HeaderOf(p));
}
