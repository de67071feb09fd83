// kromedit: the map editor of Kromhold.
#include <QApplication>
#include <cstdio>

#include "app/KromeditApp.h"

int main(int argc, char** argv) {
    // Asked for help or the version from a terminal: answered there, before any window or
    // display is needed.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString commandLine = CKromeditApp::CommandLineOf(arguments);
    if (const std::optional<QString> answer = CKromeditApp::TerminalAnswer(commandLine)) {
        std::fputs(answer->toLocal8Bit().constData(), stdout);
        return 0;
    }
    QApplication qapp(argc, argv);
    CKromeditApp app(CKromeditApp::CommandLineOf(QApplication::arguments()));
    if (!app.InitInstance())
        return 0;
    return QApplication::exec();
}
