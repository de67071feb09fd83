#pragma once
// The document's units in drawing order, and the "UNIT" chunk.
#include <cstddef>
#include <memory>
#include <vector>

#include "document/KromUnit.h"

class CUnitList {
public:
    CUnitList() = default;
    CUnitList(const CUnitList&) = delete;
    CUnitList& operator=(const CUnitList&) = delete;
    virtual ~CUnitList() = default;

    int GetSize() const { return static_cast<int>(m_units.size()); }
    bool IsEmpty() const { return m_units.empty(); }
    CKromUnit* operator[](int index) const { return m_units[static_cast<size_t>(index)].get(); }

    // 0 <= index <= GetSize(); the list takes ownership.
    void InsertAt(int index, std::unique_ptr<CKromUnit> unit);
    // Destroys the unit; later units move down.
    void RemoveAt(int index);
    // Destroys every unit front to back and releases the storage.
    void RemoveAll();

    // Storing writes the chunk with its header; loading starts at the length (the caller has
    // read the tag) and appends the records. A length that is not a multiple of 8 leaves the
    // remainder unread.
    virtual void Serialize(CByteArchive& ar);

private:
    std::vector<std::unique_ptr<CKromUnit>> m_units;
};
