// The editor's start-up as BM_StartToFirstPaint times it, in a process of its own: InitInstance
// with the map on the command line, the About box closed as soon as it shows, and the process
// ends when the map window's view has painted for the first time.
#include <QApplication>
#include <QTimer>
#include <unistd.h>

#include "app/KromeditApp.h"
#include "dialogs/AboutDlg.h"
#include "view/KromeditView.h"

namespace {

class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* about = qobject_cast<CAboutDlg*>(watched))
                QTimer::singleShot(0, about, &QDialog::reject);
        if (event->type() == QEvent::Paint && !m_bPainting &&
            qobject_cast<CKromeditView*>(watched)) {
            // The view paints, then the figure ends.
            m_bPainting = true;
            QCoreApplication::sendEvent(watched, event);
            std::fflush(stdout);
            _exit(0);
        }
        return false;
    }

private:
    bool m_bPainting = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    FirstPaint probe;
    qapp.installEventFilter(&probe);
    CKromeditApp app(CKromeditApp::CommandLineOf(QApplication::arguments()));
    if (!app.InitInstance())
        return 2;
    QApplication::exec();
    // The map window never painted.
    return 3;
}
