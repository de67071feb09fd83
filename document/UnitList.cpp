#include "document/UnitList.h"

#include "platform/ByteArchive.h"

void CUnitList::InsertAt(int index, std::unique_ptr<CKromUnit> unit) {
    m_units.insert(m_units.begin() + index, std::move(unit));
}

void CUnitList::RemoveAt(int index) {
    m_units.erase(m_units.begin() + index);
}

void CUnitList::RemoveAll() {
    for (auto& unit : m_units)
        unit.reset();
    m_units.clear();
    m_units.shrink_to_fit();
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
        m_units.push_back(std::move(unit));
    }
}
