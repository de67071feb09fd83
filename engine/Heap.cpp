// The guarded heap. The 12 bytes before a block are "BLOCK-->" and the 32-bit distance to the
// trailer (a 32-bit slot cannot hold an address here); 4 bytes of padding in front keep the
// caller's bytes 16-byte aligned.
//
// Blocks come first from one region the size of a huge page, asked to be backed by one. The
// start-up's data (sprites, terrain tables, their drawn pixels) are about that large, and each
// small page of fresh memory costs a page fault, which was most of the start-up load; one huge
// page costs a fraction of that. The region is handed out front to back and never reused, so its
// blocks are zero without clearing; once it is used up, blocks come from the C heap.
#include "engine/Heap.h"

#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/FatalError.h"

#if defined(__SANITIZE_ADDRESS__)
#define KROMEDIT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KROMEDIT_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

constexpr size_t kPad = 4;
constexpr size_t kHeader = 12;
constexpr size_t kTrailer = 8;
constexpr size_t kRegionSize = size_t(2) << 20;
#if defined(KROMEDIT_ADDRESS_SANITIZER)
// Room between region blocks that the address sanitizer keeps poisoned.
constexpr size_t kRegionGap = 32;
#else
constexpr size_t kRegionGap = 0;
#endif

// An aligned stretch of kRegionSize bytes, or null.
uint8_t* MapRegion() {
    // Twice the size, so that an aligned stretch lies inside; the rest goes back.
    void* m =
        mmap(nullptr, 2 * kRegionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED)
        return nullptr;
    auto* raw = static_cast<uint8_t*>(m);
    auto* aligned = reinterpret_cast<uint8_t*>(
        (reinterpret_cast<uintptr_t>(raw) + kRegionSize - 1) & ~(kRegionSize - 1));
    if (aligned != raw)
        munmap(raw, size_t(aligned - raw));
    munmap(aligned + kRegionSize, size_t(raw + 2 * kRegionSize - (aligned + kRegionSize)));
    // Only a hint: without huge pages the region is ordinary memory.
    madvise(aligned, kRegionSize, MADV_HUGEPAGE);
    ASAN_POISON_MEMORY_REGION(aligned, kRegionSize);
#if defined(KROMEDIT_ADDRESS_SANITIZER)
    // The leak checker looks for pointers in the heap, not in mappings of our own: blocks that
    // only the region's blocks point to would count as leaked.
    __lsan_register_root_region(aligned, kRegionSize);
#endif
    return aligned;
}

struct Region {
    uint8_t* const base = MapRegion();
    std::atomic<size_t> used{0};
};

Region& TheRegion() {
    static Region region;
    return region;
}

// total bytes from the region, or null when it has no room left.
uint8_t* TakeFromRegion(size_t total) {
    Region& r = TheRegion();
    if (!r.base)
        return nullptr;
    const size_t need = (total + kRegionGap + 15) & ~size_t(15);
    size_t at = r.used.load(std::memory_order_relaxed);
    do {
        if (need > kRegionSize - at)
            return nullptr;
    } while (!r.used.compare_exchange_weak(at, at + need, std::memory_order_relaxed));
    ASAN_UNPOISON_MEMORY_REGION(r.base + at, total);
    return r.base + at;
}

bool InRegion(const uint8_t* p) {
    const Region& r = TheRegion();
    return r.base && p >= r.base && p < r.base + kRegionSize;
}

uint8_t* HeaderOf(const void* p) {
    return const_cast<uint8_t*>(static_cast<const uint8_t*>(p)) - kHeader;
}

uint32_t TrailerDistance(const uint8_t* header) {
    uint32_t n;
    std::memcpy(&n, header + 8, sizeof n);
    return n;
}

size_t BlockTotal(uint32_t n) {
    return kPad + kHeader + size_t(n) + kTrailer;
}

// The markers of an n-byte block laid out from base; gives the caller's bytes.
void* MarkBlock(uint8_t* base, uint32_t n) {
    uint8_t* header = base + kPad;
    std::memcpy(header, "BLOCK-->", 8);
    std::memcpy(header + 8, &n, sizeof n);
    std::memcpy(header + kHeader + n, "<--BLOCK", 8);
    return header + kHeader;
}

// A block of n bytes with its markers, from the region or the C heap; cleared when zeroed and
// from the heap (the region's bytes are zero already).
void* NewBlock(uint32_t n, bool zeroed) {
    const size_t total = BlockTotal(n);
    uint8_t* base = TakeFromRegion(total);
    if (!base)
        base = static_cast<uint8_t*>(zeroed ? std::calloc(1, total) : std::malloc(total));
    if (!base)
        FatalError("out of memory");
    return MarkBlock(base, n);
}

} // namespace

void* GuardedAlloc(uint32_t n) {
    return NewBlock(n, true);
}

void* GuardedAllocFromRegion(uint32_t n) {
    uint8_t* base = TakeFromRegion(BlockTotal(n));
    return base ? MarkBlock(base, n) : nullptr;
}

void* GuardedCopy(const void* from, uint32_t n) {
    void* block = NewBlock(n, false);
    if (n > 0)
        std::memcpy(block, from, n);
    return block;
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
    uint8_t* base = header - kPad;
    if (InRegion(base))
        ASAN_POISON_MEMORY_REGION(base, kPad + kHeader + TrailerDistance(header) + kTrailer);
    else
        std::free(base);
}

uint32_t GuardedSize(const void* p) {
    return TrailerDistance(HeaderOf(p));
}
