#pragma once
// The document's units in drawing order, and the "UNIT" chunk.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "document/UnitRecord.h"
#include "platform/Rect.h"

// The unit's footprint in cells from its top-left cell.
Rect FootprintRect(const CKromUnit& unit);

class CUnitList {
public:
    CUnitList() = default;
    CUnitList(const CUnitList&) = delete;
    CUnitList& operator=(const CUnitList&) = delete;
    virtual ~CUnitList() = default;

    int GetSize() const { return static_cast<int>(m_units.size()); }
    // Changes whenever a unit comes or goes, and is never the same for two lists: units found
    // by their cells stay the ones there while it stays the same.
    uint64_t Generation() const { return m_nGeneration; }
    bool IsEmpty() const { return m_units.empty(); }
    // A unit keeps its cell and type while it is in the list: the cell index below relies on it.
    CKromUnit* operator[](int index) const { return m_units[static_cast<size_t>(index)].get(); }

    // 0 <= index <= GetSize(); the list takes ownership.
    void InsertAt(int index, std::unique_ptr<CKromUnit> unit);
    // Destroys the unit; later units move down.
    void RemoveAt(int index);
    // Destroys every unit front to back and releases the storage.
    void RemoveAll();
    // Takes out every unit that `remove` picks, in one pass that keeps the others' order, and
    // hands them over in list order.
    std::vector<std::unique_ptr<CKromUnit>>
    RemoveIf(const std::function<bool(const CKromUnit&)>& remove);
    // The same for a few listed units known by address (each at most once), found by their
    // order rather than by walking the list: only the units after the first of them move.
    // `removed` hears of each in list order with its index as if those before it had gone.
    // False, and nothing changes, when one of them is not where its order says.
    bool RemoveListed(std::vector<CKromUnit*>& units,
                      const std::function<void(int, const CKromUnit&)>& removed,
                      std::vector<std::unique_ptr<CKromUnit>>& gone);

    // A unit marked stranded stays listed (and drawn) until the document takes out all such
    // units in one pass.
    static void MarkStranded(CKromUnit& unit) { unit.m_bStranded = true; }
    static bool IsStranded(const CKromUnit& unit) { return unit.m_bStranded; }

    // Appends to `out` every unit whose footprint meets `area`, in no particular order. The cost
    // follows the units near the area, not the length of the list.
    void UnitsMeeting(const Rect& area, std::vector<CKromUnit*>& out) const;

    // The selection, kept as units come, go and change, so that asking costs nothing: how many
    // are selected, and bit (m_nPlayer AND 31) set for each of their owners.
    int SelectedCount() const { return m_nSelected; }
    uint32_t SelectedOwners() const { return m_nSelectedOwners; }
    // The ways a listed unit's selected bit and owner change, which keep the above true.
    void SetSelected(CKromUnit& unit, bool selected);
    void SetPlayer(CKromUnit& unit, uint8_t player);

    // Appends to `out` every unit whose top-left cell lies in `area`, in no particular order;
    // the cost follows the units there. PutInListOrder then sorts such a set as the list has it.
    void UnitsCornerIn(const Rect& area, std::vector<CKromUnit*>& out) const;
    static void PutInListOrder(std::vector<CKromUnit*>& units);

    // Storing writes the chunk with its header; loading starts at the length (the caller has
    // read the tag) and appends the records. A length that is not a multiple of 8 leaves the
    // remainder unread.
    virtual void Serialize(CByteArchive& ar);

private:
    // A unit in its bucket beside the cell and type that searches test, so that a search
    // reads only the units it keeps: at a million units few of them are in the cache.
    struct Listed {
        CKromUnit* unit;
        int16_t x, y;
        uint8_t type;
    };
    // Null for a unit whose corner lies off the grid.
    std::vector<Listed>* BucketOf(const CKromUnit& unit);
    template <class Keep>
    void UnitsWithCornerIn(const Rect& corners, Keep keep, std::vector<CKromUnit*>& out) const;
    // Takes the units marked leaving out of the buckets given (each once) and of m_outside.
    void Unlist(std::vector<std::vector<Listed>*>& buckets, bool outside);
    void Index(CKromUnit* unit);
    // Gives the unit at index an order between its neighbours', renumbering all when no room is
    // left between them.
    void Order(size_t index);
    // Adds (+1) or takes away (-1) a unit's part of the selection.
    void Tally(const CKromUnit& unit, int sign);
    static uint64_t NextGeneration();

    std::vector<std::unique_ptr<CKromUnit>> m_units;
    // Units by top-left cell in square buckets over the largest map; units whose corner lies
    // past it (only from a damaged file) are kept apart and always looked at.
    std::vector<std::vector<Listed>> m_buckets;
    std::vector<CKromUnit*> m_outside;
    // The largest footprint indexed, which bounds how far left and up a unit can reach.
    int m_nReachX = 1;
    int m_nReachY = 1;
    uint64_t m_nGeneration = NextGeneration();
    int m_nSelected = 0;
    uint32_t m_nSelectedOwners = 0;
    int m_selectedOf[32] = {};
};
