#pragma once
// String tables loaded from the data archives: a count, 1-based offsets, zero-terminated strings.
#include <cstdint>

// The string numbered k (1-based) of a loaded table, or null for 0; beyond the count is the fatal
// error "str:1 (%u)" with the 0-based index.
const char* TableString(const void* table, uint16_t k);
