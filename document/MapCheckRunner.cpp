/*
 * Spreads one map check over many calls. Invalidate drops the work under way, the next Step or
 * RunToEnd starts afresh, and Finish moves the report out and clears the pending flag.
 */
#include "document/MapCheckRunner.h"

#include <cstdint>

struct CMapCheckRunner::Work {
    explicit Work(const CKromeditDoc& doc) : progress(doc) {}
    CMapCheckProgress progress;
};

CMapCheckRunner::CMapCheckRunner() = default;
// Defined here because unique_ptr needs Work complete to delete it.
CMapCheckRunner::~CMapCheckRunner() = default;

void CMapCheckRunner::Invalidate() {
    m_pWork.reset();
    m_bPending = true;
}

bool CMapCheckRunner::Step(const CKromeditDoc& doc, std::chrono::microseconds budget) {
    if (!m_bPending)
        return true;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + budget;
    if (!m_pWork)
        m_pWork = std::make_unique<Work>(doc);
    // Small shares, so that a step overruns its budget by little.
    constexpr size_t kShare = 256;
    // The clock is read after a share, so even a zero budget gets one share done and repeated
    // steps reach the end.
    while (!m_pWork->progress.Advance(kShare))
        if (Clock::now() >= end)
            return false;
    Finish();
    return true;
}

void CMapCheckRunner::RunToEnd(const CKromeditDoc& doc) {
    if (!m_bPending)
        return;
    if (!m_pWork)
        m_pWork = std::make_unique<Work>(doc);
    m_pWork->progress.Advance(SIZE_MAX);
    Finish();
}

void CMapCheckRunner::Finish() {
    m_result = m_pWork->progress.TakeReport();
    m_pWork.reset();
    m_bPending = false;
    m_bHasResult = true;
    ++m_nGeneration;
}
