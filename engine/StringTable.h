#pragma once
// String tables loaded from the data archives: a count, 1-based offsets, zero-terminated strings.
#include <cstdint>

// The string numbered k (1-based) of a loaded table, or null for 0; beyond the count is the fatal
// error "str:1 (%u)" with the 0-based index. The table is a guarded block (from LoadDataEntry):
// a count, offset or string that does not fit inside it is "data file error".
const char* TableString(const void* table, uint16_t k);
