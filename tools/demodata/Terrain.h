#pragma once
// Terrain graphics of the demo data: megatiles (1003), minitiles (1004), tile groups (1005).
#include "tools/demodata/DemoData.h"

namespace demodata {

// Palette indices 10..159 and 240..245 (water shimmer in the cycling ranges 38..47 and 48..55).
void FillTerrainColours(Palette6& palette);
// Adds file numbers 1003, 1004 and 1005.
void AddTerrainEntries(EntryMap& entries);

} // namespace demodata
