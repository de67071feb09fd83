// Guarded blocks: zeroed, marked, checked on release.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Heap.h"

namespace {

TEST(HeapTest, BlocksAreZeroedAndMarkedOnBothSides) {
    for (uint32_t n : {0u, 1u, 3u, 4096u, 100000u}) {
        auto* p = static_cast<uint8_t*>(GuardedAlloc(n));
        EXPECT_EQ(GuardedSize(p), n);
        EXPECT_EQ(std::memcmp(p - 12, "BLOCK-->", 8), 0) << n;
        EXPECT_EQ(std::memcmp(p + n, "<--BLOCK", 8), 0) << n;
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_EQ(p[i], 0) << n << " at " << i;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << n;
        std::memset(p, 0xAB, n);
        GuardedFree(p);
    }
}

// Copies, from the region and (past its 2 MiB) from the C heap, hold the bytes given and are
// marked as any block; a zeroed block taken after a freed copy's memory is zero again.
TEST(HeapTest, CopiesHoldTheirBytesAndAreMarked) {
    for (uint32_t n : {0u, 1u, 17u, 100000u, 3u << 20}) {
        std::vector<uint8_t> bytes(n);
        for (uint32_t i = 0; i < n; ++i)
            bytes[i] = uint8_t(i * 7 + 1);
        auto* p = static_cast<uint8_t*>(GuardedCopy(bytes.data(), n));
        EXPECT_EQ(GuardedSize(p), n);
        EXPECT_EQ(std::memcmp(p - 12, "BLOCK-->", 8), 0) << n;
        EXPECT_EQ(std::memcmp(p + n, "<--BLOCK", 8), 0) << n;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << n;
        EXPECT_TRUE(n == 0 || std::memcmp(p, bytes.data(), n) == 0) << n;
        GuardedFree(p);
        auto* zeroed = static_cast<uint8_t*>(GuardedAlloc(n));
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_EQ(zeroed[i], 0) << n << " at " << i;
        GuardedFree(zeroed);
    }
}

TEST(HeapTest, DamagedMarkersAndNullAreCaughtOnRelease) {
    struct Case {
        const char* name;
        int offset; // byte to damage, relative to the caller's bytes of a 10-byte block
    };
    for (Case c : {Case{"one byte past the end", 10}, Case{"last trailer byte", 17},
                   Case{"header", -12}, Case{"last header marker byte", -5}}) {
        ChildResult r = RunInChild([&] {
            auto* p = static_cast<uint8_t*>(GuardedAlloc(10));
            p[c.offset] ^= 0x20;
            GuardedFree(p);
        });
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_EQ(r.out, FatalText("TBX heap corrupt")) << c.name;
    }
    ChildResult r = RunInChild([] { GuardedFree(nullptr); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, FatalText("TBX heap corrupt"));
}

// Blocks from the region alone: zeroed, aligned, apart and released as any other, until the
// region has no room; then null, while GuardedAlloc still gives blocks from the C heap.
TEST(HeapTest, RegionBlocksLastUntilTheRegionIsUsedUp) {
    ChildResult r = RunInChild([] {
        if (GuardedAllocFromRegion(2u << 20))
            std::exit(3); // no room for 2 MiB with the markers
        std::vector<uint8_t*> blocks;
        while (auto* p = static_cast<uint8_t*>(GuardedAllocFromRegion(300000))) {
            if (GuardedSize(p) != 300000 || reinterpret_cast<uintptr_t>(p) % 16 != 0)
                std::exit(4);
            for (uint32_t i = 0; i < 300000; ++i)
                if (p[i] != 0)
                    std::exit(5);
            std::memset(p, int(blocks.size() + 1), 300000);
            blocks.push_back(p);
        }
        // 2 MiB holds six of them; a test run before this one in the same process may have
        // taken some of the room.
        if (blocks.empty() || blocks.size() > 6 || GuardedAllocFromRegion(300000))
            std::exit(6);
        auto* heap = static_cast<uint8_t*>(GuardedAlloc(300000));
        for (size_t b = 0; b < blocks.size(); ++b) {
            for (uint32_t i = 0; i < 300000; ++i)
                if (blocks[b][i] != uint8_t(b + 1))
                    std::exit(7);
            GuardedFree(blocks[b]);
        }
        GuardedFree(heap);
        std::exit(0);
    });
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

// Several threads at once take well over a huge page between them, so that blocks come both from
// the start-up region and from the C heap: every block is zeroed, aligned and apart from the rest.
TEST(HeapTest, BlocksFromSeveralThreadsAreZeroedAndApart) {
    constexpr int kThreads = 4;
    constexpr uint32_t kSizes[] = {1, 24, 4000, 70000, 300000};
    std::vector<std::vector<uint8_t*>> blocks(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&blocks, t, &kSizes] {
            for (int round = 0; round < 3; ++round)
                for (uint32_t n : kSizes) {
                    auto* p = static_cast<uint8_t*>(GuardedAlloc(n));
                    bool zero = reinterpret_cast<uintptr_t>(p) % 16 == 0;
                    for (uint32_t i = 0; i < n && zero; ++i)
                        zero = p[i] == 0;
                    if (!zero)
                        return;
                    std::memset(p, 0x10 + t, n);
                    blocks[t].push_back(p);
                }
        });
    for (std::thread& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(blocks[t].size(), 3 * std::size(kSizes)) << "thread " << t;
        for (uint8_t* p : blocks[t]) {
            const uint32_t n = GuardedSize(p);
            for (uint32_t i = 0; i < n; ++i)
                ASSERT_EQ(p[i], 0x10 + t) << "thread " << t << ", block of " << n;
            GuardedFree(p);
        }
    }
}

} // namespace
