#include "document/IndexedUnitList.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "document/KromeditDoc.h"
#include "platform/ByteArchive.h"

namespace {

// 8 x 8 cells a bucket: at a unit a cell, wider ones make a small search pass over hundreds.
constexpr int kBucketShift = 3;
constexpr int kGridBuckets = kMaxMapSize >> kBucketShift;
static_assert(kGridBuckets << kBucketShift == kMaxMapSize);

bool OnGrid(int x, int y) {
    return x >= 0 && y >= 0 && x < kMaxMapSize && y < kMaxMapSize;
}

template <class Bucket, class Unit> void UnlistOne(Bucket& bucket, const CKromUnit* unit, Unit of) {
    auto it =
        std::find_if(bucket.begin(), bucket.end(), [&](const auto& e) { return of(e) == unit; });
    if (it != bucket.end()) {
        *it = bucket.back();
        bucket.pop_back();
    }
}

} // namespace

uint64_t CUnitList::NextGeneration() {
    static std::atomic<uint64_t> s_last{0};
    return s_last.fetch_add(1, std::memory_order_relaxed) + 1;
}

Rect FootprintRect(const CKromUnit& unit) {
    const UnitSize size = UnitCellFootprint(unit.m_nType);
    return Rect(unit.m_x, unit.m_y, unit.m_x + size.width, unit.m_y + size.height);
}

std::vector<CUnitList::Listed>* CUnitList::BucketOf(const CKromUnit& unit) {
    if (!OnGrid(unit.m_x, unit.m_y))
        return nullptr;
    if (m_buckets.empty())
        m_buckets.resize(static_cast<size_t>(kGridBuckets) * kGridBuckets);
    return &m_buckets[static_cast<size_t>(unit.m_y >> kBucketShift) * kGridBuckets +
                      static_cast<size_t>(unit.m_x >> kBucketShift)];
}

void CUnitList::Unlist(std::vector<std::vector<Listed>*>& buckets, bool outside) {
    // Each touched bucket is filtered once, so a stack of units on one cell costs no more than
    // its length.
    std::sort(buckets.begin(), buckets.end());
    buckets.erase(std::unique(buckets.begin(), buckets.end()), buckets.end());
    for (auto* bucket : buckets)
        std::erase_if(*bucket, [](const Listed& e) { return e.unit->m_bLeaving; });
    if (outside)
        std::erase_if(m_outside, [](const CKromUnit* u) { return u->m_bLeaving; });
}

void CUnitList::Tally(const CKromUnit& unit, int sign) {
    if (!unit.IsSelected())
        return;
    const unsigned owner = unit.m_nPlayer & 31u;
    m_nSelected += sign;
    m_selectedOf[owner] += sign;
    if (m_selectedOf[owner] > 0)
        m_nSelectedOwners |= 1u << owner;
    else
        m_nSelectedOwners &= ~(1u << owner);
}

void CUnitList::SetSelected(CKromUnit& unit, bool selected) {
    if (unit.IsSelected() == selected)
        return;
    Tally(unit, -1);
    unit.m_nFlags = static_cast<uint8_t>(selected ? unit.m_nFlags | kUnitSelected
                                                  : unit.m_nFlags & ~kUnitSelected);
    Tally(unit, +1);
}

void CUnitList::SetPlayer(CKromUnit& unit, uint8_t player) {
    Tally(unit, -1);
    unit.m_nPlayer = player;
    Tally(unit, +1);
}

void CUnitList::Index(CKromUnit* unit) {
    m_nGeneration = NextGeneration();
    const UnitSize size = UnitCellFootprint(unit->m_nType);
    m_nReachX = std::max<int>(m_nReachX, size.width);
    m_nReachY = std::max<int>(m_nReachY, size.height);
    if (std::vector<Listed>* bucket = BucketOf(*unit))
        bucket->push_back(Listed{unit, int16_t(unit->m_x), int16_t(unit->m_y), unit->m_nType});
    else
        m_outside.push_back(unit);
    Tally(*unit, +1);
}

void CUnitList::Order(size_t index) {
    // Room for 2^32 units appended in turn, or 31 inserted between two.
    constexpr uint64_t kStep = uint64_t(1) << 32;
    const uint64_t before = index > 0 ? m_units[index - 1]->m_nOrder : 0;
    const uint64_t after =
        index + 1 < m_units.size() ? m_units[index + 1]->m_nOrder : before + 2 * kStep;
    if (after - before >= 2) {
        m_units[index]->m_nOrder =
            index + 1 < m_units.size() ? before + (after - before) / 2 : before + kStep;
        return;
    }
    uint64_t order = 0;
    for (auto& unit : m_units)
        unit->m_nOrder = order += kStep;
}

void CUnitList::InsertAt(int index, std::unique_ptr<CKromUnit> unit) {
    Index(unit.get());
    m_units.insert(m_units.begin() + index, std::move(unit));
    Order(static_cast<size_t>(index));
}

void CUnitList::RemoveAt(int index) {
    m_nGeneration = NextGeneration();
    CKromUnit* unit = m_units[static_cast<size_t>(index)].get();
    if (std::vector<Listed>* bucket = BucketOf(*unit))
        UnlistOne(*bucket, unit, [](const Listed& e) { return e.unit; });
    else
        UnlistOne(m_outside, unit, [](const CKromUnit* u) { return u; });
    Tally(*unit, -1);
    m_units.erase(m_units.begin() + index);
}

void CUnitList::RemoveAll() {
    m_nGeneration = NextGeneration();
    for (auto& unit : m_units)
        unit.reset();
    m_units.clear();
    m_units.shrink_to_fit();
    m_buckets.clear();
    m_buckets.shrink_to_fit();
    m_outside.clear();
    m_nReachX = m_nReachY = 1;
    m_nSelected = 0;
    m_nSelectedOwners = 0;
    std::fill(std::begin(m_selectedOf), std::end(m_selectedOf), 0);
}

std::vector<std::unique_ptr<CKromUnit>>
CUnitList::RemoveIf(const std::function<bool(const CKromUnit&)>& remove) {
    m_nGeneration = NextGeneration();
    std::vector<std::unique_ptr<CKromUnit>> gone;
    std::vector<std::vector<Listed>*> buckets;
    bool outside = false;
    size_t kept = 0;
    for (auto& unit : m_units) {
        if (remove(*unit)) {
            unit->m_bLeaving = true;
            Tally(*unit, -1);
            std::vector<Listed>* bucket = BucketOf(*unit);
            if (!bucket)
                outside = true;
            else if (buckets.empty() || buckets.back() != bucket)
                buckets.push_back(bucket);
            gone.push_back(std::move(unit));
        } else {
            m_units[kept++] = std::move(unit);
        }
    }
    m_units.resize(kept);
    Unlist(buckets, outside);
    return gone;
}

bool CUnitList::RemoveListed(std::vector<CKromUnit*>& units,
                             const std::function<void(int, const CKromUnit&)>& removed,
                             std::vector<std::unique_ptr<CKromUnit>>& gone) {
    PutInListOrder(units);
    std::vector<size_t> at;
    at.reserve(units.size());
    const auto byOrder = [](const std::unique_ptr<CKromUnit>& u, uint64_t order) {
        return u->m_nOrder < order;
    };
    for (const CKromUnit* unit : units) {
        const auto it = std::lower_bound(m_units.begin(), m_units.end(), unit->m_nOrder, byOrder);
        if (it == m_units.end() || it->get() != unit ||
            (!at.empty() && at.back() == size_t(it - m_units.begin())))
            return false;
        at.push_back(size_t(it - m_units.begin()));
    }
    m_nGeneration = NextGeneration();
    std::vector<std::vector<Listed>*> buckets;
    bool outside = false;
    size_t kept = at.empty() ? m_units.size() : at.front();
    for (size_t k = 0; k < at.size(); ++k) {
        std::unique_ptr<CKromUnit>& unit = m_units[at[k]];
        removed(int(at[k] - k), *unit);
        unit->m_bLeaving = true;
        Tally(*unit, -1);
        if (std::vector<Listed>* bucket = BucketOf(*unit))
            buckets.push_back(bucket);
        else
            outside = true;
        gone.push_back(std::move(unit));
        const size_t end = k + 1 < at.size() ? at[k + 1] : m_units.size();
        for (size_t i = at[k] + 1; i < end; ++i)
            m_units[kept++] = std::move(m_units[i]);
    }
    m_units.resize(kept);
    Unlist(buckets, outside);
    return true;
}

// The units kept (keep(x, y, type, unit)), off the map's grid and in the buckets of the cells
// their corner may stand on; a bucket's units are read only when kept.
template <class Keep>
void CUnitList::UnitsWithCornerIn(const Rect& corners, Keep keep,
                                  std::vector<CKromUnit*>& out) const {
    for (CKromUnit* unit : m_outside)
        if (keep(unit->m_x, unit->m_y, unit->m_nType))
            out.push_back(unit);
    if (m_buckets.empty())
        return;
    const int left = std::max(corners.left, 0), top = std::max(corners.top, 0);
    const int right = std::min(corners.right - 1, kMaxMapSize - 1);
    const int bottom = std::min(corners.bottom - 1, kMaxMapSize - 1);
    if (left > right || top > bottom)
        return;
    for (int by = top >> kBucketShift; by <= bottom >> kBucketShift; ++by)
        for (int bx = left >> kBucketShift; bx <= right >> kBucketShift; ++bx)
            for (const Listed& e : m_buckets[static_cast<size_t>(by) * kGridBuckets + bx])
                if (keep(e.x, e.y, e.type)) {
                    // The caller reads what it finds, and each is a miss at a million units:
                    // fetched now, they arrive together.
                    __builtin_prefetch(e.unit);
                    __builtin_prefetch(reinterpret_cast<const char*>(e.unit) + sizeof(CKromUnit) -
                                       1);
                    out.push_back(e.unit);
                }
}

void CUnitList::UnitsMeeting(const Rect& area, std::vector<CKromUnit*>& out) const {
    if (area.IsEmpty())
        return;
    // A unit meets the area only if its corner lies less than its size left of and above it.
    const Rect corners(area.left - m_nReachX + 1, area.top - m_nReachY + 1, area.right,
                       area.bottom);
    // The corner test first: most units of a bucket lie too far off to need their footprint.
    UnitsWithCornerIn(
        corners,
        [&](int x, int y, unsigned type) {
            if (!corners.Contains(x, y))
                return false;
            const UnitSize size = UnitCellFootprint(type);
            return !Rect(x, y, x + size.width, y + size.height).Intersect(area).IsEmpty();
        },
        out);
}

void CUnitList::UnitsCornerIn(const Rect& area, std::vector<CKromUnit*>& out) const {
    if (area.IsEmpty())
        return;
    UnitsWithCornerIn(
        area, [&](int x, int y, unsigned) { return area.Contains(x, y); }, out);
}

void CUnitList::PutInListOrder(std::vector<CKromUnit*>& units) {
    // Sorted by their orders held beside them, each unit is read once rather than at every
    // comparison: a page's hundreds lie all over memory.
    thread_local std::vector<std::pair<uint64_t, CKromUnit*>> keyed;
    keyed.clear();
    keyed.reserve(units.size());
    for (CKromUnit* unit : units)
        keyed.emplace_back(unit->m_nOrder, unit);
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = keyed[i].second;
}

void CUnitList::Serialize(CByteArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteTag("UNIT");
        ar.WriteUInt32(static_cast<uint32_t>(m_units.size() * 8));
        for (const auto& unit : m_units)
            unit->Serialize(ar);
        return;
    }
    const uint32_t count = ar.ReadUInt32() / 8;
    // Grow as records arrive: the length alone is no promise that they are there.
    for (uint32_t i = 0; i < count; ++i) {
        auto unit = std::make_unique<CKromUnit>();
        unit->Serialize(ar);
        Index(unit.get());
        m_units.push_back(std::move(unit));
        Order(m_units.size() - 1);
    }
}
