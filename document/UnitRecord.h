#pragma once
// One unit or building on the map, and its 8-byte record in the "UNIT" chunk.
#include <cstdint>

#include "engine/UnitTypeTable.h"

class CByteArchive;

constexpr uint8_t kGoldmineType = 92;
constexpr uint8_t kNeutralPlayer = 15;
constexpr uint8_t kUnitSelected = 0x01;

// The unit's footprint in cells. Types past the unit type table (only from a loaded file) get
// 0 x 0: they are kept and saved but never occupy, hit or place anything.
UnitSize UnitCellFootprint(unsigned type);

class CKromUnit {
public:
    int32_t m_x = 0;
    int32_t m_y = 0;
    uint8_t m_nType = 0;
    uint8_t m_nFacing = 0;
    uint8_t m_nPlayer = 0;
    int8_t m_nLayer = 0;
    uint8_t m_nAmount = 0;
    uint8_t m_nFlags = 0;

    virtual ~CKromUnit() = default;
    // Loading draws the facing from the process-wide random generator (types outside 58..92).
    virtual void Serialize(CByteArchive& ar);

    bool IsSelected() const { return (m_nFlags & kUnitSelected) != 0; }
    // True when cell (x, y) is inside the footprint.
    bool Covers(int x, int y) const;

private:
    friend class CUnitList;
    // Set only while the list takes the unit out.
    bool m_bLeaving = false;
    // Found stranded by a paint whose removal waits for the end of its operation.
    bool m_bStranded = false;
    // Rises along the list, so that units found through its cell index can be put back in list
    // order.
    uint64_t m_nOrder = 0;
};
