#pragma once
// The editor of the shell benchmarks: one per process, without its About box, its profile kept
// apart from the user's.
#include <QString>

class CKromeditApp;

const QString& ProfileDir();
// The shell made and shown at 1280 x 800, the game data loaded by the benchmark.
CKromeditApp& Editor();
