#pragma once
// The unit type table (file number 1000) and the unit names (file number 1142).
#include <cstdint>

constexpr unsigned kUnitTypeCount = 103;

struct UnitSize {
    int16_t width;
    int16_t height;
};

// Reads the 22 arrays of file number 1000 front to back in one pass.
void LoadUnitTypeTable(void);
// Points each type's name into the string table of file number 1142.
void LoadUnitNames(void);

// For types 0..102; callers keep higher types away.
UnitSize UnitFootprint(unsigned type);
UnitSize UnitSelectionBox(unsigned type);
// Null when the type has no name.
const char* UnitName(unsigned type);
