// The fatal-error path: release through the exit callbacks, say why on standard output, stop.
#include "engine/FatalError.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/ExitCallbacks.h"

namespace {

FatalExitHook s_exitHook = nullptr;
char s_text[1024];
FILE* s_stream = nullptr;

} // namespace

void FatalError(const char* format, ...) {
    RunExitCallbacks(1);
    FILE* out = s_stream ? s_stream : stdout;
    std::fputs("\nERROR:\n\n", out);
    va_list args, copy;
    va_start(args, format);
    va_copy(copy, args);
    std::vfprintf(out, format, args);
    // Kept for an exit hook that shows it elsewhere too; a longer text is cut there only.
    std::vsnprintf(s_text, sizeof s_text, format, copy);
    va_end(copy);
    va_end(args);
    std::fputs("\n\n", out);
    std::fflush(out);
    if (s_exitHook)
        s_exitHook();
    std::exit(1);
}

const char* FatalErrorText(void) {
    return s_text;
}

void SetFatalExitHook(FatalExitHook hook) {
    s_exitHook = hook;
}

void SetFatalErrorStream(FILE* stream) {
    s_stream = stream;
}
