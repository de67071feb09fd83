// The exit-callback table: made on first use, run once from the top slot down.
#include "engine/ExitCallbacks.h"

#include <cstdlib>

#include "engine/FatalError.h"

namespace {

constexpr int kSlots = 16;

ExitCallback* s_table = nullptr;
// Counts down only: a fatal error raised inside a callback carries on with the lower slots.
int16_t s_cursor = kSlots - 1;

} // namespace

uint16_t AddExitCallback(ExitCallback f) {
    if (!s_table) {
        s_table = static_cast<ExitCallback*>(std::calloc(kSlots, sizeof(ExitCallback)));
        if (!s_table)
            FatalError("out of memory");
    }
    int empty = -1;
    for (int i = 0; i < kSlots; ++i) {
        if (s_table[i] == f)
            return 0;
        if (!s_table[i] && empty < 0)
            empty = i;
    }
    if (empty < 0)
        return 0;
    s_table[empty] = f;
    return 1;
}

void RunExitCallbacks(int32_t arg) {
    if (!s_table)
        return;
    while (s_cursor != -1) {
        ExitCallback f = s_table[s_cursor];
        s_table[s_cursor] = nullptr;
        --s_cursor;
        if (f)
            f(arg);
        if (!s_table) // a nested run inside f has finished the job
            return;
    }
    std::free(s_table);
    s_table = nullptr;
}

void ResetExitCallbacksForTests(void) {
    std::free(s_table);
    s_table = nullptr;
    s_cursor = kSlots - 1;
}
