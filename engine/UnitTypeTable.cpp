// The unit type table: 22 per-type arrays read straight from file number 1000, of which this
// program uses the footprints, the selection boxes and the name numbers.
#include "engine/UnitTypeTable.h"

#include "engine/DataArchive.h"
#include "engine/DataFiles.h"
#include "engine/FatalError.h"
#include "engine/Heap.h"
#include "engine/StringTable.h"

namespace {

uint8_t g_unitTable1[206];
uint8_t g_unitTable2[228];
uint8_t g_unitTable3[412];
uint8_t g_unitTable4[206];
uint8_t g_unitTable5[103];
uint8_t g_unitTable6[103];
uint8_t g_unitTable7[103];
uint8_t g_unitTable8[103];
uint8_t g_unitTable9[103];
uint8_t g_unitTable10[103];
uint8_t g_unitFootprints[412];     // 103 x (int16 width, int16 height), cells
uint8_t g_unitSelectionBoxes[412]; // 103 x (int16 width, int16 height), pixels
uint8_t g_unitTable13[58];
uint8_t g_unitTable14[103];
uint8_t g_unitTable15[103];
uint8_t g_unitTable16[103];
uint8_t g_unitTable17[103];
uint8_t g_unitTable18[103];
uint8_t g_unitTable19[103];
uint8_t g_unitTable20[103];
uint8_t g_unitTable21[103];
uint8_t g_unitNameNumbers[412]; // 103 x uint32, 1-based numbers in file number 1142

struct UnitArray {
    uint8_t* data;
    uint32_t size;
};

const UnitArray kUnitArrays[] = {
    {g_unitTable1, sizeof g_unitTable1},
    {g_unitTable2, sizeof g_unitTable2},
    {g_unitTable3, sizeof g_unitTable3},
    {g_unitTable4, sizeof g_unitTable4},
    {g_unitTable5, sizeof g_unitTable5},
    {g_unitTable6, sizeof g_unitTable6},
    {g_unitTable7, sizeof g_unitTable7},
    {g_unitTable8, sizeof g_unitTable8},
    {g_unitTable9, sizeof g_unitTable9},
    {g_unitTable10, sizeof g_unitTable10},
    {g_unitFootprints, sizeof g_unitFootprints},
    {g_unitSelectionBoxes, sizeof g_unitSelectionBoxes},
    {g_unitTable13, sizeof g_unitTable13},
    {g_unitTable14, sizeof g_unitTable14},
    {g_unitTable15, sizeof g_unitTable15},
    {g_unitTable16, sizeof g_unitTable16},
    {g_unitTable17, sizeof g_unitTable17},
    {g_unitTable18, sizeof g_unitTable18},
    {g_unitTable19, sizeof g_unitTable19},
    {g_unitTable20, sizeof g_unitTable20},
    {g_unitTable21, sizeof g_unitTable21},
    {g_unitNameNumbers, sizeof g_unitNameNumbers},
};

const char* g_unitNames[kUnitTypeCount];
void* g_unitNameTable = nullptr; // kept for the life of the process: the names point into it

UnitSize SizeAt(const uint8_t* table, unsigned type) {
    const uint8_t* p = table + 4 * type;
    return UnitSize{int16_t(p[0] | (p[1] << 8)), int16_t(p[2] | (p[3] << 8))};
}

} // namespace

void LoadUnitTypeTable(void) {
    uint32_t total = 0;
    for (const UnitArray& a : kUnitArrays)
        total += a.size;
    // Checked up front so that a short entry leaves no array half filled.
    if (DataEntrySize(kUnitTypeFile) < total)
        FatalError("data file error");
    for (const UnitArray& a : kUnitArrays)
        ReadDataEntry(a.data, a.size);
}

void LoadUnitNames(void) {
    void* table = LoadDataEntry(kUnitNameFile, nullptr);
    if (g_unitNameTable) // loaded once per process, but a test may start up again
        GuardedFree(g_unitNameTable);
    g_unitNameTable = table;
    for (int t = int(kUnitTypeCount) - 1; t >= 0; --t) {
        uint16_t number = uint16_t(g_unitNameNumbers[4 * t] | (g_unitNameNumbers[4 * t + 1] << 8));
        g_unitNames[t] = TableString(table, number);
    }
}

UnitSize UnitFootprint(unsigned type) {
    return SizeAt(g_unitFootprints, type);
}
UnitSize UnitSelectionBox(unsigned type) {
    return SizeAt(g_unitSelectionBoxes, type);
}
const char* UnitName(unsigned type) {
    return g_unitNames[type];
}
