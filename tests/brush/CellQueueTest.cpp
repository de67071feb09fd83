// The repair walk's queue: first in, first out, with its nodes reused.
#include <gtest/gtest.h>

#include "document/CellQueue.h"

namespace {

TEST(CellQueue, KeepsOrderAcrossPoolBlocksAndReusesNodes) {
    CCellQueue q;
    int next = 0;
    int expected = 0;
    // Interleaved pushes and pops that cross several blocks of ten nodes.
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 7; ++i, ++next)
            q.Push(next, -next);
        for (int i = 0; i < 3; ++i, ++expected) {
            int32_t x, y;
            q.Pop(x, y);
            ASSERT_EQ(x, expected);
            ASSERT_EQ(y, -expected);
        }
    }
    while (!q.IsEmpty()) {
        int32_t x, y;
        q.Pop(x, y);
        ASSERT_EQ(x, expected++);
        ASSERT_EQ(y, 1 - expected);
    }
    EXPECT_EQ(expected, next);
    const size_t pool = q.PoolSize();
    EXPECT_EQ(pool, 30u); // 23 queued at the most, taken ten at a time

    // Cleared with cells still queued, then refilled to the same height: no new nodes.
    for (int i = 0; i < 25; ++i)
        q.Push(i, i);
    q.Clear();
    EXPECT_TRUE(q.IsEmpty());
    for (int i = 0; i < 30; ++i)
        q.Push(i, 2 * i);
    EXPECT_EQ(q.PoolSize(), pool);
    int32_t x, y;
    q.Pop(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

} // namespace
