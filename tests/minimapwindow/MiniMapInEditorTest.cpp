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

    void withTheSettingsAClickMovesTheViewAndAFrameShowsIt() {
        CKromeditMiniView::s_pBeep = &CountBeep;
        g_beeps = 0;
        const QString path = WriteMapFile(TestFolder() + "/navigate.vv4", 128);
        std::unique_ptr<CKromeditApp> app = StartEditor(path);
        QVERIFY(app);
        CMainFrame& main = *app->GetMainWnd();
        CChildFrame* child = main.ActiveChild();
        QVERIFY(child);
        Choose(main, "&View", ID_VIEW_MINIMAP);
        CKromeditMiniView* mini = child->GetMiniFrame()->View();
        CKromeditView* view = child->GetActiveView();
        const auto centreCell = [&] {
            const QPoint map = view->ToMapPoint(view->ClientRect().center());
            return QPoint(map.x() / 32, map.y() / 32);
        };

        // Off, as by default: a click beeps, moves nothing, and no frame is drawn.
        QTest::mouseClick(mini, Qt::LeftButton, {}, QPoint(100, 90));
        Settle();
        QCOMPARE(g_beeps, 1);
        QCOMPARE(view->GetScrollPosition(), QPoint(0, 0));
        QVERIFY(mini->ViewFrame().isEmpty());

        EditorSettings settings = app->Settings();
        settings.m_bMiniMapMovesView = true;
        settings.m_bMiniMapShowsView = true;
        app->ApplySettings(settings);
        QTest::mouseClick(mini, Qt::LeftButton, {}, QPoint(100, 90));
        Settle();
        QCOMPARE(g_beeps, 1);
        QCOMPARE(centreCell(), QPoint(100, 90));
        // A drag takes the view along.
        QTest::mousePress(mini, Qt::LeftButton, {}, QPoint(60, 64));
        QTest::mouseMove(mini, QPoint(70, 64));
        QTest::mouseRelease(mini, Qt::LeftButton, {}, QPoint(70, 64));
        Settle();
        QCOMPARE(centreCell(), QPoint(70, 64));

        // The frame is the pane's visible cells, and follows a scroll.
        const Rect cells = view->VisibleCells();
        QTRY_COMPARE(mini->ViewFrame(),
                     QRect(cells.left, cells.top, cells.Width(), cells.Height()));
        view->OnScrollBy(QPoint(-320, -320));
        const Rect moved = view->VisibleCells();
        QVERIFY(moved.left != cells.left);
        QTRY_COMPARE(mini->ViewFrame(),
                     QRect(moved.left, moved.top, moved.Width(), moved.Height()));
        Settle();
        const QImage shown = mini->grab().toImage();
        const QRect frame = mini->ViewFrame();
        QCOMPARE(shown.pixel(frame.left(), frame.center().y()), CKromeditMiniView::kFrameInner);
        QCOMPARE(shown.pixel(frame.left() - 1, frame.center().y()), CKromeditMiniView::kFrameOuter);
        QCOMPARE(shown.pixel(frame.center().x(), frame.bottom()), CKromeditMiniView::kFrameInner);
        QVERIFY(shown.pixel(frame.center()) != CKromeditMiniView::kFrameInner);

        app->ApplySettings(EditorSettings{});
        QTRY_VERIFY(mini->ViewFrame().isEmpty());
    }
};

QTEST_MAIN(MiniMapInEditorTest)
#include "MiniMapInEditorTest.moc"
