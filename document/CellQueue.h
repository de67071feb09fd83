#pragma once
// First-in first-out queue of cells for the terrain brush's repair walk. Nodes come from a pool
// that grows ten at a time and is never given back, so a walk allocates nothing once the pool
// has grown to the largest walk seen.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CCellQueue {
public:
    CCellQueue() = default;
    CCellQueue(const CCellQueue&) = delete;
    CCellQueue& operator=(const CCellQueue&) = delete;

    bool IsEmpty() const { return m_pHead == nullptr; }
    void Push(int32_t x, int32_t y);
    // The queue must not be empty.
    void Pop(int32_t& x, int32_t& y);
    // Gives every queued node back to the pool.
    void Clear();

    // Nodes the pool holds, queued or free.
    size_t PoolSize() const { return m_blocks.size() * kNodesPerBlock; }

private:
    struct Node {
        int32_t x;
        int32_t y;
        Node* pNext;
    };
    static constexpr size_t kNodesPerBlock = 10;

    std::vector<std::unique_ptr<Node[]>> m_blocks;
    Node* m_pFree = nullptr;
    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
};
