#pragma once
// The look of every unit sprite: one model per unit type and the camera it is seen with.
#include "tools/demodata/UnitModel.h"

namespace demodata {

struct UnitArt {
    Model model;
    double elevation = 38;
    double anchorZ = 0;
    double anchorY = 0;
    bool groundShadow = false;
    double scale = 1;
};

// pose 0 is the standing step the editor shows; pose 1 a second step stored after it.
UnitArt BuildUnitArt(unsigned type, int pose);

// The ground a building stands on, from x0 to x1 across and y0 (its front) to y1 along, in the
// look of its side.
void AddYard(Model& model, unsigned type, double x0, double x1, double y0, double y1);

} // namespace demodata
