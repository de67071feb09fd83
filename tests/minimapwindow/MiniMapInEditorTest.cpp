// The mini-map in the real editor: made hidden with its map window, shown and hidden by View >
// Mini Map and its close box, following a stroke of the map view, gone with its map.
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QtTest>

#include "ShellHarness.h"
#include "app/ChildFrame.h"
#include "app/KromeditApp.h"
#include "app/MainFrame.h"
#include "document/KromeditDoc.h"
#include "interface/CommandIds.h"
#include "view/KromeditView.h"

namespace {

int g_beeps = 0;
void CountBeep() {
    ++g_beeps;
}

// View > Mini Map as the menu shows it when opened.
bool MiniMapChecked(CMainFrame& main) {
    QAction* item = OpenAndFind(TopMenu(main, "&View"), ID_VIEW_MINIMAP);
    return item && item->isEnabled() && item->isChecked();
}

void Choose(CMainFrame& main, const QString& menu, unsigned id) {
    QAction* item = OpenAndFind(TopMenu(main, menu), id);
    QVERIFY(item && item->isEnabled());
    item->trigger();
    Settle();
}

} // namespace

class MiniMapInEditorTest : public QObject {
    Q_OBJECT

private slots:
    void ToggledFollowsTheMapAndGoesWithIt() {
        CKromeditMiniView::s_pBeep = &CountBeep;
        const QString path = WriteMapFile(TestFolder() + "/mini.vv4", 32);
        std::unique_ptr<CKromeditApp> app = StartEditor(path);
        QVERIFY(app);
        CMainFrame& main = *app->GetMainWnd();
        Settle();
        CChildFrame* child = main.ActiveChild();
        QVERIFY(child);
        QPointer<CKromeditMiniFrameWnd> mini = child->GetMiniFrame();
        QVERIFY(mini);
        QVERIFY(!mini->isVisible());
        QVERIFY(!MiniMapChecked(main));
        QCOMPARE(mini->parentWidget(), &main);

        Choose(main, "&View", ID_VIEW_MINIMAP);
        QVERIFY(mini->isVisible());
        QVERIFY(MiniMapChecked(main));
        QCOMPARE(mini->size(), QSize(32, 32));

        // A click of the Water tool on cell (3, 2) of the map view.
        const QImage before = mini->View()->grab().toImage();
        Choose(main, "&Tools", ID_TOOL_WATER);
        CKromeditView* view = child->GetActiveView();
        QVERIFY(view);
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(3 * 32 + 16, 2 * 32 + 16));
        Settle();
        QVERIFY(child->GetDocument().IsModified());
        const QImage painted = mini->View()->grab().toImage();
        QVERIFY(painted.pixel(3, 2) != before.pixel(3, 2));

        g_beeps = 0;
        QTest::mouseClick(mini->View(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(g_beeps, 1);
        QCOMPARE(mini->View()->grab().toImage(), painted);

        // The close box hides it and clears the check; shown again, it is where it was.
        mini->move(mini->pos() + QPoint(150, 90));
        const QPoint place = mini->pos();
        mini->close();
        Settle();
        QVERIFY(mini);
        QVERIFY(!mini->isVisible());
        QVERIFY(!MiniMapChecked(main));
        Choose(main, "&View", ID_VIEW_MINIMAP);
        QVERIFY(mini->isVisible());
        QCOMPARE(mini->pos(), place);

        // Closing the map window (without saving) closes its mini-map.
        ModalScript dontSave;
        dontSave.Then(PressButton(QMessageBox::No));
        child->close();
        Settle();
        QVERIFY(dontSave.Done());
        QVERIFY(main.MdiArea()->subWindowList().isEmpty());
        QVERIFY(mini.isNull());
    }
};

QTEST_MAIN(MiniMapInEditorTest)
#include "MiniMapInEditorTest.moc"
