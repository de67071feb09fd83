#pragma once
// The program's icon, drawn at any size: a framed piece of map (grass, a lake, a dirt road,
// trees and rock) on the editor's cell grid, with the cursor frame on one cell and a banner.
#include <cstdint>
#include <vector>

// The sizes of the icon theme's fixed-size folders that the install fills.
inline constexpr int kProgramIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// size x size pixels, rows from the top, each red, green, blue, alpha (not premultiplied).
std::vector<uint8_t> PaintProgramIcon(int size);
