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

} // namespace demodata
