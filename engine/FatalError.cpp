// The fatal-error path: release through the exit callbacks, say why on standard output, stop.
#include "engine/FatalError.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/ExitCallbacks.h"

namespace {

FatalExitHook s_exitHook = nullptr;

} // namespace

void FatalError(const char* format, ...) {
    RunExitCallbacks(1);
    std::fputs("\nERROR:\n\n", stdout);
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fputs("\n\n", stdout);
    std::fflush(stdout);
    if (s_exitHook)
        s_exitHook();
    std::exit(1);
}

void SetFatalExitHook(FatalExitHook hook) {
    s_exitHook = hook;
}
