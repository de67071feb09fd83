#pragma once
// The program's icon at the sizes its windows ask for at every start, drawn by the build with
// PaintProgramIcon (the same bytes, none of its time at start).
#include <cstdint>

inline constexpr int kDrawnProgramIconSizes[] = {16, 24, 32, 48};

// size x size pixels as PaintProgramIcon gives them, or null for a size the build did not draw.
const uint8_t* DrawnProgramIcon(int size);
