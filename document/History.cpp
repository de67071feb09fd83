// The document's side of the edit history: when it is kept, and what undo and redo redraw.
#include <algorithm>

#include "document/KromeditDoc.h"

MapCells CKromeditDoc::Cells() {
    return MapCells{m_pTiles.get(), m_pSquares.get(), m_pOil.get(), m_sides,
                    &m_units,       m_nWidth,         m_nHeight};
}

void CKromeditDoc::SetUndoLevels(int levels) {
    if (levels < kMinUndoLevels || levels > kMaxUndoLevels)
        levels = kMinUndoLevels;
    const int before = m_nUndoLevels;
    m_nUndoLevels = levels;
    // The history's undo and redo write tiles behind the one-step copy's back.
    if (levels != before)
        UndoCopyUnknown();
    if (levels == 1) {
        m_pHistory.reset();
        // The copy was not taken while the history was kept.
        if (before != 1)
            m_bCanUndo = 0;
    } else if (m_pHistory) {
        m_pHistory->SetLevels(levels);
    } else {
        ResetHistory();
    }
}

void CKromeditDoc::ResetHistory() {
    m_pHistory.reset();
    if (m_nUndoLevels > 1 && HasMap() && m_pSquares && m_pOil)
        m_pHistory = std::make_unique<CUndoHistory>(CellCount(), m_nUndoLevels);
}

void CKromeditDoc::BeginStroke() {
    if (m_pHistory)
        m_pHistory->Begin();
    else
        UpdateUndoCopy();
}

void CKromeditDoc::EndStroke() {
    EndStep();
}

void CKromeditDoc::BeginStep() {
    if (m_pHistory)
        m_pHistory->Begin();
}

void CKromeditDoc::EndStep() {
    if (!m_pHistory || !m_pHistory->IsOpen())
        return;
    Rect area;
    m_pHistory->End(Cells(), area);
    if (!m_pHistory->IsOpen())
        SetModifiedFlag(!m_pHistory->AtSaved());
}

void CKromeditDoc::NotifyHistoryArea(const Rect& area, bool units) {
    // A step of sides alone shows nothing. Units that came, went or changed owner are drawn
    // beyond their cells, as after a brush removal; tiles alone are shown as their paint was.
    if (area.IsEmpty())
        return;
    const Rect hint = area.Inflated(units ? 3 : 1);
    UpdateAllViews(nullptr, 0, &hint);
}

bool CKromeditDoc::CanUndo() const {
    return m_pHistory ? m_pHistory->CanUndo() : m_bCanUndo != 0;
}

bool CKromeditDoc::CanRedo() const {
    return m_pHistory && m_pHistory->CanRedo();
}

void CKromeditDoc::Undo() {
    Rect area;
    bool units = false;
    if (!m_pHistory || !m_pHistory->Undo(Cells(), area, &units))
        return;
    SetModifiedFlag(!m_pHistory->AtSaved());
    NotifyHistoryArea(area, units);
}

void CKromeditDoc::Redo() {
    Rect area;
    bool units = false;
    if (!m_pHistory || !m_pHistory->Redo(Cells(), area, &units))
        return;
    SetModifiedFlag(!m_pHistory->AtSaved());
    NotifyHistoryArea(area, units);
}
