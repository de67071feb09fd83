#pragma once
// The demo data set loaded once per test program, as the editor loads it at start-up.

// Changes to the build folder (whose data/ holds the demo archives), runs the start-up sequence
// and loads the unit sprites. Later calls do nothing.
void LoadDemoGameData();
// The build folder that holds data/.
const char* DemoDataFolder();
