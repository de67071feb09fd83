// Guarded blocks: zeroed, marked, checked on release.
#include <gtest/gtest.h>

#include <cstring>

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

} // namespace
