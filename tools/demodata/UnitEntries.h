#pragma once
// Units of the demo data: the unit type table (1000), the names (1142), the sprites and the marker.
#include "tools/demodata/DemoData.h"

namespace demodata {

// Palette indices 160..239: unit and building ramps, then the player colours 208..239.
void FillUnitColours(Palette6& palette);
// Adds file numbers 1000, 1142, every unit sprite and the marker sprite 1262.
void AddUnitEntries(EntryMap& entries);

} // namespace demodata
