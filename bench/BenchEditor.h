#pragma once
// The editor of the shell benchmarks: one per process, without its About box, its profile kept
// apart from the user's.
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "app/KromeditApp.h"
#include "app/MainFrame.h"
#include "bench/BenchGameData.h"
#include "bench/ShellBenchApp.h"

inline const QString& ProfileDir() {
    static QTemporaryDir dir;
    static const QString path = dir.path();
    return path;
}

// The shell made and shown at 1280 x 800, the game data loaded by the benchmark.
inline CKromeditApp& Editor() {
    static CKromeditApp* app = [] {
        BenchApplication();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ProfileDir());
        LoadBenchGameData();
        auto* editor = new CKromeditApp();
        editor->CreateShell();
        editor->GetMainWnd()->resize(1280, 800);
        editor->GetMainWnd()->show();
        QCoreApplication::processEvents();
        return editor;
    }();
    return *app;
}
