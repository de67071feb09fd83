// Opening a map to its first paint: what the main window shows at that paint is what its widgets
// paint in the state they are left in, and the map window has the title, caption, flags and
// state of a window made the plain way.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QtTest>

#include "ShellHarness.h"
#include "app/ChildFrame.h"
#include "app/KromeditApp.h"
#include "app/MainFrame.h"
#include "document/KromeditDoc.h"
#include "interface/CommandIds.h"
#include "minimap/MiniMapFrame.h"
#include "view/KromeditView.h"

namespace {

class ViewPaints : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<CKromeditView*>(watched))
            ++paints;
        return false;
    }
};

// Opens the map and returns at the first paint of a map view, as a user first sees it. A map
// open already only has its window brought up, which paints nothing new.
CChildFrame* OpenToFirstPaint(CKromeditApp& app, const QString& path) {
    if (app.DocManager().FindDocument(path)) {
        app.DocManager().OpenDocumentFile(path);
        Settle();
        return app.GetMainWnd()->ActiveChild();
    }
    ViewPaints counter;
    qApp->installEventFilter(&counter);
    CDocumentBase* doc = app.DocManager().OpenDocumentFile(path);
    for (int i = 0; doc && counter.paints == 0 && i < 1000; ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    qApp->removeEventFilter(&counter);
    return doc && counter.paints > 0 ? app.GetMainWnd()->ActiveChild() : nullptr;
}

// The pixels the window put on the screen, and those its widgets paint now.
QImage Shown(QWidget& window) {
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}
QImage Painted(QWidget& window) {
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The first row that differs, for the failure message.
QString FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.bytesPerLine())) != 0)
            return QStringLiteral("row %1").arg(y);
    return {};
}

} // namespace

class OpenMapTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QSettings().clear(); }

    void theFirstPaintShowsTheOpenedWindowWhole_data() {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<bool>("restoreFirst");
        QTest::newRow("one map") << QList<int>{64} << false;
        QTest::newRow("a second map over the first") << QList<int>{32, 128} << false;
        QTest::newRow("a second map beside a restored one") << QList<int>{128, 96} << true;
        QTest::newRow("the open map again") << QList<int>{64, 64} << false;
        QTest::newRow("three maps") << QList<int>{96, 32, 64} << false;
    }
    void theFirstPaintShowsTheOpenedWindowWhole() {
        QFETCH(QList<int>, sizes);
        QFETCH(bool, restoreFirst);
        auto app = StartEditor();
        QVERIFY(app);
        Settle();
        CMainFrame& main = *app->GetMainWnd();
        QStringList names;
        for (int i = 0; i < sizes.size(); ++i) {
            // The same size twice is the same file: opening it again shows its window.
            const QString name = QStringLiteral("open-%1.vv4").arg(sizes[i]);
            const QString path = WriteMapFile(TestFolder() + QLatin1Char('/') + name, sizes[i]);
            if (!names.contains(name))
                names << name;
            CChildFrame* child = OpenToFirstPaint(*app, path);
            QVERIFY(child);
            const QImage shown = Shown(main);
            const QString difference = FirstDifference(shown, Painted(main));
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("map %1: %2").arg(i).arg(difference)));
            // The window as the plain way leaves it: maximised and active, its title given,
            // the caption and the mini-map's tooltip naming it.
            QVERIFY(child->isMaximized());
            QCOMPARE(main.MdiArea()->activeSubWindow(), child);
            QCOMPARE(child->windowTitle(), name);
            QCOMPARE(main.windowTitle(), QStringLiteral("Kromhold Editor - [%1]").arg(name));
            QVERIFY(child->GetMiniFrame());
            QCOMPARE(child->GetMiniFrame()->findChild<CKromeditMiniView*>()->toolTip(), name);
            QVERIFY(main.ShowsMapMenu());
            if (restoreFirst && i == 0) {
                child->showNormal();
                Settle();
            }
        }
        Settle();
        const QString settled = FirstDifference(Shown(main), Painted(main));
        QVERIFY2(settled.isEmpty(), qPrintable(settled));
        // Every map window listed once, by its title.
        const QList<QMdiSubWindow*> windows = main.MdiArea()->subWindowList();
        QCOMPARE(windows.size(), names.size());
        for (QMdiSubWindow* w : windows)
            QVERIFY(names.contains(w->windowTitle()));
        // The flags a window added to the area in the plain way has.
        auto* plain = new QMdiSubWindow;
        main.MdiArea()->addSubWindow(plain);
        for (QMdiSubWindow* w : windows)
            QCOMPARE(w->windowFlags(), plain->windowFlags());
        main.MdiArea()->removeSubWindow(plain);
        delete plain;
    }

    // The menu bar told of its menus' swap at once lays them out as one told of each change.
    void theMenuSwapLaysOutTheBarAsEachChangeWould() {
        auto app = StartEditor();
        QVERIFY(app);
        CMainFrame& main = *app->GetMainWnd();
        QMenuBar* bar = main.menuBar();
        // The same menus in a bar of the same width, told of every change.
        QMenuBar plain;
        plain.addActions(bar->actions());
        plain.setFixedSize(bar->size());
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        auto compare = [&](const char* step) {
            Settle();
            for (QAction* a : bar->actions())
                QVERIFY2(bar->actionGeometry(a) == plain.actionGeometry(a),
                         qPrintable(QStringLiteral("%1: %2").arg(step, a->text())));
            // The main window's bar draws a line under it, a bar of its own does not.
            const QRect items(0, 0, bar->width(), bar->height() - 1);
            QCOMPARE(bar->grab(items).toImage().convertToFormat(QImage::Format_RGB32),
                     plain.grab(items).toImage().convertToFormat(QImage::Format_RGB32));
        };
        compare("no map");
        const QString path = WriteMapFile(TestFolder() + QStringLiteral("/menus.vv4"));
        for (int round = 0; round < 2; ++round) {
            CChildFrame* child = OpenToFirstPaint(*app, path);
            QVERIFY(child);
            // Restored, its buttons leave the bar's corners.
            child->showNormal();
            compare("a map");
            app->DocManager().CloseDocument(child->GetDocument());
            compare("closed");
        }
    }

    // A title given after the window is shown (Save As) shows at once.
    void aTitleGivenLaterShowsAtOnce() {
        auto app = StartEditor();
        QVERIFY(app);
        const QString path = WriteMapFile(TestFolder() + QStringLiteral("/first.vv4"));
        CChildFrame* child = OpenToFirstPaint(*app, path);
        QVERIFY(child);
        const QString renamed = TestFolder() + QStringLiteral("/renamed.vv4");
        ModalScript script;
        script.Then(ChooseFile(renamed));
        QVERIFY(app->DocManager().DoSave(child->GetDocument(), true));
        QVERIFY(script.Done());
        QCOMPARE(child->windowTitle(), QStringLiteral("renamed.vv4"));
        QCOMPARE(app->GetMainWnd()->windowTitle(),
                 QStringLiteral("Kromhold Editor - [renamed.vv4]"));
        QCOMPARE(child->GetMiniFrame()->findChild<CKromeditMiniView*>()->toolTip(),
                 QStringLiteral("renamed.vv4"));
    }
};

QTEST_MAIN(OpenMapTest)
#include "OpenMapTest.moc"
