#pragma once
// The one QApplication of the shell benchmarks, on the offscreen platform unless one is chosen.
#include <QApplication>

inline QApplication& BenchApplication() {
    static int argc = 1;
    static char name[] = "kromedit-bench-shell";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}
