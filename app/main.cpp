// kromedit: the map editor of Kromhold.
#include <QApplication>
#include <QStringList>

#include "app/KromeditApp.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // The whole text after the program's name is one path, spaces and all.
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words.append(QString::fromLocal8Bit(argv[i]));
    CKromeditApp app(words.join(QLatin1Char(' ')));
    if (!app.InitInstance())
        return 0;
    return QApplication::exec();
}
