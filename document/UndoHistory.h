#pragma once
// The edit history kept when more than one undo level is asked for. A step holds only what it
// changed: the cells (tile, square value, oil byte) and the units, each in the state the
// document does not show at the moment (before the step while it is done, after it while it is
// undone), so that undo and redo are the same swap and cost about what the step cost.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/Rect.h"

class CKromUnit;
class CUnitList;

// Undo levels: 1 is the one-step copy of the tile matrix; more keep a history of that many steps.
constexpr int kMinUndoLevels = 1;
constexpr int kMaxUndoLevels = 256;

// What a step changes, as the document holds it.
struct MapCells {
    uint16_t* tiles;
    uint16_t* squares;
    uint8_t* oil;
    uint8_t* sides; // the eight players' sides
    CUnitList* units;
    int width;
    int height;
};

class CUndoHistory {
public:
    // For a map of cellCount cells; levels is clamped to 2..kMaxUndoLevels.
    CUndoHistory(size_t cellCount, int levels);
    ~CUndoHistory();

    // Fewer levels drop the oldest steps.
    void SetLevels(int levels);
    int Levels() const { return m_nLevels; }

    // Steps nest: only the outermost End commits, and a step that changed nothing is dropped.
    // True when a step was kept.
    void Begin();
    bool End(const MapCells& map, Rect& area);
    bool IsOpen() const { return m_nDepth > 0; }

    // Before the document writes a cell (its tile, square value or oil byte): Record it unless
    // the open step has it already.
    bool IsTouched(size_t index) const { return m_pTouched[index] != 0; }
    void Record(size_t index, const MapCells& map);
    // A unit just inserted at index; one about to go from index (counted as if the units before
    // it in the same pass had already gone); a unit whose owner is about to change.
    void UnitAdded(int index, const CKromUnit& unit);
    void UnitRemoved(int index, const CKromUnit& unit);
    void OwnerChanging(int index, uint8_t before);
    void SidesChanging(const uint8_t sides[8]);

    bool CanUndo() const { return m_nDepth == 0 && m_nPosition > 0; }
    bool CanRedo() const { return m_nDepth == 0 && m_nPosition < m_steps.size(); }
    // The step goes back (or comes again); area gets the cells it touched, and units (when
    // given) whether it changed units. False when there is none.
    bool Undo(const MapCells& map, Rect& area, bool* units = nullptr);
    bool Redo(const MapCells& map, Rect& area, bool* units = nullptr);

    // The document is saved as it is now; AtSaved tells whether it is shown again.
    void MarkSaved() { m_nSaved = static_cast<ptrdiff_t>(m_nPosition); }
    bool AtSaved() const { return m_nSaved == static_cast<ptrdiff_t>(m_nPosition); }

    size_t StepCount() const { return m_steps.size(); }
    size_t Position() const { return m_nPosition; }
    // Bytes the history holds, its per-cell index included.
    size_t Bytes() const;

    struct Cell {
        uint32_t index;
        uint16_t tile;
        uint16_t square;
        uint8_t oil;
    };
    struct UnitChange;
    struct Step;

private:
    // Gives up on every step: an edit came that no step records.
    void Forget();
    void Swap(Step& step, const MapCells& map, bool undo, Rect& area);

    size_t m_nCells;
    int m_nLevels;
    int m_nDepth = 0;
    // Position in m_open + 1 of each cell the open step touched, 0 for the rest.
    std::unique_ptr<uint32_t[]> m_pTouched;
    std::vector<Cell> m_open;
    std::unique_ptr<Step> m_pOpen;
    std::deque<std::unique_ptr<Step>> m_steps;
    size_t m_nPosition = 0; // steps done
    ptrdiff_t m_nSaved = 0; // -1 once the saved state can no longer come back
};
