// kromedit: the map editor of Kromhold.
#include <QApplication>

#include "app/KromeditApp.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    CKromeditApp app(CKromeditApp::CommandLineOf(QApplication::arguments()));
    if (!app.InitInstance())
        return 0;
    return QApplication::exec();
}
