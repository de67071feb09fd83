#include "document/UndoHistory.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "document/IndexedUnitList.h"
#include "document/UnitRecord.h"

namespace {

// Steps with more cells than this are kept deflated: a full-map rectangle on the largest map
// would otherwise hold megabytes per step. Below it the raw cells are smaller than zlib's state.
constexpr size_t kPackAbove = 2048;

struct UnitFields {
    int32_t x, y;
    uint8_t type, facing, player;
    int8_t layer;
    uint8_t amount, flags;
};

UnitFields FieldsOf(const CKromUnit& unit) {
    return {unit.m_x,       unit.m_y,      unit.m_nType,   unit.m_nFacing,
            unit.m_nPlayer, unit.m_nLayer, unit.m_nAmount, unit.m_nFlags};
}

std::unique_ptr<CKromUnit> UnitOf(const UnitFields& f) {
    auto unit = std::make_unique<CKromUnit>();
    unit->m_x = f.x;
    unit->m_y = f.y;
    unit->m_nType = f.type;
    unit->m_nFacing = f.facing;
    unit->m_nPlayer = f.player;
    unit->m_nLayer = f.layer;
    unit->m_nAmount = f.amount;
    unit->m_nFlags = f.flags;
    return unit;
}

Rect CellRect(uint32_t index, int width) {
    const int x = static_cast<int>(index % static_cast<uint32_t>(width));
    const int y = static_cast<int>(index / static_cast<uint32_t>(width));
    return Rect(x, y, x + 1, y + 1);
}

} // namespace

struct CUndoHistory::UnitChange {
    enum class Kind : uint8_t { Added, Removed, Owner };
    Kind kind;
    int32_t index;
    UnitFields unit; // Added, Removed: the unit as it is when it is not in the list
    uint8_t otherOwner = 0;
};

struct CUndoHistory::Step {
    // Either the cells, sorted by index, or the same deflated in planes.
    std::vector<Cell> cells;
    std::vector<uint8_t> packed;
    size_t cellCount = 0;
    std::vector<UnitChange> units;
    bool sides = false;
    uint8_t otherSides[8] = {};
    Rect area; // the cells and unit footprints touched

    size_t Bytes() const {
        return sizeof(Step) + cells.capacity() * sizeof(Cell) + packed.capacity() +
               units.capacity() * sizeof(UnitChange);
    }

    // Planes of index gaps, tiles, squares and oil deflate far better than the records.
    void Pack() {
        const size_t n = cells.size();
        std::vector<uint8_t> planes(n * 9);
        uint8_t* gaps = planes.data();
        uint8_t* tiles = gaps + n * 4;
        uint8_t* squares = tiles + n * 2;
        uint8_t* oil = squares + n * 2;
        uint32_t last = 0;
        for (size_t i = 0; i < n; ++i) {
            const Cell& c = cells[i];
            const uint32_t gap = c.index - last;
            last = c.index;
            std::memcpy(gaps + i * 4, &gap, 4);
            std::memcpy(tiles + i * 2, &c.tile, 2);
            std::memcpy(squares + i * 2, &c.square, 2);
            oil[i] = c.oil;
        }
        uLongf size = compressBound(static_cast<uLong>(planes.size()));
        std::vector<uint8_t> out(size);
        if (compress2(out.data(), &size, planes.data(), static_cast<uLong>(planes.size()), 1) !=
            Z_OK)
            return; // kept raw
        out.resize(size);
        out.shrink_to_fit();
        packed = std::move(out);
        cellCount = n;
        std::vector<Cell>().swap(cells);
    }

    void Unpack() {
        if (packed.empty())
            return;
        const size_t n = cellCount;
        std::vector<uint8_t> planes(n * 9);
        uLongf size = static_cast<uLongf>(planes.size());
        uncompress(planes.data(), &size, packed.data(), static_cast<uLong>(packed.size()));
        const uint8_t* gaps = planes.data();
        const uint8_t* tiles = gaps + n * 4;
        const uint8_t* squares = tiles + n * 2;
        const uint8_t* oil = squares + n * 2;
        cells.resize(n);
        uint32_t index = 0;
        for (size_t i = 0; i < n; ++i) {
            uint32_t gap;
            std::memcpy(&gap, gaps + i * 4, 4);
            index += gap;
            Cell& c = cells[i];
            c.index = index;
            std::memcpy(&c.tile, tiles + i * 2, 2);
            std::memcpy(&c.square, squares + i * 2, 2);
            c.oil = oil[i];
        }
        std::vector<uint8_t>().swap(packed);
    }
};

CUndoHistory::CUndoHistory(size_t cellCount, int levels)
    : m_nCells(cellCount), m_nLevels(std::clamp(levels, 2, kMaxUndoLevels)),
      m_pTouched(std::make_unique<uint32_t[]>(cellCount)) {}

CUndoHistory::~CUndoHistory() = default;

void CUndoHistory::SetLevels(int levels) {
    m_nLevels = std::clamp(levels, 2, kMaxUndoLevels);
    while (m_steps.size() > static_cast<size_t>(m_nLevels)) {
        m_steps.pop_front();
        if (m_nPosition > 0)
            --m_nPosition;
        // The saved state was the one before the dropped step: it cannot come back.
        m_nSaved = m_nSaved > 0 ? m_nSaved - 1 : -1;
    }
}

void CUndoHistory::Begin() {
    if (m_nDepth++ == 0)
        m_pOpen = std::make_unique<Step>();
}

void CUndoHistory::Record(size_t index, const MapCells& map) {
    if (m_nDepth == 0) {
        Forget();
        return;
    }
    m_open.push_back(
        Cell{static_cast<uint32_t>(index), map.tiles[index], map.squares[index], map.oil[index]});
    m_pTouched[index] = static_cast<uint32_t>(m_open.size());
}

void CUndoHistory::UnitAdded(int index, const CKromUnit& unit) {
    if (m_nDepth == 0)
        return Forget();
    m_pOpen->units.push_back(UnitChange{UnitChange::Kind::Added, index, FieldsOf(unit)});
}

void CUndoHistory::UnitRemoved(int index, const CKromUnit& unit) {
    if (m_nDepth == 0)
        return Forget();
    m_pOpen->units.push_back(UnitChange{UnitChange::Kind::Removed, index, FieldsOf(unit)});
}

void CUndoHistory::OwnerChanging(int index, uint8_t before) {
    if (m_nDepth == 0)
        return Forget();
    m_pOpen->units.push_back(UnitChange{UnitChange::Kind::Owner, index, {}, before});
}

void CUndoHistory::SidesChanging(const uint8_t sides[8]) {
    if (m_nDepth == 0)
        return Forget();
    if (!m_pOpen->sides)
        std::memcpy(m_pOpen->otherSides, sides, 8);
    m_pOpen->sides = true;
}

bool CUndoHistory::End(const MapCells& map, Rect& area) {
    area = Rect();
    if (m_nDepth == 0 || --m_nDepth > 0)
        return false;
    std::unique_ptr<Step> step = std::move(m_pOpen);
    // Only the cells whose values really changed are kept, in index order.
    std::vector<Cell>& kept = step->cells;
    const auto changed = [&](const Cell& c) {
        return c.tile != map.tiles[c.index] || c.square != map.squares[c.index] ||
               c.oil != map.oil[c.index];
    };
    if (m_open.size() > m_nCells / 16) {
        for (size_t i = 0; i < m_nCells; ++i) {
            if (const uint32_t at = m_pTouched[i]) {
                m_pTouched[i] = 0;
                if (changed(m_open[at - 1]))
                    kept.push_back(m_open[at - 1]);
            }
        }
    } else {
        for (const Cell& c : m_open) {
            m_pTouched[c.index] = 0;
            if (changed(c))
                kept.push_back(c);
        }
        std::sort(kept.begin(), kept.end(),
                  [](const Cell& a, const Cell& b) { return a.index < b.index; });
    }
    m_open.clear();
    if (m_open.capacity() > 4 * kPackAbove)
        std::vector<Cell>().swap(m_open);
    if (step->sides && std::memcmp(step->otherSides, map.sides, 8) == 0)
        step->sides = false;
    if (kept.empty() && step->units.empty() && !step->sides)
        return false;

    for (const Cell& c : kept)
        step->area = step->area.Union(CellRect(c.index, map.width));
    for (const UnitChange& u : step->units) {
        const UnitFields f =
            u.kind == UnitChange::Kind::Owner ? FieldsOf(*(*map.units)[u.index]) : u.unit;
        step->area = step->area.Union(Rect(f.x, f.y, f.x + int(UnitCellFootprint(f.type).width),
                                           f.y + int(UnitCellFootprint(f.type).height)));
    }
    area = step->area;
    if (kept.size() > kPackAbove)
        step->Pack();
    else
        kept.shrink_to_fit();

    // A new step ends the redo steps; a saved state among them cannot come back.
    if (m_nSaved > static_cast<ptrdiff_t>(m_nPosition))
        m_nSaved = -1;
    m_steps.erase(m_steps.begin() + static_cast<ptrdiff_t>(m_nPosition), m_steps.end());
    m_steps.push_back(std::move(step));
    m_nPosition = m_steps.size();
    SetLevels(m_nLevels);
    return true;
}

void CUndoHistory::Swap(Step& step, const MapCells& map, bool undo, Rect& area) {
    CUnitList& units = *map.units;
    const auto apply = [&](UnitChange& u, bool back) {
        // Going back over an addition, or forward over a removal, takes the unit out.
        const bool takeOut = (u.kind == UnitChange::Kind::Added) == back;
        if (u.kind == UnitChange::Kind::Owner) {
            CKromUnit& unit = *units[u.index];
            const uint8_t owner = unit.m_nPlayer;
            units.SetPlayer(unit, u.otherOwner);
            u.otherOwner = owner;
        } else if (takeOut) {
            u.unit = FieldsOf(*units[u.index]);
            units.RemoveAt(u.index);
        } else {
            units.InsertAt(u.index, UnitOf(u.unit));
        }
    };
    if (undo)
        for (auto it = step.units.rbegin(); it != step.units.rend(); ++it)
            apply(*it, true);
    else
        for (UnitChange& u : step.units)
            apply(u, false);

    step.Unpack();
    for (Cell& c : step.cells) {
        std::swap(c.tile, map.tiles[c.index]);
        std::swap(c.square, map.squares[c.index]);
        std::swap(c.oil, map.oil[c.index]);
    }
    if (step.cells.size() > kPackAbove)
        step.Pack();
    if (step.sides)
        for (int i = 0; i < 8; ++i)
            std::swap(step.otherSides[i], map.sides[i]);
    area = step.area;
}

bool CUndoHistory::Undo(const MapCells& map, Rect& area, bool* units) {
    if (!CanUndo())
        return false;
    --m_nPosition;
    if (units)
        *units = !m_steps[m_nPosition]->units.empty();
    Swap(*m_steps[m_nPosition], map, true, area);
    return true;
}

bool CUndoHistory::Redo(const MapCells& map, Rect& area, bool* units) {
    if (!CanRedo())
        return false;
    if (units)
        *units = !m_steps[m_nPosition]->units.empty();
    Swap(*m_steps[m_nPosition], map, false, area);
    ++m_nPosition;
    return true;
}

void CUndoHistory::Forget() {
    m_steps.clear();
    m_nPosition = 0;
    m_nSaved = -1;
}

size_t CUndoHistory::Bytes() const {
    size_t bytes = sizeof(*this) + m_nCells * sizeof(uint32_t) + m_open.capacity() * sizeof(Cell);
    for (const auto& step : m_steps)
        bytes += step->Bytes();
    return bytes;
}
