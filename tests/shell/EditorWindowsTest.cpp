// The editor's windows as users meet them beyond the menus' rules: the toolbar with and without
// a map, the caption, Window > Cascade and the window list, the cursor frame after a tool change
// and a scroll, what the toolbar tells a screen reader and does for it, and what a terminal gets
// for --help.
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <set>

#include "ShellHarness.h"
#include "app/ChildFrame.h"
#include "app/KromeditApp.h"
#include "app/MainFrame.h"
#include "document/KromeditDoc.h"
#include "engine/UnitTypeTable.h"
#include "interface/CommandIds.h"
#include "platform/Splitter.h"
#include "view/KromeditView.h"

namespace {

QToolButton* ToolbarButton(CKromeditApp& app, unsigned id) {
    CMainFrame* main = app.GetMainWnd();
    return qobject_cast<QToolButton*>(
        main->ToolBar()->widgetForAction(main->Commands().FindAction(id)));
}

std::vector<QToolButton*> ToolbarButtons(CKromeditApp& app) {
    std::vector<QToolButton*> buttons;
    QToolBar* bar = app.GetMainWnd()->ToolBar();
    for (QAction* action : bar->actions())
        if (action->isSeparator())
            continue;
        else if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
            buttons.push_back(button);
    return buttons;
}

CKromeditDoc* NewLargeMap(CKromeditApp& app) {
    ModalScript script;
    script.Then(PressKey(Qt::Key_Return));
    app.GetMainWnd()->Commands().Execute(ID_FILE_NEW);
    Settle();
    return app.GetMainWnd()->ActiveChild() ? &app.GetMainWnd()->ActiveChild()->GetDocument()
                                           : nullptr;
}

QList<QMdiSubWindow*> MapWindows(CKromeditApp& app) {
    return app.GetMainWnd()->MdiArea()->subWindowList(QMdiArea::StackingOrder);
}

// Runs a button's first accessible action, as a screen reader's "activate" does.
void Activate(QWidget* button) {
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(button);
    QVERIFY(access);
    QAccessibleActionInterface* actions = access->actionInterface();
    QVERIFY(actions);
    QVERIFY(!actions->actionNames().isEmpty());
    actions->doAction(actions->actionNames().first());
    // The button shows itself pressed a moment, then is clicked.
    auto* pressed = qobject_cast<QAbstractButton*>(button);
    QVERIFY(QTest::qWaitFor([pressed] { return !pressed->isDown(); }));
    Settle();
}

} // namespace

class EditorWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QSettings().clear(); }

    // With or without a map the bar holds every button; those with nothing to run are grey.
    void theToolbarKeepsItsButtonsWithNoMap() {
        auto app = StartEditor();
        Settle();
        auto shown = [&] {
            int n = 0;
            for (QToolButton* button : ToolbarButtons(*app))
                n += button->isVisible() ? 1 : 0;
            return n;
        };
        QCOMPARE(shown(), 22);
        struct {
            unsigned id;
            bool enabled;
        } noMap[] = {{ID_FILE_NEW, true},      {ID_FILE_OPEN, true},    {ID_FILE_SAVE, false},
                     {ID_EDIT_CUT, false},     {ID_FILE_PRINT, false},  {ID_APP_ABOUT, true},
                     {ID_CONTEXT_HELP, false}, {ID_SHADE_LIGHT, false}, {ID_TOOL_WATER, false}};
        for (const auto& c : noMap)
            QVERIFY2(ToolbarButton(*app, c.id)->isEnabled() == c.enabled,
                     qPrintable(QString::number(c.id)));
        // The no-map File menu still has no Save nor Print.
        QVERIFY(!OpenAndFind(TopMenu(*app->GetMainWnd(), "&File"), ID_FILE_SAVE));
        QVERIFY(!OpenAndFind(TopMenu(*app->GetMainWnd(), "&File"), ID_FILE_PRINT));

        QVERIFY(NewLargeMap(*app));
        Settle();
        QCOMPARE(shown(), 22);
        QVERIFY(ToolbarButton(*app, ID_FILE_SAVE)->isEnabled());
        QVERIFY(!ToolbarButton(*app, ID_FILE_PRINT)->isEnabled());
        QVERIFY(ToolbarButton(*app, ID_TOOL_WATER)->isEnabled());
        // The File menu of a map has them back, in their places.
        QMenu* file = TopMenu(*app->GetMainWnd(), "&File");
        QVERIFY(OpenAndFind(file, ID_FILE_SAVE));
        QStringList items;
        for (QAction* a : file->actions())
            if (!a->isSeparator() && a->data().toUInt() < ID_FILE_MRU_FIRST)
                items << a->text();
        QCOMPARE(items.mid(0, 9), (QStringList{"&New", "&Open...", "&Close", "&Save", "Save &As...",
                                               "&Export Picture...", "&Print...", "Print Pre&view",
                                               "P&rint Setup..."}));

        app->GetMainWnd()->Commands().Execute(ID_FILE_CLOSE);
        Settle();
        QVERIFY(!app->GetMainWnd()->ActiveChild());
        QCOMPARE(shown(), 22);
        QVERIFY(!ToolbarButton(*app, ID_FILE_SAVE)->isEnabled());
        QVERIFY(!OpenAndFind(TopMenu(*app->GetMainWnd(), "&File"), ID_FILE_SAVE));
    }

    void theCaptionNamesTheActiveMap() {
        auto app = StartEditor();
        CMainFrame& main = *app->GetMainWnd();
        QCOMPARE(main.windowTitle(), QString("Kromhold Editor"));
        QVERIFY(NewLargeMap(*app));
        QCOMPARE(main.windowTitle(), QString("Kromhold Editor - [kromed1]"));
        main.ActiveChild()->showNormal();
        Settle();
        QCOMPARE(main.windowTitle(), QString("Kromhold Editor - kromed1"));
        main.ActiveChild()->showMaximized();
        Settle();
        QCOMPARE(main.windowTitle(), QString("Kromhold Editor - [kromed1]"));
        QVERIFY(NewLargeMap(*app));
        QCOMPARE(main.windowTitle(), QString("Kromhold Editor - [kromed2]"));
        main.Commands().Execute(ID_WINDOW_TILE);
        Settle();
        QCOMPARE(main.windowTitle(), QString("Kromhold Editor - kromed2"));
        main.Commands().Execute(ID_WINDOW_CASCADE);
        Settle();
        QCOMPARE(main.windowTitle(), QString("Kromhold Editor - kromed2"));
        // Another window made active by the window list.
        main.MdiArea()->setActiveSubWindow(MapWindows(*app).front());
        Settle();
        QCOMPARE(main.windowTitle(), QString("Kromhold Editor - kromed1"));
        main.Commands().Execute(ID_FILE_CLOSE);
        main.Commands().Execute(ID_FILE_CLOSE);
        Settle();
        QCOMPARE(main.windowTitle(), QString("Kromhold Editor"));
    }

    void cascadeLeavesEveryMapWindowOfAUsefulSize_data() {
        QTest::addColumn<int>("maps");
        QTest::newRow("two maps") << 2;
        QTest::newRow("four maps") << 4;
    }
    void cascadeLeavesEveryMapWindowOfAUsefulSize() {
        QFETCH(int, maps);
        auto app = StartEditor();
        CMainFrame& main = *app->GetMainWnd();
        for (int i = 0; i < maps; ++i)
            QVERIFY(NewLargeMap(*app));
        CChildFrame* active = main.ActiveChild();
        main.Commands().Execute(ID_WINDOW_CASCADE);
        Settle();
        const QRect area = main.MdiArea()->viewport()->rect();
        const QList<QMdiSubWindow*> windows = MapWindows(*app);
        QCOMPARE(windows.size(), maps);
        // The active map stays active, in front.
        QCOMPARE(main.ActiveChild(), active);
        QCOMPARE(windows.back(), active);
        QSet<int> tops;
        for (QMdiSubWindow* w : windows) {
            const QRect r = w->geometry();
            QVERIFY(!w->isMaximized());
            QVERIFY2(
                area.contains(r),
                qPrintable(
                    QString("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
            QVERIFY(r.width() >= area.width() / 2 && r.height() >= area.height() / 2);
            // Each window shows its map, not a title bar alone.
            auto* view = static_cast<CChildFrame*>(w)->GetActiveView();
            QVERIFY(view->width() >= 200 && view->height() >= 150);
            QVERIFY(r.intersects(windows.front()->geometry()));
            tops.insert(r.top());
        }
        // A staircase: every title bar shows below the one behind it.
        QCOMPARE(int(tops.size()), maps);
    }

    void theWindowListPromptsActivateThisWindow() {
        auto app = StartEditor();
        QVERIFY(NewLargeMap(*app));
        QVERIFY(NewLargeMap(*app));
        CMainFrame& main = *app->GetMainWnd();
        QMenu* window = TopMenu(main, "&Window");
        window->popup(QPoint(0, 0));
        QStringList prompts;
        QAction* first = nullptr;
        for (QAction* a : window->actions())
            if (a->text().startsWith("&1 ") || a->text().startsWith("&2 ")) {
                prompts << a->statusTip();
                if (!first)
                    first = a;
            }
        window->hide();
        QCOMPARE(prompts, (QStringList{"Activate this window", "Activate this window"}));
        first->showStatusText(&main);
        QCOMPARE(main.StatusPane(0)->text(), QString("Activate this window"));
    }

    // The frame around the cell under the pointer takes the tool's shape at once, and after
    // a scroll by the keys is again under the pointer.
    void theCursorFrameFollowsAToolChangeAndAScroll() {
        auto app = StartEditor();
        QVERIFY(NewLargeMap(*app));
        CMainFrame& main = *app->GetMainWnd();
        CKromeditView* view = main.ActiveChild()->GetActiveView();
        QTest::mouseMove(view, QPoint(50, 50));
        QCOMPARE(view->GetCursorRect(), Rect(32, 32, 64, 64));

        // A Townhall is four cells square.
        main.Commands().Execute(ID_UNIT_FIRST + 74);
        QCOMPARE(view->GetCursorPosition(), QPoint(32, 32));
        QCOMPARE(view->GetCursorRect(), Rect(32, 32, 160, 160));
        // A sea unit takes the even cell nearest the pointer.
        main.Commands().Execute(ID_UNIT_FIRST + 30);
        QCOMPARE(view->GetCursorPosition(), QPoint(64, 64));
        QCOMPARE(main.StatusPane(1)->text().left(4), QString("2, 2"));
        main.Commands().Execute(ID_TOOL_WATER);
        QCOMPARE(view->GetCursorRect(), Rect(32, 32, 64, 64));

        // Two lines right and one down by the keys: the pointer is over other cells now.
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Down);
        Settle();
        const QPoint scroll = view->GetScrollPosition();
        QVERIFY(scroll.x() > 0 && scroll.y() > 0);
        const QPoint map = view->ToMapPoint(QPoint(50, 50));
        QCOMPARE(view->GetCursorPosition(), QPoint(map.x() / 32 * 32, map.y() / 32 * 32));
        QCOMPARE(main.StatusPane(1)->text().left(4),
                 QString("%1, %2").arg(map.x() / 32).arg(map.y() / 32));
        QVERIFY(!main.ActiveChild()->GetDocument().IsModified());
    }

    // The pointer's pane widens while it names a unit, to one width for every unit: the panes
    // stay put as the pointer goes from unit to unit, and each text fits.
    void thePointersPaneKeepsItsWidthFromUnitToUnit() {
        auto app = StartEditor();
        QVERIFY(NewLargeMap(*app));
        CMainFrame& main = *app->GetMainWnd();
        QLabel& pane = *main.StatusPane(1);
        std::set<int> widths;
        for (const unsigned type : {2u, 92u, 74u, 41u, 30u}) {
            const std::string text =
                "12, 40  " + std::string(UnitName(type)) + (type == 92 ? "" : " (Player 8)");
            main.SetStatusPaneText(1, text);
            Settle();
            QCOMPARE(pane.text().toStdString(), text);
            QVERIFY(pane.width() >= pane.fontMetrics().horizontalAdvance(pane.text()));
            widths.insert(pane.width());
        }
        QCOMPARE(widths.size(), size_t(1));
        QVERIFY(*widths.begin() > 50);
        main.SetStatusPaneText(1, "7, 40");
        QCOMPARE(pane.width(), 50);
    }

    // A new text in the pointer's pane draws that pane alone, not the prompts beside it, at the
    // height the status bar gave it; a new font sizes the pane again.
    void thePointersPaneRedrawsAloneAndFollowsTheFont() {
        auto app = StartEditor();
        QVERIFY(NewLargeMap(*app));
        CMainFrame& main = *app->GetMainWnd();
        QLabel& prompts = *main.StatusPane(0);
        QLabel& pane = *main.StatusPane(1);
        Settle();
        const int height = pane.height(), barHeight = main.statusBar()->height();
        QCOMPARE(height, prompts.height());
        struct Paints : QObject {
            int count = 0;
            bool eventFilter(QObject*, QEvent* event) override {
                count += event->type() == QEvent::Paint;
                return false;
            }
        } paints;
        main.SetStatusPaneText(1, "1, 2");
        Settle();
        prompts.installEventFilter(&paints);
        for (const char* text : {"3, 4", "10, 4", "10, 120", "1023, 1023"}) {
            main.SetStatusPaneText(1, text);
            Settle();
            QCOMPARE(pane.text(), QString(text));
        }
        QCOMPARE(paints.count, 0);
        QCOMPARE(pane.height(), height);
        QCOMPARE(main.statusBar()->height(), barHeight);
        // What the window shows is what drawing the status bar afresh gives.
        QStatusBar& bar = *main.statusBar();
        const QPoint at = bar.mapTo(&main, QPoint(0, 0));
        const QImage shown =
            main.screen()
                ->grabWindow(main.winId(), at.x(), at.y(), bar.width(), bar.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, bar.grab().toImage().convertToFormat(QImage::Format_RGB32));

        QFont bigger = main.font();
        bigger.setPointSize(bigger.pointSize() * 2);
        main.setFont(bigger);
        Settle();
        QVERIFY(prompts.height() > height);
        main.SetStatusPaneText(1, "5, 6");
        Settle();
        QCOMPARE(pane.height(), prompts.height());
        prompts.removeEventFilter(&paints);
    }

    void toolbarButtonsAreNamedAndChooseToolsForAScreenReader() {
        auto app = StartEditor();
        QVERIFY(NewLargeMap(*app));
        Settle();
        // Every button is named by its tooltip, Context Help too, which has no text.
        const std::vector<QToolButton*> buttons = ToolbarButtons(*app);
        QCOMPARE(buttons.size(), size_t(22));
        for (QToolButton* button : buttons) {
            QAccessibleInterface* access = QAccessible::queryAccessibleInterface(button);
            QVERIFY(access);
            QVERIFY(!button->toolTip().isEmpty());
            QCOMPARE(access->text(QAccessible::Name), button->toolTip());
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(ToolbarButton(*app, ID_CONTEXT_HELP))
                     ->text(QAccessible::Name),
                 QString("Help"));

        // A tool's button is a checkable one; its action runs the command as a click does,
        // and the state that the rules then give stays.
        CChildFrame* frame = app->GetMainWnd()->ActiveChild();
        QToolButton* grass = ToolbarButton(*app, ID_TOOL_GRASS);
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(grass);
        QCOMPARE(access->role(), QAccessible::CheckBox);
        QVERIFY(access->state().checkable);
        QVERIFY(!access->state().checked);
        Activate(grass);
        Settle();
        QCOMPARE(frame->m_nCurTool, ID_TOOL_GRASS);
        QVERIFY(access->state().checked);
        QVERIFY(!ToolbarButton(*app, ID_TOOL_WATER)->isChecked());
        // Grass offers a pattern now, so Filler can be chosen the same way.
        Activate(ToolbarButton(*app, ID_PATTERN_FILLER));
        Settle();
        QCOMPARE(frame->m_nPattern, ID_PATTERN_FILLER);
        // Activated again, the current tool stays current and checked, as with a click.
        Activate(grass);
        Settle();
        QCOMPARE(frame->m_nCurTool, ID_TOOL_GRASS);
        QVERIFY(grass->isChecked());
        QVERIFY(access->state().checked);

        // A command that opens a dialog runs after the screen reader's call has returned.
        {
            ModalScript script;
            script.Then(PressKey(Qt::Key_Return));
            QAccessibleInterface* about =
                QAccessible::queryAccessibleInterface(ToolbarButton(*app, ID_APP_ABOUT));
            about->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QVERIFY(!QApplication::activeModalWidget());
            QVERIFY(QTest::qWaitFor([&] { return script.Done(); }));
            QCOMPARE(script.Seen(), QStringList{"About Kromhold Editor"});
        }

        // A disabled button offers nothing to run and does nothing.
        QToolButton* wall = ToolbarButton(*app, ID_TOOL_HUMAN_WALL);
        QAccessibleInterface* wallAccess = QAccessible::queryAccessibleInterface(wall);
        QVERIFY(wallAccess->state().disabled);
        QVERIFY(!wallAccess->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::toggleAction()));
        wallAccess->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        Settle();
        QCOMPARE(frame->m_nCurTool, ID_TOOL_GRASS);
    }

    void helpAndVersionAnswerInTheTerminal_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("fileOfThatName");
        QTest::addColumn<QString>("answerStart"); // empty: no answer, the line is a map's path
        QTest::newRow("--help") << "--help" << false << "usage: kromedit [MAP]";
        QTest::newRow("-h") << "-h" << false << "usage: kromedit [MAP]";
        QTest::newRow("--version") << "--version" << false << "kromedit 0.5\n";
        QTest::newRow("a map named --help") << "--help" << true << QString();
        QTest::newRow("more than the word") << "--help me.vv4" << false << QString();
        QTest::newRow("a map") << "map.vv4" << false << QString();
        QTest::newRow("nothing") << "" << false << QString();
    }
    void helpAndVersionAnswerInTheTerminal() {
        QFETCH(QString, line);
        QFETCH(bool, fileOfThatName);
        QFETCH(QString, answerStart);
        QTemporaryDir folder;
        const QString before = QDir::currentPath();
        QDir::setCurrent(folder.path());
        if (fileOfThatName) {
            QFile file(line);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const std::optional<QString> answer = CKromeditApp::TerminalAnswer(line);
        QDir::setCurrent(before);
        QCOMPARE(answer.has_value(), !answerStart.isEmpty());
        if (answer)
            QVERIFY2(answer->startsWith(answerStart), qPrintable(*answer));
    }

    // The program itself: answered on standard output, status 0, with no platform to show a
    // window on.
    void helpNeedsNoDisplay() {
        for (const QString word : {"--help", "--version", "-h"}) {
            QProcess program;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "bogus");
            env.remove("DISPLAY");
            program.setProcessEnvironment(env);
            program.start(QStringLiteral(KROMEDIT_BUILD_DIR "/kromedit"), {word});
            QVERIFY(program.waitForFinished(10000));
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), 0);
            const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
            QVERIFY2(out.startsWith(word == "--version" ? "kromedit 0.5" : "usage: kromedit"),
                     qPrintable(out));
            QCOMPARE(program.readAllStandardError(), QByteArray());
        }
    }
};

QTEST_MAIN(EditorWindowsTest)
#include "EditorWindowsTest.moc"
