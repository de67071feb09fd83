// Units on the map: drawing order, occupancy bits, placement rules, selection, and oil.
#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "document/KromeditDoc.h"
#include "engine/Random.h"

namespace {

// Square bits that keep a unit of each class off a cell.
constexpr uint16_t kLandBlockers = kSquareCoast | kSquareWater | kSquareObstacle;
constexpr uint16_t kSeaBlockers = kSquareLand | kSquareCoast;
constexpr uint16_t kShoreBits = kSquareLand | kSquareCoast | kSquareWater;

uint16_t MarkBitOf(unsigned t) {
    if (IsLandUnitType(t) || IsSeaUnitType(t))
        return kSquareGroundUnit;
    if (IsAirUnitType(t))
        return kSquareAirUnit;
    if (IsBuildingType(t))
        return kSquareBuilding;
    return 0;
}

// Types 14..25 set nothing but clear the ground bit, as the game's table has it.
uint16_t UnmarkBitOf(unsigned t) {
    if (IsUnmarkedGroundType(t))
        return kSquareGroundUnit;
    return MarkBitOf(t);
}

uint16_t TerrainMaskOf(unsigned t) {
    if (IsLandUnitType(t))
        return kLandBlockers;
    if (IsSeaUnitType(t))
        return kSeaBlockers;
    if (IsOilRigType(t))
        return kSquareLand;
    if (IsBuildingType(t) && !IsCoastalBuildingType(t))
        return kLandBlockers;
    return 0;
}

} // namespace

void CKromeditDoc::NotifyCell(int x, int y) {
    const Rect hint(x, y, x + 1, y + 1);
    UpdateAllViews(nullptr, 0, &hint);
}

int CKromeditDoc::AddUnit(int x, int y, int type, int owner) {
    auto unit = std::make_unique<CKromUnit>();
    unit->m_x = x;
    unit->m_y = y;
    unit->m_nType = static_cast<uint8_t>(type);
    unit->m_nFacing = static_cast<uint8_t>(NextRandom() % 8);
    unit->m_nPlayer = type == kGoldmineType ? kNeutralPlayer : static_cast<uint8_t>(owner);
    unit->m_nLayer = IsAirUnitType(unsigned(type)) ? 1 : 0;
    if (IsBuildingType(unsigned(type)))
        unit->m_nFacing = 0;
    unit->m_nAmount = type == kGoldmineType ? 30 : 0;
    unit->m_nFlags = 0;

    const int key = unit->m_y + unit->m_nLayer;
    int index = 0;
    const int count = m_units.GetSize();
    while (index < count && m_units[index]->m_y + m_units[index]->m_nLayer < key)
        ++index;
    StepScope step(*this);
    m_units.InsertAt(index, std::move(unit));
    if (m_pHistory)
        m_pHistory->UnitAdded(index, *m_units[index]);
    MarkUnit(index);
    SetModifiedFlag();
    NotifyCell(x, y);
    return index;
}

void CKromeditDoc::RemoveUnit(int index) {
    if (index < 0 || index >= m_units.GetSize())
        return;
    const CKromUnit* target = m_units[index];
    RemoveUnitsIf([target](const CKromUnit& unit) { return &unit == target; });
}

bool CKromeditDoc::RemoveUnitsIf(const std::function<bool(const CKromUnit&)>& remove) {
    StepScope step(*this);
    std::vector<std::unique_ptr<CKromUnit>> gone;
    if (m_pHistory) {
        // Each as if the ones before it had gone already, which is how undo puts them back.
        int index = 0, removed = 0;
        gone = m_units.RemoveIf([&](const CKromUnit& unit) {
            const bool out = remove(unit);
            if (out)
                m_pHistory->UnitRemoved(index - removed++, unit);
            ++index;
            return out;
        });
    } else {
        gone = m_units.RemoveIf(remove);
    }
    ForgetUnits(gone);
    return !gone.empty();
}

// Removing units one by one, each unmarked and every unit overlapping it marked again, ends
// with the same bits as this: all of them unmarked, then each survivor that overlaps one of
// them marked once.
void CKromeditDoc::ForgetUnits(const std::vector<std::unique_ptr<CKromUnit>>& gone) {
    if (gone.empty() || !m_pSquares)
        return;
    std::vector<Rect> areas;
    areas.reserve(gone.size());
    for (const auto& unit : gone) {
        ApplyUnitBit(*unit, false);
        // Units of a loaded file may share cells; a stack of them is one area.
        const Rect area = FootprintRect(*unit);
        if (!area.IsEmpty())
            areas.push_back(area);
    }
    const auto order = [](const Rect& a, const Rect& b) {
        return std::tie(a.top, a.left, a.bottom, a.right) <
               std::tie(b.top, b.left, b.bottom, b.right);
    };
    std::sort(areas.begin(), areas.end(), order);
    areas.erase(std::unique(areas.begin(), areas.end()), areas.end());
    // Marking ORs bits in, so a survivor that meets several areas may be marked once for each.
    std::vector<CKromUnit*> near;
    for (const Rect& area : areas) {
        near.clear();
        m_units.UnitsMeeting(area, near);
        for (const CKromUnit* unit : near)
            ApplyUnitBit(*unit, true);
    }
}

void CKromeditDoc::MarkUnit(int index) {
    StepScope step(*this);
    ApplyUnitBit(index, true);
}

void CKromeditDoc::UnmarkUnit(int index) {
    StepScope step(*this);
    ApplyUnitBit(index, false);
}

void CKromeditDoc::ApplyUnitBit(int index, bool mark) {
    if (index >= 0 && index < m_units.GetSize())
        ApplyUnitBit(*m_units[index], mark);
}

void CKromeditDoc::ApplyUnitBit(const CKromUnit& unit, bool mark) {
    if (!m_pSquares)
        return;
    const uint16_t bit = mark ? MarkBitOf(unit.m_nType) : UnmarkBitOf(unit.m_nType);
    if (bit == 0)
        return;
    const Rect r = FootprintRect(unit).Intersect(Rect(0, 0, m_nWidth, m_nHeight));
    for (int y = r.top; y < r.bottom; ++y) {
        uint16_t* row = &m_pSquares[static_cast<size_t>(y) * m_nWidth];
        for (int x = r.left; x < r.right; ++x) {
            RecordCell(static_cast<size_t>(y) * m_nWidth + x);
            row[x] = static_cast<uint16_t>(mark ? row[x] | bit : row[x] & ~bit);
        }
    }
}

bool CKromeditDoc::PlacementTest(int x, int y, int type, bool withOccupancy) const {
    if (!m_pSquares)
        return false;
    const auto t = static_cast<unsigned>(type);
    if (IsEvenCellType(t) && ((x | y) & 1))
        return false;
    uint16_t mask = 0;
    if (withOccupancy)
        mask = IsAirUnitType(t) ? kSquareAirUnit : (kSquareGroundUnit | kSquareBuilding);
    mask |= TerrainMaskOf(t);

    const UnitSize size = UnitCellFootprint(static_cast<unsigned>(type));
    const Rect r =
        Rect(x, y, x + size.width, y + size.height).Intersect(Rect(0, 0, m_nWidth, m_nHeight));
    uint16_t coast = 0;
    for (int cx = r.left; cx < r.right; ++cx) {
        for (int cy = r.top; cy < r.bottom; ++cy) {
            const uint16_t square = m_pSquares[static_cast<size_t>(cy) * m_nWidth + cx];
            if (square & mask)
                return false;
            coast |= square & kShoreBits;
        }
    }
    // Shipyards and refineries stand on the shore: water, coast and land in one footprint.
    if (IsCoastalBuildingType(t) && coast != kShoreBits)
        return false;
    return true;
}

bool CKromeditDoc::CanPlaceUnit(int x, int y, int type) const {
    // Types past the unit type table have no footprint to test.
    if (!IsInside(x, y) || type < 0 || type >= static_cast<int>(kUnitTypeCount))
        return false;
    return PlacementTest(x, y, type, true);
}

bool CKromeditDoc::CanStayOnTerrain(int x, int y, int type) const {
    return PlacementTest(x, y, type, false);
}

int CKromeditDoc::HitTestUnit(int x, int y, int layer) const {
    for (int i = 0; i < m_units.GetSize(); ++i) {
        const CKromUnit& unit = *m_units[i];
        if (static_cast<uint8_t>(unit.m_nLayer) == static_cast<uint8_t>(layer) && unit.Covers(x, y))
            return i;
    }
    return -1;
}

int CKromeditDoc::CountSelected(uint32_t* mask) const {
    // The list keeps the figures: the update pass asks after every message.
    if (mask)
        *mask = m_units.SelectedOwners();
    return m_units.SelectedCount();
}

void CKromeditDoc::DeselectAll() {
    for (int i = 0; i < m_units.GetSize() && m_units.SelectedCount() > 0; ++i)
        m_units.SetSelected(*m_units[i], false);
    UpdateAllViews(nullptr);
}

void CKromeditDoc::SetOwnerOfSelected(int owner) {
    StepScope step(*this);
    for (int i = 0; i < m_units.GetSize(); ++i) {
        CKromUnit& unit = *m_units[i];
        if (unit.IsSelected() && unit.m_nPlayer != kNeutralPlayer) {
            if (m_pHistory && unit.m_nPlayer != static_cast<uint8_t>(owner))
                m_pHistory->OwnerChanging(i, unit.m_nPlayer);
            m_units.SetPlayer(unit, static_cast<uint8_t>(owner));
        }
    }
    SetModifiedFlag();
    UpdateAllViews(nullptr);
}

void CKromeditDoc::DeleteSelected() {
    StepScope step(*this);
    if (m_units.SelectedCount() > 0)
        RemoveUnitsIf([](const CKromUnit& unit) { return unit.IsSelected(); });
    SetModifiedFlag();
    UpdateAllViews(nullptr);
}

bool CKromeditDoc::OilAllowed(int x, int y) const {
    if (!m_pSquares || !m_pOil || ((x | y) & 1))
        return false;
    // On a map of odd width the last column's word would run into the next row.
    if (!IsInside(x, y) || x + 1 >= m_nWidth)
        return false;
    return (m_pSquares[static_cast<size_t>(y) * m_nWidth + x] & kSquareWater) != 0;
}

uint16_t CKromeditDoc::OilAmount(int x, int y) const {
    if (!m_pOil || ((x | y) & 1) || !IsInside(x, y) || x + 1 >= m_nWidth)
        return 0;
    const size_t i = static_cast<size_t>(y) * m_nWidth + x;
    return static_cast<uint16_t>(m_pOil[i] | m_pOil[i + 1] << 8);
}

void CKromeditDoc::SetOilAmount(int x, int y, uint16_t amount) {
    const size_t i = static_cast<size_t>(y) * m_nWidth + x;
    RecordCell(i);
    RecordCell(i + 1);
    m_pOil[i] = static_cast<uint8_t>(amount);
    m_pOil[i + 1] = static_cast<uint8_t>(amount >> 8);
}

void CKromeditDoc::IncreaseOil(int x, int y) {
    if (!OilAllowed(x, y))
        return;
    const uint16_t amount = OilAmount(x, y);
    if (amount >= kOilMaximum)
        return;
    StepScope step(*this);
    SetOilAmount(x, y, static_cast<uint16_t>(amount + kOilPerLevel));
    SetModifiedFlag();
    NotifyCell(x, y);
}

void CKromeditDoc::DecreaseOil(int x, int y) {
    if (!OilAllowed(x, y))
        return;
    const uint16_t amount = OilAmount(x, y);
    if (amount == 0)
        return;
    StepScope step(*this);
    // An amount from a file need not be a whole level: stop at 0 rather than wrap.
    SetOilAmount(x, y, amount > kOilPerLevel ? static_cast<uint16_t>(amount - kOilPerLevel) : 0);
    SetModifiedFlag();
    NotifyCell(x, y);
}
