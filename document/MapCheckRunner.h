#pragma once
// The map check in slices, for an editor that must stay responsive on the largest maps: each
// Step does a bounded share of the work and comes back, the next one goes on where it stopped.
// A change of the document makes the last result stale and starts the check over; until the new
// one is done the old findings stay readable, marked as stale.
#include <chrono>
#include <cstdint>
#include <memory>

#include "document/MapCheck.h"

class CKromeditDoc;

class CMapCheckRunner {
public:
    CMapCheckRunner();
    ~CMapCheckRunner();

    // The document changed since the check began (or ended).
    void Invalidate();
    // Works for about budget, then returns; true once a whole check has finished since the last
    // Invalidate (the result is then current). The document must not change during a step.
    bool Step(const CKromeditDoc& doc, std::chrono::microseconds budget);
    // Runs to the end; the same findings as CheckMap.
    void RunToEnd(const CKromeditDoc& doc);

    // A check is waiting to be done or under way.
    bool IsPending() const { return m_bPending; }
    // A finished check exists (possibly stale).
    bool HasResult() const { return m_bHasResult; }
    // The last finished check no longer describes the document.
    bool IsStale() const { return m_bPending && m_bHasResult; }
    const MapCheckReport& Result() const { return m_result; }
    // How many results have finished, to tell a refreshed list from one already shown.
    unsigned Generation() const { return m_nGeneration; }

private:
    void Finish();

    struct Work;
    std::unique_ptr<Work> m_pWork; // the check under way, null when none is
    MapCheckReport m_result;
    bool m_bPending = true;
    bool m_bHasResult = false;
    unsigned m_nGeneration = 0;
};
