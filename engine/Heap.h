#pragma once
// Guarded heap: every block carries "BLOCK-->" before it and "<--BLOCK" after it, checked on
// release.
#include <cstdint>
#include <memory>

// n zero bytes inside a guarded block; never null (out of memory is fatal).
void* GuardedAlloc(uint32_t n);
// n zero bytes inside a guarded block from the start-up region, or null when the region has no
// room left: for large blocks whose owner has a way of its own to get memory otherwise. The
// region's pages are faulted in already, where fresh pages of the C heap each cost a fault.
void* GuardedAllocFromRegion(uint32_t n);
// A guarded block holding a copy of the n bytes at from, not cleared before it is written.
void* GuardedCopy(const void* from, uint32_t n);
// Releases a block from either of them; a damaged marker is the fatal error "TBX heap corrupt".
void GuardedFree(void* p);
// The caller's byte count of a block, taken from its trailer address.
uint32_t GuardedSize(const void* p);

// Gives a block back through GuardedFree when its owner lets it go.
struct GuardedFreeDeleter {
    void operator()(void* p) const { GuardedFree(p); }
};
// An owned guarded block of T.
template <typename T> using GuardedBlock = std::unique_ptr<T[], GuardedFreeDeleter>;
