#pragma once
// The unit type table (file number 1000) and the unit names (file number 1142).
#include <cstdint>

constexpr unsigned kUnitTypeCount = 103;

// The classes of unit type; types between and past them have no class.
constexpr bool IsLandUnitType(unsigned t) {
    return t <= 13;
}
// Types 14..25 occupy nothing, but removing one clears the ground bit.
constexpr bool IsUnmarkedGroundType(unsigned t) {
    return t >= 14 && t <= 25;
}
constexpr bool IsSeaUnitType(unsigned t) {
    return t >= 26 && t <= 39;
}
constexpr bool IsAirUnitType(unsigned t) {
    return t >= 40 && t <= 43;
}
constexpr bool IsBuildingType(unsigned t) {
    return t >= 58 && t <= 92;
}
// Shipyards and refineries: they stand on the shore.
constexpr bool IsCoastalBuildingType(unsigned t) {
    return t == 72 || t == 73 || t == 84 || t == 85;
}
constexpr bool IsOilRigType(unsigned t) {
    return t == 86 || t == 87;
}
// Sea and air units stand on even cells only.
constexpr bool IsEvenCellType(unsigned t) {
    return IsSeaUnitType(t) || IsAirUnitType(t);
}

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
