// The editor's windows as users meet them beyond the menus' rules: what the toolbar tells a
// screen reader and does for it, and what a terminal gets for --help.
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "ShellHarness.h"
#include "app/ChildFrame.h"
#include "app/KromeditApp.h"
#include "app/MainFrame.h"
#include "interface/CommandIds.h"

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

// Runs a button's first accessible action, as a screen reader's "activate" does.
void Activate(QWidget* button) {
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(button);
    QVERIFY(access);
    QAccessibleActionInterface* actions = access->actionInterface();
    QVERIFY(actions);
    QVERIFY(!actions->actionNames().isEmpty());
    actions->doAction(actions->actionNames().first());
}

} // namespace

class EditorWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QSettings().clear(); }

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
