#pragma once
// The tables of the types and check commands, as text or JSON.
#include <cstdio>

class CKromeditDoc;
struct MapCheckReport;

// Unit types 0 to 102: number, name, footprint, graphics, terrain and cells, menu identifier.
void WriteUnitTypes(FILE* out, bool json);
void WriteCheckReport(FILE* out, const CKromeditDoc& doc, const MapCheckReport& report, bool json);
