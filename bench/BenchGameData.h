#pragma once
// The demo data's start-up load, once per benchmark process, whichever benchmark gets there first.
#include <unistd.h>

#include "engine/DataLocation.h"
#include "engine/Sprites.h"

inline bool LoadBenchGameData() {
    static const bool loaded = [] {
        if (chdir(KROMEDIT_BUILD_DIR) != 0)
            return false;
        StartupGameData();
        LoadUnitSprites();
        return true;
    }();
    return loaded;
}
