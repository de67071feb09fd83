#include "bench/BenchEditor.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include "app/KromeditApp.h"
#include "app/MainFrame.h"
#include "bench/BenchGameData.h"
#include "bench/ShellBenchApp.h"

const QString& ProfileDir() {
    static QTemporaryDir dir;
    static const QString path = dir.path();
    return path;
}

CKromeditApp& Editor() {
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
