#pragma once
// The maps the figures at scale share: a square map of light grass with a lake in every 64 x 64
// block and a given number of units spread evenly over all of it, four in five of them on the
// ground and the rest in the air. The same recipe makes the small twins (128 x 128 with 1000
// units) and the large maps (1024 x 1024 with a million), so a ratio between the two shows how
// a step's cost grows with the map and its units alone.
#include <memory>
#include <string>

class CKromeditDoc;

// Needs the game data to be loaded. The units obey the placement rules and stand in drawing
// order, as if placed one by one with the editor; their facings come from the process-wide
// random generator.
std::unique_ptr<CKromeditDoc> MakeScaleMap(int size, int units);

// The same map saved once per process in the build folder; the path of the file.
const std::string& ScaleMapFile(int size, int units);
