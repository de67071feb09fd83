#include "support/GameData.h"

#include <unistd.h>

#include "engine/DataArchive.h"
#include "engine/DataLocation.h"
#include "engine/Sprites.h"

const char* DemoDataFolder() {
    return KROMEDIT_BUILD_DIR;
}

void LoadDemoGameData() {
    static bool loaded = false;
    static uint32_t generation = 0;
    // A test of the same program that mounted its own archive since has closed the demo ones
    // and may have released the sprites: open the demo data again, as a fresh program would.
    if (loaded && generation == DataArchiveGeneration() && MarkerSprite())
        return;
    if (chdir(KROMEDIT_BUILD_DIR) != 0)
        return;
    if (!loaded) {
        StartupGameData();
    } else {
        CloseDataArchives(0);
        OpenDataArchives();
    }
    loaded = true;
    LoadUnitSprites();
    generation = DataArchiveGeneration();
}
