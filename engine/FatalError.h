#pragma once
// The one way out for an unrecoverable data error.
#include <cstdio>

// Runs the exit callbacks, writes "\nERROR:\n\n", the message and "\n\n" to standard output
// and ends the process with status 1.
[[noreturn]] void FatalError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The last step of FatalError, exit(1) by default. A fuzz harness installs a hook that jumps
// back to itself so that a fatal error counts as handled; a hook that returns still exits.
typedef void (*FatalExitHook)(void);
void SetFatalExitHook(FatalExitHook hook);
// The text of the fatal error being reported, for an exit hook that shows it elsewhere too; empty
// before the first.
const char* FatalErrorText(void);

// Where the message goes: standard output (null) as the editor has it; the command-line tool
// keeps its standard output for results.
void SetFatalErrorStream(FILE* stream);
