#pragma once
// The tables of the types and check commands, as text or JSON.
#include <cstdio>
#include <vector>

class CKromeditDoc;
struct MapCheckReport;
struct MapFileFinding;

// Unit types 0 to 102: number, name, footprint, graphics, terrain and cells, menu identifier.
void WriteUnitTypes(FILE* out, bool json);
// doc is null when the file could not be read: the findings in its chunks say why.
void WriteCheckReport(FILE* out, const CKromeditDoc* doc,
                      const std::vector<MapFileFinding>& findings, const MapCheckReport& report,
                      bool json);
