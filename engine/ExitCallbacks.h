#pragma once
// The table of release functions that a fatal error runs before the process ends.
#include <cstdint>

typedef void (*ExitCallback)(int32_t arg);

// 1 if stored; 0 if f is in the table already or all 16 slots are taken.
uint16_t AddExitCallback(ExitCallback f);
// Runs the callbacks from slot 15 down to slot 0, each at most once, then drops the table.
void RunExitCallbacks(int32_t arg);

// For tests and the fuzz harness only: drops the table unrun and restores the run cursor.
void ResetExitCallbacksForTests(void);
