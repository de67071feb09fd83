// String lookup in a loaded table. The table is a guarded block, so its size is known and every
// offset taken from the data is checked against it.
#include "engine/StringTable.h"

#include <cstring>

#include "engine/FatalError.h"
#include "engine/Heap.h"

namespace {

uint16_t Read16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

} // namespace

const char* TableString(const void* table, uint16_t k) {
    if (k == 0)
        return nullptr;
    const uint8_t* bytes = static_cast<const uint8_t*>(table);
    uint32_t size = GuardedSize(table);
    if (size < 2)
        FatalError("data file error");
    uint32_t count = Read16(bytes);
    if (2 + 2 * count > size)
        FatalError("data file error");
    uint32_t i = k - 1u;
    if (i >= count)
        FatalError("str:1 (%u)", i);
    uint32_t offset = Read16(bytes + 2 + 2 * i);
    if (offset >= size || !std::memchr(bytes + offset, 0, size - offset))
        FatalError("data file error");
    return reinterpret_cast<const char*>(bytes + offset);
}
