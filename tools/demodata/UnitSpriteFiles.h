#pragma once
// Which sprite file each unit type is drawn from, and how many of its frames the editor loads.
#include <cstdint>

namespace demodata {

// 0 for a type without a sprite.
uint16_t UnitSpriteFile(unsigned type);
inline unsigned LoadedFrames(unsigned type) {
    return type <= 57 ? 5 : 1;
}

} // namespace demodata
