#include "support/GameData.h"

#include <unistd.h>

#include "engine/DataLocation.h"
#include "engine/Sprites.h"

const char* DemoDataFolder() {
    return KROMEDIT_BUILD_DIR;
}

void LoadDemoGameData() {
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    if (chdir(KROMEDIT_BUILD_DIR) != 0)
        return;
    StartupGameData();
    LoadUnitSprites();
}
