#include "document/CellQueue.h"

void CCellQueue::Push(int32_t x, int32_t y) {
    if (m_pFree == nullptr) {
        m_blocks.push_back(std::make_unique<Node[]>(kNodesPerBlock));
        Node* block = m_blocks.back().get();
        for (size_t i = 0; i < kNodesPerBlock; ++i)
            block[i].pNext = i + 1 < kNodesPerBlock ? &block[i + 1] : nullptr;
        m_pFree = block;
    }
    Node* node = m_pFree;
    m_pFree = node->pNext;
    node->x = x;
    node->y = y;
    node->pNext = nullptr;
    if (m_pTail != nullptr)
        m_pTail->pNext = node;
    else
        m_pHead = node;
    m_pTail = node;
}

void CCellQueue::Pop(int32_t& x, int32_t& y) {
    Node* node = m_pHead;
    x = node->x;
    y = node->y;
    m_pHead = node->pNext;
    if (m_pHead == nullptr)
        m_pTail = nullptr;
    node->pNext = m_pFree;
    m_pFree = node;
}

void CCellQueue::Clear() {
    if (m_pHead == nullptr)
        return;
    m_pTail->pNext = m_pFree;
    m_pFree = m_pHead;
    m_pHead = nullptr;
    m_pTail = nullptr;
}
