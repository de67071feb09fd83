#pragma once
// The one QApplication of the shell benchmarks, on the offscreen platform unless one is chosen.
#include <QApplication>
#include <QString>

inline QApplication& BenchApplication() {
    static int argc = 1;
    static char name[] = "kromedit-bench-shell";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The offscreen platform says this at every window shown, thousands of lines that hide
        // the figures; everything else still reaches the terminal.
        static const QtMessageHandler next = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                if (text != QLatin1String("This plugin does not support propagateSizeHints()"))
                    next(type, context, text);
            });
        return new QApplication(argc, argv);
    }();
    return *app;
}
