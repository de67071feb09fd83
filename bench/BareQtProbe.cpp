// The peer of kromedit-start-probe: a bare Qt Widgets program with a main window, a menu bar and
// one child widget, started the same way, that ends at the child's first paint. The editor's
// start-up is read against it.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

namespace {

class Child : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::darkGreen);
        painter.end();
        std::fflush(stdout);
        _exit(0);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    for (const char* title : {"&File", "&Edit", "&View", "&Window", "&Help"})
        window.menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
    window.setCentralWidget(new Child);
    window.resize(1280, 800);
    window.show();
    QApplication::exec();
    // The child never painted.
    return 3;
}
