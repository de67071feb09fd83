// The editor's start-up load from the demo data: the start-up sequence, the unit sprites and the
// tables and palette of one map document.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "document/KromeditDoc.h"
#include "engine/DataLocation.h"
#include "engine/Sprites.h"

namespace {

// The load runs once per process, so each iteration is a fresh child that loads and reports how
// long that took; the fork itself stays out of the figure.
double LoadInChild(int reportFd) {
    const auto start = std::chrono::steady_clock::now();
    StartupGameData();
    LoadUnitSprites();
    auto doc = std::make_unique<CKromeditDoc>();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(doc->m_colorTable);
    const double seconds = took.count();
    if (write(reportFd, &seconds, sizeof seconds) != sizeof seconds)
        _exit(2);
    _exit(0);
}

void BM_LoadGameData(benchmark::State& state) {
    if (chdir(KROMEDIT_BUILD_DIR) != 0) {
        state.SkipWithError("no build folder");
        return;
    }
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        // Nothing buffered may be written twice by a child that leaves through exit().
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0) {
            close(fds[0]);
            close(fds[1]);
            state.SkipWithError("no fork");
            break;
        }
        if (child == 0) {
            close(fds[0]);
            LoadInChild(fds[1]);
        }
        close(fds[1]);
        double seconds = 0;
        const bool reported = read(fds[0], &seconds, sizeof seconds) == sizeof seconds;
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!reported || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the load failed (is the demo data built?)");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

} // namespace

BENCHMARK(BM_LoadGameData)->UseManualTime()->Unit(benchmark::kMillisecond);
