// The editor as a user meets it: start-up, the menus and their update rules read back from the
// real actions and toolbar buttons, the file commands with their prompts, recent files and drops.
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include "ShellHarness.h"
#include "app/ChildFrame.h"
#include "app/KromeditApp.h"
#include "app/MainFrame.h"
#include "dialogs/AboutDlg.h"
#include "document/KromeditDoc.h"
#include "document/UnitRecord.h"
#include "engine/FatalError.h"
#include "engine/FileLayer.h"
#include "engine/Sprites.h"
#include "engine/UnitTypeTable.h"
#include "interface/CommandIds.h"
#include "platform/DocManager.h"
#include "platform/MessageBox.h"
#include "platform/RecentFileList.h"

namespace {

// Hidden actions are skipped, so the result is the bar as a user reads it from left to right. The
// tests compare the whole list with kMenu128 or kMenu129, so a menu that is missing, added or out
// of order fails them.
QStringList MenuTitles(CMainFrame& frame) {
    QStringList titles;
    for (QAction* a : frame.menuBar()->actions())
        if (a->isVisible())
            titles.append(a->text());
    return titles;
}

// The bar's titles while no map window is active, and below them the titles once one is. The order
// matters because the lists are compared as a whole.
const QStringList kMenu128 = {"&File", "&View", "&Help"};
const QStringList kMenu129 = {"&File", "&Edit", "&View", "&Tools", "&Owner", "&Window", "&Help"};

CChildFrame* Active(CKromeditApp& app) {
    return app.GetMainWnd()->ActiveChild();
}

// A closed window may still wait for its deferred deletion, and Settle carries that out before the
// windows are counted. Without it a map closed a moment ago could still be in the list.
int MapWindows(CKromeditApp& app) {
    Settle();
    return int(app.GetMainWnd()->MdiArea()->subWindowList().size());
}

// The key goes to the widget that has the focus, as a real key press would, and to the main window
// when nothing has it. The QVERIFY below leaves only this helper when it fails: the test is marked
// as failed, but its caller runs on with no key sent.
void Key(CKromeditApp& app, int key, Qt::KeyboardModifiers modifiers = {}) {
    // After a dialog the main window takes the activation back a moment later.
    app.GetMainWnd()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(app.GetMainWnd()));
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = app.GetMainWnd();
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

// Goes from the command's id to its action, and from there to the button the toolbar made for that
// action. An action that is not on the toolbar has no button and gives null, and the callers use
// the result unchecked, so pass only ids that have a button.
QToolButton* ToolbarButton(CKromeditApp& app, unsigned id) {
    CMainFrame* main = app.GetMainWnd();
    return qobject_cast<QToolButton*>(
        main->ToolBar()->widgetForAction(main->Commands().FindAction(id)));
}

// File > New through its shortcut (or the toolbar's button), the New Map dialog answered by the
// script.
CKromeditDoc* NewMapByKeys(CKromeditApp& app, ModalScript::Answer answer, bool shortcut = true) {
    // The script has to exist before the key or click is sent. The dialog runs its own event loop
    // inside that call, and only the script's timer, firing in that loop, can answer it and let
    // the call return.
    ModalScript script;
    script.Then(std::move(answer));
    // A new map is recognised by the document list growing. When the dialog is cancelled the size
    // stays the same and the function returns null, even if other maps are open; otherwise the
    // newest document is the one at the back.
    const size_t before = app.DocManager().Documents().size();
    if (shortcut)
        Key(app, Qt::Key_N, Qt::ControlModifier);
    else
        QTest::mouseClick(ToolbarButton(app, ID_FILE_NEW), Qt::LeftButton);
    Settle();
    const auto docs = app.DocManager().Documents();
    return docs.size() > before ? static_cast<CKromeditDoc*>(docs.back()) : nullptr;
}

// Return accepts the dialog as it opens, which gives the 128 x 128 map of the "Large at once" row
// in newMapAsksForTheSize. It goes through the toolbar button, so it also works without the
// keyboard focus being anywhere special.
CKromeditDoc* NewLargeMap(CKromeditApp& app) {
    return NewMapByKeys(app, PressKey(Qt::Key_Return), false);
}

// What the update rules gave the item of id in the menu titled `menu`, as the user sees it.
struct Item {
    // False means that no item with the id was met in the menu; the other members then keep their
    // defaults and say nothing about the command.
    bool found = false;
    bool enabled = false;
    bool checked = false;
    QString text;
};

// OpenAndFind pops the menu up, which runs the update rules, so the state read here is fresh and
// not left over from an earlier command. A menu that is not shown, or an id not in it, gives an
// Item with found false.
Item ReadItem(CKromeditApp& app, const QString& menu, unsigned id) {
    QAction* a = OpenAndFind(TopMenu(*app.GetMainWnd(), menu), id);
    if (!a)
        return {};
    return {true, a->isEnabled(), a->isCheckable() && a->isChecked(), a->text()};
}

// A command that opens a dialog does not return from trigger() until the dialog is closed, so the
// caller must have its ModalScript ready first. Settle then lets deferred deletions and idle
// updates finish, and callers can check the outcome at once.
void Trigger(CKromeditApp& app, const QString& menu, unsigned id) {
    QAction* a = OpenAndFind(TopMenu(*app.GetMainWnd(), menu), id);
    QVERIFY(a);
    a->trigger();
    Settle();
}

// A file that cannot be opened reads as an empty array, the same as a file with no content.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Closes whatever window it is given: an answer for windows that should not come at all.
ModalScript::Answer Dismiss() {
    // Message boxes and file dialogs are both QDialogs, so reject() ends either of them. Queue
    // this answer even where no window is expected: with an empty queue ModalScript neither
    // records nor closes a window, and the test would hang in it instead of failing on Seen().
    return [](QWidget& w) {
        if (auto* dialog = qobject_cast<QDialog*>(&w))
            dialog->reject();
    };
}

// The File menu's recent-file items a user sees, with their state.
QList<QAction*> ShownRecentFiles(CKromeditApp& app) {
    // The placeholder of an empty list carries an id of the same range, so it is returned too. The
    // actions belong to the menu; read them before a command is run that may change the list.
    QMenu* file = TopMenu(*app.GetMainWnd(), "&File");
    file->popup(QPoint(0, 0));
    QList<QAction*> shown;
    for (QAction* a : file->actions())
        if (a->isVisible() && a->data().toUInt() >= ID_FILE_MRU_FIRST &&
            a->data().toUInt() <= ID_FILE_MRU_LAST)
            shown.append(a);
    file->hide();
    return shown;
}

// All a command could change: the windows, the active map and its window's editing state.
struct EditorState {
    // The defaulted comparison below takes in each member, so a field added here is compared
    // without further work, but it must be filled in by StateOf to be of use.
    int windows = 0, documents = 0;
    bool toolbar = false, statusBar = false;
    QString title;
    std::vector<uint16_t> tiles, squares;
    std::vector<uint8_t> sides;
    int units = 0;
    bool modified = false;
    // The child window's tool, shade, pattern, owner, oil view, animation timer, mini-map switch
    // and window state, in the order StateOf puts them in. Only equality matters, so they share
    // one plain list.
    std::vector<unsigned> editing;
    bool operator==(const EditorState&) const = default;
};

// Takes a copy of the editor's state to compare with a later one. It settles first so that pending
// idle updates and deletions do not show up as a change made by the command under test. With no
// active map window the map's members stay at their defaults, and only the window's own state is
// compared.
EditorState StateOf(CKromeditApp& app) {
    Settle();
    EditorState s;
    CMainFrame& main = *app.GetMainWnd();
    s.windows = int(main.MdiArea()->subWindowList().size());
    s.documents = int(app.DocManager().Documents().size());
    s.toolbar = main.ToolBar()->isVisible();
    s.statusBar = main.StatusBar()->isVisible();
    s.title = main.windowTitle();
    if (CChildFrame* child = main.ActiveChild()) {
        const CKromeditDoc& doc = child->GetDocument();
        // The tables are copied cell by cell. Keeping the pointers would compare the document with
        // itself and never see an edit.
        s.tiles.assign(doc.m_pTiles.get(), doc.m_pTiles.get() + doc.CellCount());
        s.squares.assign(doc.m_pSquares.get(), doc.m_pSquares.get() + doc.CellCount());
        s.sides.assign(doc.m_sides, doc.m_sides + 16);
        s.units = doc.m_units.GetSize();
        s.modified = doc.IsModified();
        s.editing = {child->m_nCurTool, child->m_nShade,
                     child->m_nPattern, child->m_nOwner,
                     child->m_bOilView, child->m_nAnimTimer,
                     child->m_bMiniMap, unsigned(child->windowState())};
    }
    return s;
}

// Every item of the menu tree that its update rule disables, as the opened menus show them.
QList<QAction*> DisabledItems(QMenu* menu) {
    // Walks the submenus too and skips separators, hidden items and items with the id 0, which
    // stand for no command. The state is read while the menu is open, because opening it is what
    // runs the update rules.
    QList<QAction*> found;
    menu->popup(QPoint(0, 0));
    for (QAction* a : menu->actions()) {
        if (a->menu())
            found += DisabledItems(a->menu());
        else if (!a->isSeparator() && a->isVisible() && !a->isEnabled() && a->data().toUInt())
            found.append(a);
    }
    menu->hide();
    return found;
}

} // namespace

// Most tests start an editor of their own with StartEditor and drive it through its menus, keys
// and toolbar. Modal windows are answered by a ModalScript made before the step that opens them.
// Checks inside an answer leave only that answer when they fail, so values are often stored there
// and compared after the window has closed.
class ShellTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and before each row of its data. Otherwise the
    // recent files one test leaves in the profile would show up in the menus of the next.
    void init() {
        // Every test starts from an empty profile.
        QSettings().clear();
    }

    void startupShowsAboutInFrontOfAnEmptyMainWindow() {
        // These are filled in while About is open and compared once StartEditor has returned,
        // since the state behind the box can only be seen from inside the answer.
        bool aboutOverMain = false;
        QStringList menus;
        // Starts at -1 because 0 is the expected count: an answer that never ran must not look
        // like an empty main window.
        int windows = -1;
        ModalScript script;
        script.Then([&](QWidget& w) {
            auto* about = qobject_cast<CAboutDlg*>(&w);
            QVERIFY(about);
            auto* main = qobject_cast<QMainWindow*>(about->parentWidget());
            aboutOverMain = main && main->isVisible();
            if (auto* frame = qobject_cast<CMainFrame*>(main)) {
                menus = MenuTitles(*frame);
                windows = int(frame->MdiArea()->subWindowList().size());
            }
            // Comes last in the answer, because it closes About and lets the start-up go on.
            QTest::keyClick(&w, Qt::Key_Return);
        });
        // With a script passed in, StartEditor queues no answer of its own for About, so this
        // script has to close it.
        auto app = StartEditor(QString(), &script);
        QVERIFY(app);
        QVERIFY(script.Done());
        QVERIFY(aboutOverMain);
        QCOMPARE(menus, kMenu128);
        QCOMPARE(windows, 0);
        QCOMPARE(app->GetMainWnd()->StatusPane(0)->text(), QStringLiteral("For Help, press F1"));
        QCOMPARE(app->GetMainWnd()->StatusPane(1)->text(), QString());
        QCOMPARE(app->GetMainWnd()->StatusPane(1)->width(), 50);
    }

    void startupOpensTheCommandLineMapBehindAbout() {
        // The whole command line is one path, spaces and all.
        const QString path = WriteMapFile(TestFolder() + "/my map.vv4");
        // The program's name is left out and the remaining arguments are joined with a space:
        // "<folder>/my" and "map.vv4" become "<folder>/my map.vv4". An unquoted path with a space
        // in it thus still opens.
        QCOMPARE(CKromeditApp::CommandLineOf(
                     {QStringLiteral("kromedit"), TestFolder() + "/my", QStringLiteral("map.vv4")}),
                 path);
        int windowsBehindAbout = -1;
        bool maximized = false;
        ModalScript script;
        script.Then([&](QWidget& w) {
            auto* frame = qobject_cast<CMainFrame*>(w.parentWidget());
            QVERIFY(frame);
            windowsBehindAbout = int(frame->MdiArea()->subWindowList().size());
            maximized = frame->ActiveChild() && frame->ActiveChild()->isMaximized();
            QTest::keyClick(&w, Qt::Key_Escape);
        });
        auto app = StartEditor(path, &script);
        QVERIFY(app);
        // The count was taken while About was up, so a value of 1 shows that the map is opened
        // before the box appears and not after it closes.
        QCOMPARE(windowsBehindAbout, 1);
        QVERIFY(maximized);
        QCOMPARE(MenuTitles(*app->GetMainWnd()), kMenu129);
        QCOMPARE(Active(*app)->windowTitle(), QStringLiteral("my map.vv4"));
        QCOMPARE(Active(*app)->GetDocument().m_nWidth, 32);
    }

    void startupWithAMissingMapShowsItsMessageAndGoesOn() {
        ModalScript script;
        // The answers follow the order of the start-up: the map is tried first, so its message
        // comes before About. Return would fit both windows, but pressing OK by its button also
        // proves that the first one is a message box.
        script.Then(PressButton(QMessageBox::Ok)).Then(PressKey(Qt::Key_Return));
        const QString path = TestFolder() + "/no such map.vv4";
        auto app = StartEditor(path, &script);
        QVERIFY(app);
        QCOMPARE(script.Seen(), QStringList({"Failed to open document.", "About Kromhold Editor"}));
        // the box keeps the editor's words and names the file and the system's reason under them
        QCOMPARE(script.Details().front(), path + ": No such file or directory");
        QCOMPARE(MapWindows(*app), 0);
        QCOMPARE(MenuTitles(*app->GetMainWnd()), kMenu128);
    }

    // A document whose tables cannot be allocated: the manager's message, no window, and the
    // program goes on.
    void aDocumentWithoutMemoryIsReportedAndMakesNoWindow() {
        // A template whose documents can't be made. The throw comes before a frame could be asked
        // for, and the counter shows whether the manager asks for one all the same.
        class NoMemory : public CDocTemplate {
        public:
            NoMemory() : CDocTemplate(QStringLiteral("\nkromed\nkromed\nMaps (*.vv4)\n.vv4")) {}
            std::unique_ptr<CDocumentBase> CreateNewDocument() override { throw std::bad_alloc(); }
            QWidget* CreateNewFrame(CDocumentBase&) override {
                ++frames;
                return nullptr;
            }
            void ActivateFrame(QWidget*) override {}
            void DestroyFrame(QWidget*) override {}
            void SetFrameTitle(QWidget*, const QString&) override {}
            int frames = 0;
        } noMemory;
        CRecentFileList recent(4);
        // No editor is started here: the manager is driven directly with the failing template and
        // a recent list of its own. Both calls must catch the exception and return null, as it
        // would otherwise end the test program.
        CDocManager manager(noMemory, recent);
        ModalScript script;
        script.Then(PressButton(QMessageBox::Ok)).Then(PressButton(QMessageBox::Ok));
        QCOMPARE(manager.OnFileNew(), nullptr);
        QCOMPARE(manager.OpenDocumentFile(TestFolder() + "/any.vv4"), nullptr);
        QCOMPARE(script.Seen(),
                 QStringList({"Failed to create empty document.", "Failed to open document."}));
        QCOMPARE(noMemory.frames, 0);
        QVERIFY(manager.Documents().empty());
    }

    void newMapAsksForTheSize_data() {
        // An empty click leaves the dialog's choice as it is, a key of 0 sends no key, and a size
        // of 0 means that no map may result. The Escape row picks a size first, so it shows that a
        // choice alone makes nothing until it is confirmed.
        QTest::addColumn<QString>("click");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("size");
        QTest::newRow("Large at once") << QString() << int(Qt::Key_Return) << 128;
        QTest::newRow("Extra Small") << "&Extra Small (32x32)" << int(Qt::Key_Return) << 32;
        QTest::newRow("Cancel") << "&Cancel" << 0 << 0;
        QTest::newRow("Escape") << "&Small (64x64)" << int(Qt::Key_Escape) << 0;
    }

    void newMapAsksForTheSize() {
        QFETCH(QString, click);
        QFETCH(int, key);
        QFETCH(int, size);
        auto app = StartEditor();
        QStringList menusWhileAsked;
        CKromeditDoc* doc = NewMapByKeys(*app, [&](QWidget& w) {
            // the map window being made is not the active one yet
            menusWhileAsked = MenuTitles(*app->GetMainWnd());
            if (!click.isEmpty())
                ClickText(click)(w);
            // The row that clicks Cancel has no key, since that click has already closed the
            // dialog.
            if (key != 0)
                PressKey(key)(w);
        });
        QCOMPARE(menusWhileAsked, kMenu128);
        if (size == 0) {
            QVERIFY(!doc);
            QCOMPARE(MapWindows(*app), 0);
            QCOMPARE(MenuTitles(*app->GetMainWnd()), kMenu128);
            return;
        }
        QVERIFY(doc);
        QCOMPARE(doc->m_nWidth, size);
        QCOMPARE(doc->m_nHeight, size);
        // A fresh map counts as unmodified, so closing it untouched asks nothing.
        QVERIFY(!doc->IsModified());
        QCOMPARE(Active(*app)->windowTitle(), QStringLiteral("kromed1"));
        QVERIFY(Active(*app)->isMaximized());
        QCOMPARE(MenuTitles(*app->GetMainWnd()), kMenu129);
    }

    void untitledMapsAreNumberedByTheMapsMade() {
        auto app = StartEditor();
        QVERIFY(NewLargeMap(*app));
        // A cancelled dialog must use up no number. The maps made before and after it are kromed1
        // and kromed2; if the attempt counted, the last title would be kromed3.
        QVERIFY(!NewMapByKeys(*app, PressKey(Qt::Key_Escape)));
        QVERIFY(NewLargeMap(*app));
        QCOMPARE(Active(*app)->windowTitle(), QStringLiteral("kromed2"));
    }

    void playerTypesSetsTheSidesOrChangesNothing() {
        auto app = StartEditor();
        CKromeditDoc* doc = NewLargeMap(*app);
        QVERIFY(doc);
        uint8_t before[16];
        // The dialog changes the document's own array, so the earlier values have to be copied out
        // for the comparisons.
        std::copy_n(doc->m_sides, 16, before);

        ModalScript cancel;
        cancel.Then([](QWidget& w) {
            // The buttons come in the order they were created, two for each player, so index 3 is
            // the second button of the second player. The text check in the next script confirms
            // that it reads "Orc".
            w.findChildren<QRadioButton*>().at(3)->click(); // Orc for Player 2
            QTest::keyClick(&w, Qt::Key_Escape);
        });
        Trigger(*app, "&Edit", ID_PLAYER_TYPES);
        QVERIFY(cancel.Done());
        QVERIFY(std::equal(before, before + 16, doc->m_sides));
        QVERIFY(!doc->IsModified());

        ModalScript orc;
        orc.Then([](QWidget& w) {
            QList<QRadioButton*> radios = w.findChildren<QRadioButton*>();
            QCOMPARE(radios.at(3)->text(), QStringLiteral("Orc"));
            QTest::mouseClick(radios.at(3), Qt::LeftButton);
            QTest::keyClick(&w, Qt::Key_Return);
        });
        Trigger(*app, "&Edit", ID_PLAYER_TYPES);
        QVERIFY(orc.Done());
        // The second player's entry becomes 1 and the first player's stays 0. Entries 8 to 15 are
        // compared with the copy as well, so a dialog that wrote over the whole array would be
        // caught.
        QCOMPARE(doc->m_sides[1], uint8_t(1));
        QCOMPARE(doc->m_sides[0], uint8_t(0));
        QVERIFY(std::equal(before + 8, before + 16, doc->m_sides + 8));
        QVERIFY(doc->IsModified());
    }

    void updateRulesOnTheRealItems() {
        auto app = StartEditor();
        // no map: the always-disabled items of menu 128
        QVERIFY(!ReadItem(*app, "&File", ID_FILE_PRINT_SETUP).enabled);
        QVERIFY(!ReadItem(*app, "&Help", ID_HELP_INDEX).enabled);
        QVERIFY(ReadItem(*app, "&Help", ID_APP_ABOUT).enabled);
        QVERIFY(ReadItem(*app, "&View", ID_VIEW_TOOLBAR).checked);

        QVERIFY(NewLargeMap(*app));
        // a new map window: Water, Light, Clean, Player 1, View Oil on, no animation
        struct Case {
            const char* menu;
            unsigned id;
            bool enabled;
            bool checked;
        } fresh[] = {
            {"&Tools", ID_TOOL_WATER, true, true},
            {"&Tools", ID_TOOL_GRAB, true, false},
            {"&Tools", ID_SHADE_LIGHT, true, true},
            {"&Tools", ID_SHADE_DARK, true, false},
            {"&Tools", ID_PATTERN_CLEAN, false, false},
            {"&Tools", ID_PATTERN_RANDOM, false, false},
            {"&Tools", ID_TOOL_HUMAN_WALL, false, false},
            {"&Tools", ID_TOOL_ORC_WALL, false, false},
            {"&Owner", ID_OWNER_FIRST, true, true},
            {"&Owner", ID_OWNER_FIRST + 1, true, false},
            {"&View", ID_VIEW_OIL, true, true},
            {"&View", ID_VIEW_ANIMATE, true, false},
            {"&View", ID_VIEW_MINIMAP, true, false},
            {"&Edit", ID_EDIT_UNDO, false, false},
            {"&Edit", ID_EDIT_DELETE, false, false},
            {"&Edit", ID_EDIT_CUT, false, false},
            {"&Edit", ID_EDIT_COPY, false, false},
            {"&Edit", ID_EDIT_PASTE, false, false},
            {"&File", ID_FILE_PRINT, false, false},
            {"&File", ID_FILE_PRINT_PREVIEW, false, false},
            {"&File", ID_FILE_SAVE, true, false},
            {"&Window", ID_WINDOW_NEW, false, false},
            {"&Window", ID_WINDOW_CASCADE, true, false},
            {"&Help", ID_HELP_USING, false, false},
        };
        // Each row opens its menu anew, so the rule of that item runs right before it is read. The
        // id is given as the failure message because the line number alone would not tell which
        // row failed.
        for (const Case& c : fresh) {
            const Item item = ReadItem(*app, c.menu, c.id);
            QVERIFY2(item.found, qPrintable(QString::number(c.id)));
            QVERIFY2(item.enabled == c.enabled, qPrintable(QString::number(c.id)));
            QVERIFY2(item.checked == c.checked, qPrintable(QString::number(c.id)));
        }
        // the toolbar follows the same rules whenever the program is idle
        Settle();
        // Toolbar buttons have no menu to open; their state is brought up to date when the program
        // is idle, which is why Settle has to run before these checks.
        QVERIFY(ToolbarButton(*app, ID_SHADE_LIGHT)->isEnabled());
        QVERIFY(ToolbarButton(*app, ID_SHADE_LIGHT)->isChecked());
        QVERIFY(!ToolbarButton(*app, ID_PATTERN_CLEAN)->isEnabled());
        QVERIFY(ToolbarButton(*app, ID_TOOL_WATER)->isChecked());
        QVERIFY(!ToolbarButton(*app, ID_CONTEXT_HELP)->isEnabled());
        QVERIFY(!ToolbarButton(*app, ID_EDIT_CUT)->isEnabled());

        // Grass offers both shade and pattern; a click on its button makes it current
        QTest::mouseClick(ToolbarButton(*app, ID_TOOL_GRASS), Qt::LeftButton);
        Settle();
        QCOMPARE(Active(*app)->m_nCurTool, ID_TOOL_GRASS);
        QVERIFY(ToolbarButton(*app, ID_PATTERN_CLEAN)->isEnabled());
        QVERIFY(ToolbarButton(*app, ID_PATTERN_CLEAN)->isChecked());
        QVERIFY(!ToolbarButton(*app, ID_TOOL_WATER)->isChecked());
        QVERIFY(ReadItem(*app, "&Tools", ID_PATTERN_FILLER).enabled);
        // the Oil tool checks View Oil even with the switch off, and offers no shade
        Trigger(*app, "&View", ID_VIEW_OIL);
        QCOMPARE(Active(*app)->m_bOilView, 0u);
        QVERIFY(!ReadItem(*app, "&View", ID_VIEW_OIL).checked);
        Trigger(*app, "&Tools", ID_TOOL_OIL);
        QVERIFY(ReadItem(*app, "&View", ID_VIEW_OIL).checked);
        QVERIFY(!ReadItem(*app, "&Tools", ID_SHADE_LIGHT).enabled);

        // unit items carry the game's names and are enabled by their sprites
        for (unsigned id = ID_UNIT_FIRST; id <= ID_UNIT_LAST; id += 7) {
            // Every seventh id is enough of a sample. Ids with no item in the menu are passed
            // over, as the range need not be filled without gaps.
            const Item item = ReadItem(*app, "&Tools", id);
            if (!item.found)
                continue;
            // The id's distance from ID_UNIT_FIRST is the unit type: ID_UNIT_FIRST + 74 stands for
            // type 74. Both the sprite and the name are looked up with it.
            const unsigned type = id - ID_UNIT_FIRST;
            QCOMPARE(item.enabled, UnitSprite(type) != nullptr);
            if (UnitName(type))
                QCOMPARE(item.text, QString::fromLatin1(UnitName(type)));
        }
    }

    void promptsShowInThePaneAndTheIdleTextComesBack() {
        auto app = StartEditor();
        QVERIFY(NewLargeMap(*app));
        QLabel* pane = app->GetMainWnd()->StatusPane(0);
        QToolButton* water = ToolbarButton(*app, ID_TOOL_WATER);
        QCOMPARE(water->toolTip(), QStringLiteral("Water"));
        // the pointer over a button shows its prompt, as it does over a menu item
        QStatusTipEvent over(app->GetMainWnd()->Commands().FindAction(ID_TOOL_WATER)->statusTip());
        // Qt passes a status tip event from a widget up through its parents until one accepts it,
        // so sending it to the button reaches the main window just as a real hover does. No mouse
        // has to be moved.
        QApplication::sendEvent(water, &over);
        QCOMPARE(pane->text(), QStringLiteral("Water Tool"));
        // Qt reports the pointer leaving as a status tip with no text, and the pane must then show
        // its idle text again, not go blank.
        QStatusTipEvent off{QString()};
        QApplication::sendEvent(water, &off);
        QCOMPARE(pane->text(), QStringLiteral("For Help, press F1"));
        QCOMPARE(app->GetMainWnd()->Commands().FindAction(ID_UNIT_FIRST + 74)->statusTip(),
                 QStringLiteral("Human Townhall"));
    }

    void ownerMenuChecksEveryOwnerOfTheSelection() {
        auto app = StartEditor();
        CKromeditDoc* doc = NewLargeMap(*app);
        QVERIFY(doc);
        // The last argument is the owner counted from 0, so these two units belong to Player 1 and
        // Player 4. Two different owners are needed to show that more than one item can be checked
        // at once.
        doc->AddUnit(4, 4, 0, 0);
        doc->AddUnit(8, 8, 0, 3);
        for (int i = 0; i < doc->m_units.GetSize(); ++i)
            doc->m_units.SetSelected(*doc->m_units[i], true);
        // With units selected the checks follow their owners: only the first item and the one
        // three after it are checked, and the others must be clear.
        for (unsigned id = ID_OWNER_FIRST; id <= ID_OWNER_LAST; ++id)
            QCOMPARE(ReadItem(*app, "&Owner", id).checked,
                     id == ID_OWNER_FIRST || id == ID_OWNER_FIRST + 3);
        // Player 3 re-owns both and leaves the current owner
        Trigger(*app, "&Owner", ID_OWNER_FIRST + 2);
        // The third item gives both units the owner 2. The window's current owner, used when
        // nothing is selected, must stay at the first item, because the command acts on the
        // selection instead.
        QCOMPARE(int(doc->m_units[0]->m_nPlayer), 2);
        QCOMPARE(int(doc->m_units[1]->m_nPlayer), 2);
        QCOMPARE(Active(*app)->m_nOwner, ID_OWNER_FIRST);
        QVERIFY(ReadItem(*app, "&Edit", ID_EDIT_DELETE).enabled);
    }

    void aDisabledCommandsShortcutDoesNothing() {
        auto app = StartEditor();
        CKromeditDoc* doc = NewLargeMap(*app);
        QVERIFY(doc);
        doc->AddUnit(4, 4, 0, 0);
        // Nothing is selected, so the rule keeps Delete disabled and the unit must still be there.
        Key(*app, Qt::Key_Delete);
        Settle();
        QCOMPARE(doc->m_units.GetSize(), 1);
        // the toolbar's idle update saw a selection; the key comes after it is gone
        doc->m_units.SetSelected(*doc->m_units[0], true);
        Settle();
        // No Settle follows this line on purpose: the action may still be enabled from the idle
        // update before it, so the command has to check its rule again when the key arrives.
        doc->m_units.SetSelected(*doc->m_units[0], false);
        Key(*app, Qt::Key_Delete);
        QCOMPARE(doc->m_units.GetSize(), 1);
        doc->m_units.SetSelected(*doc->m_units[0], true);
        Settle();
        // The same key with a selection does delete. Without this step the checks above would also
        // pass if the key never reached the command.
        Key(*app, Qt::Key_Delete);
        QCOMPARE(doc->m_units.GetSize(), 0);
        QVERIFY(doc->IsModified());
    }

    void closingAModifiedMapAsksToSave_data() {
        // The columns give the button pressed, whether the path chosen afterwards can be written,
        // whether the window goes away and whether a file is left. In the last row the save fails,
        // and the window must stay, since closing it would lose the map.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goodPath");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << true << true << true;
        QTest::newRow("No") << int(QMessageBox::No) << true << true << false;
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << true << false << false;
        QTest::newRow("Yes, save fails") << int(QMessageBox::Yes) << false << false << false;
    }

    void closingAModifiedMapAsksToSave() {
        QFETCH(int, answer);
        QFETCH(bool, goodPath);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        auto app = StartEditor();
        CKromeditDoc* doc = NewLargeMap(*app);
        QVERIFY(doc);
        doc->AddUnit(4, 4, 0, 0);
        QVERIFY(doc->IsModified());
        const QString path = goodPath ? TestFolder() + "/closed-" + QTest::currentDataTag()
                                      : TestFolder() + "/no such folder/map";
        ModalScript script;
        // The answers are queued in the order the windows come: the question, then the file dialog
        // because an untitled map has no path yet, then the message if the path can't be written.
        // A missing answer would leave the test waiting in that window.
        script.Then(PressButton(QMessageBox::StandardButton(answer)));
        if (answer == QMessageBox::Yes)
            script.Then(ChooseFile(path));
        if (!goodPath)
            script.Then(PressButton(QMessageBox::Ok));
        // close() returns only after the script has dealt with the question and whatever follows
        // it, because these windows are modal.
        Active(*app)->close();
        Settle();
        QVERIFY(script.Done());
        QCOMPARE(script.Seen().front(), QStringLiteral("Save changes to kromed1?"));
        if (!goodPath) {
            QCOMPARE(script.Seen().back(), QStringLiteral("Failed to save document."));
            QCOMPARE(script.Details().back(), path + ".vv4: No such file or directory");
        }
        QCOMPARE(MapWindows(*app), closes ? 0 : 1);
        QCOMPARE(MenuTitles(*app->GetMainWnd()), closes ? kMenu128 : kMenu129);
        // a name typed without the extension gets ".vv4"
        QCOMPARE(QFileInfo::exists(path + ".vv4"), saved);
    }

    void exitAsksForEveryModifiedMapAndCancelKeepsThemAll() {
        auto app = StartEditor();
        CKromeditDoc* first = NewLargeMap(*app);
        CKromeditDoc* second = NewLargeMap(*app);
        QVERIFY(first && second);
        // A unit in each map marks both as modified; an unmodified map would be closed without a
        // question, and the two prompts expected below would not come.
        first->AddUnit(4, 4, 0, 0);
        second->AddUnit(4, 4, 0, 0);
        // Cancel at the second map keeps the program and both maps
        ModalScript cancel;
        // No for the first map must not close it yet. The second answer can still call the exit
        // off, and then both windows have to be there.
        cancel.Then(PressButton(QMessageBox::No)).Then(PressButton(QMessageBox::Cancel));
        Trigger(*app, "&File", ID_APP_EXIT);
        QCOMPARE(cancel.Seen(),
                 QStringList({"Save changes to kromed1?", "Save changes to kromed2?"}));
        QVERIFY(app->GetMainWnd()->isVisible());
        QCOMPARE(MapWindows(*app), 2);
        // No for both ends it with nothing saved
        ModalScript discard;
        discard.Then(PressButton(QMessageBox::No)).Then(PressButton(QMessageBox::No));
        Trigger(*app, "&File", ID_APP_EXIT);
        QVERIFY(discard.Done());
        QVERIFY(!app->GetMainWnd()->isVisible());
        QCOMPARE(MapWindows(*app), 0);
        QVERIFY(app->DocManager().Documents().empty());
    }

    void recentFilesKeepTheNewestFourAcrossARestart() {
        QStringList paths;
        // Five files for a list of four, so that the oldest has to fall out.
        for (int i = 0; i < 5; ++i)
            paths.append(WriteMapFile(TestFolder() + QStringLiteral("/recent%1.vv4").arg(i)));
        {
            auto app = StartEditor();
            for (const QString& p : paths) {
                ModalScript script;
                script.Then(ChooseFile(p));
                Key(*app, Qt::Key_O, Qt::ControlModifier);
                Settle();
            }
            QCOMPARE(MapWindows(*app), 5);
            // opening one of them again only activates its window, and puts it first
            ModalScript again;
            again.Then(ChooseFile(paths[2]));
            Key(*app, Qt::Key_O, Qt::ControlModifier);
            QCOMPARE(MapWindows(*app), 5);
            QCOMPARE(Active(*app)->windowTitle(), QStringLiteral("recent2.vv4"));
            // the list is as the files were opened; activating one changes nothing
            const Item first = ReadItem(*app, "&File", ID_FILE_MRU_FIRST);
            // The files were opened as 0, 1, 2, 3, 4 and the newest stands first, so the list
            // reads 4, 3, 2, 1. Its first item is paths[4], its last is paths[1], and paths[0] has
            // dropped out.
            QCOMPARE(first.text, "&1 " + paths[4]);
            QVERIFY(first.enabled);
            QCOMPARE(ReadItem(*app, "&File", ID_FILE_MRU_LAST).text, "&4 " + paths[1]);
            QVERIFY(app->CloseAllForExit());
        }
        // the profile keeps them for the next start
        QSettings settings;
        settings.beginGroup("Recent File List");
        // File1 holds the newest: the keys File1 to File4 match paths[4] down to paths[1]. The
        // editor was destroyed at the end of the block above, so this reads what it left behind.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(settings.value(QStringLiteral("File%1").arg(i + 1)).toString(), paths[4 - i]);
        settings.endGroup();

        auto app = StartEditor();
        QCOMPARE(ReadItem(*app, "&File", ID_FILE_MRU_FIRST + 1).text, "&2 " + paths[3]);
        // a recent file that no longer opens goes from the list after its message
        QFile::remove(paths[3]);
        ModalScript script;
        script.Then(PressButton(QMessageBox::Ok));
        // The second item is paths[3], whose file was just removed. The list goes from 4, 3, 2, 1
        // to 4, 2, 1, so paths[2] moves up into the second place and three entries remain.
        Trigger(*app, "&File", ID_FILE_MRU_FIRST + 1);
        QCOMPARE(script.Seen(), QStringList("Failed to open document."));
        QCOMPARE(ReadItem(*app, "&File", ID_FILE_MRU_FIRST + 1).text, "&2 " + paths[2]);
        QCOMPARE(app->RecentFiles().GetSize(), 3);
        // and stays gone after the next restart
        app.reset();
        // The old editor was destroyed first on purpose. Assigning straight over it would start
        // the new one while the old one was still alive, which is no restart.
        app = StartEditor();
        QCOMPARE(app->RecentFiles().GetSize(), 3);
        QCOMPARE(ShownRecentFiles(*app).size(), 3);
        QCOMPARE(ReadItem(*app, "&File", ID_FILE_MRU_FIRST + 1).text, "&2 " + paths[2]);
    }

    void aDroppedFileOpensAndADroppedOpenFileIsActivated() {
        const QString a = WriteMapFile(TestFolder() + "/dropped-a.vv4");
        const QString b = WriteMapFile(TestFolder() + "/dropped-b.vv4");
        auto app = StartEditor();
        CMainFrame* main = app->GetMainWnd();
        // Sends the events directly to the main window, since a real drag would need the system's
        // own drag loop. The window has to accept the enter event, as a system would not deliver
        // the drop otherwise.
        auto drop = [&](const QString& path) {
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(path)});
            QDropEvent event(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, {});
            // A drop comes after the drag has entered the window.
            QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(main, &enter);
            QVERIFY(enter.isAccepted());
            QApplication::sendEvent(main, &event);
            Settle();
        };
        drop(a);
        drop(b);
        QCOMPARE(MapWindows(*app), 2);
        QCOMPARE(Active(*app)->windowTitle(), QStringLiteral("dropped-b.vv4"));
        // The first file is open already but not active. Dropping it again must bring its window
        // to the front and leave the count at two.
        drop(a);
        QCOMPARE(MapWindows(*app), 2);
        QCOMPARE(Active(*app)->windowTitle(), QStringLiteral("dropped-a.vv4"));
    }

    void twoMapsKeepTheirOwnEditingState() {
        auto app = StartEditor();
        QVERIFY(NewLargeMap(*app));
        CChildFrame* first = Active(*app);
        // Changes the first window's tool and owner before the second window exists. The second
        // must then start from Water and the first owner, not from what was chosen last.
        Trigger(*app, "&Tools", ID_TOOL_ROCK);
        Trigger(*app, "&Owner", ID_OWNER_FIRST + 4);
        QVERIFY(NewLargeMap(*app));
        CChildFrame* second = Active(*app);
        QVERIFY(first != second);
        QCOMPARE(second->m_nCurTool, ID_TOOL_WATER);
        QCOMPARE(second->m_nOwner, ID_OWNER_FIRST);
        Trigger(*app, "&Tools", ID_TOOL_DIRT);
        // the Window menu lists both maps and brings the first back
        QMenu* window = TopMenu(*app->GetMainWnd(), "&Window");
        window->popup(QPoint(0, 0));
        QStringList listed;
        QAction* firstItem = nullptr;
        for (QAction* a : window->actions())
            if (a->text().startsWith('&') && a->text().contains("kromed")) {
                // Each listed item is the window's number with a mnemonic, a space and its title,
                // as in "&1 kromed1". The filter on "kromed" leaves out the menu's ordinary
                // commands.
                listed.append(a->text());
                if (a->text().endsWith("kromed1"))
                    firstItem = a;
            }
        QCOMPARE(listed, QStringList({"&1 kromed1", "&2 kromed2"}));
        // The second window is the active one at this point, so the first window's item must not
        // carry the check mark.
        QVERIFY(firstItem && !firstItem->isChecked());
        firstItem->trigger();
        window->hide();
        QCOMPARE(Active(*app), first);
        QCOMPARE(first->m_nCurTool, ID_TOOL_ROCK);
        QVERIFY(ReadItem(*app, "&Tools", ID_TOOL_ROCK).checked);
        QCOMPARE(ReadItem(*app, "&Owner", ID_OWNER_FIRST + 4).checked, true);
        QCOMPARE(second->m_nCurTool, ID_TOOL_DIRT);
    }

    void saveAsGivesTheMapItsNewNameAndTheNextSaveWritesThere() {
        const QString oldPath = WriteMapFile(TestFolder() + "/before save as.vv4");
        const QByteArray oldBytes = FileBytes(oldPath);
        auto app = StartEditor(oldPath);
        QVERIFY(app);
        CKromeditDoc& doc = Active(*app)->GetDocument();
        // The edit makes the map differ from its file. Save As must put it into the new file only,
        // and the old file's bytes are compared with the copy taken before the start.
        doc.AddUnit(4, 4, 0, 0);
        const QString newPath = TestFolder() + "/after save as.vv4";
        ModalScript script;
        script.Then(ChooseFile(newPath));
        Trigger(*app, "&File", ID_FILE_SAVE_AS);
        QCOMPARE(script.Seen(), QStringList("Save As"));
        QCOMPARE(Active(*app)->windowTitle(), QStringLiteral("after save as.vv4"));
        QCOMPARE(QFile::decodeName(QByteArray::fromStdString(doc.GetPathName())), newPath);
        QVERIFY(!doc.IsModified());
        // The new name enters the recent list at the top, and the old path, put there when the map
        // was opened at start-up, moves to second place.
        QCOMPARE(ReadItem(*app, "&File", ID_FILE_MRU_FIRST).text, "&1 " + newPath);
        QCOMPARE(ReadItem(*app, "&File", ID_FILE_MRU_FIRST + 1).text, "&2 " + oldPath);
        // The document is now found by its new path only. If the old path still led to it, opening
        // the old file would just activate this window instead of loading the file.
        QCOMPARE(app->DocManager().FindDocument(newPath), &doc);
        QCOMPARE(app->DocManager().FindDocument(oldPath), nullptr);
        QCOMPARE(FileBytes(oldPath), oldBytes);

        // the next Save writes the new file without asking, and leaves the old one alone
        doc.AddUnit(8, 8, 0, 1);
        ModalScript none;
        // This answer is there only for a window that should not open. It would close it and
        // record it, so that the check on Seen() fails instead of the test hanging.
        none.Then(Dismiss());
        Trigger(*app, "&File", ID_FILE_SAVE);
        QVERIFY(none.Seen().isEmpty());
        QVERIFY(!doc.IsModified());
        QCOMPARE(FileBytes(oldPath), oldBytes);
        // 118 bytes that don't depend on the map's size, 5 for each of the 32 x 32 cells and 8 for
        // each of the two units: 118 + 5120 + 16 = 5254. A save that missed the second unit would
        // be 8 bytes short.
        QCOMPARE(FileBytes(newPath).size(), qsizetype(118 + 5 * 32 * 32 + 2 * 8));
        // the old file is another map now: opening it makes a second window
        QVERIFY(app->DocManager().OpenDocumentFile(oldPath) != &doc);
        QCOMPARE(MapWindows(*app), 2);
    }

    void saveOfAMapThatCannotBeReplacedAsksForAName_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only file") << true;
        QTest::newRow("a folder in its place") << false;
    }

    void saveOfAMapThatCannotBeReplacedAsksForAName() {
        // Both rows make the path impossible to write back to, but only after the editor has
        // loaded the map from it. One takes away the write permission, the other puts a folder
        // where the file was.
        QFETCH(bool, readOnly);
        const QString tag = readOnly ? "read-only" : "folder";
        const QString path = WriteMapFile(TestFolder() + "/kept-" + tag + ".vv4");
        const QByteArray bytes = FileBytes(path);
        auto app = StartEditor(path);
        QVERIFY(app);
        CKromeditDoc& doc = Active(*app)->GetDocument();
        doc.AddUnit(4, 4, 0, 0);
        if (readOnly) {
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        } else {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkdir(path));
        }
        const QString elsewhere = TestFolder() + "/saved-instead-" + tag + ".vv4";
        ModalScript script;
        // The second answer is a spare for a window that should not come. Seen() must hold just
        // the Save As dialog, so the failed attempt goes straight to asking for a name with no
        // message before it.
        script.Then(ChooseFile(elsewhere)).Then(Dismiss());
        Trigger(*app, "&File", ID_FILE_SAVE);
        QCOMPARE(script.Seen(), QStringList("Save As"));
        QVERIFY(QFileInfo(elsewhere).isFile());
        QCOMPARE(Active(*app)->windowTitle(), QFileInfo(elsewhere).fileName());
        QVERIFY(!doc.IsModified());
        if (readOnly)
            QCOMPARE(FileBytes(path), bytes);
        else
            QVERIFY(QFileInfo(path).isDir());
    }

    void recentFilesShowAnAmpersandAndAPlaceholder() {
        {
            auto app = StartEditor();
            // an empty list: one grey placeholder
            const QList<QAction*> empty = ShownRecentFiles(*app);
            // init cleared the profile, so no file is listed. Only one item of the range may be
            // visible; the other places in the list stay hidden.
            QCOMPARE(empty.size(), 1);
            QVERIFY(!empty[0]->isEnabled());
            QCOMPARE(empty[0]->text(), QStringLiteral("Recent File"));

            const QString path = WriteMapFile(TestFolder() + "/fish & chips.vv4");
            ModalScript script;
            script.Then(ChooseFile(path));
            Key(*app, Qt::Key_O, Qt::ControlModifier);
            Settle();
            QCOMPARE(Active(*app)->windowTitle(), QStringLiteral("fish & chips.vv4"));
            const QList<QAction*> one = ShownRecentFiles(*app);
            QCOMPARE(one.size(), 1);
            QVERIFY(one[0]->isEnabled());
            // the ampersand is shown as itself; the item's mnemonic stays its number
            QString shown = one[0]->text();
            // A single ampersand in an action's text marks its mnemonic, so one in a file name has
            // to be doubled: "fish & chips" is stored as "fish && chips". The one before the 1
            // stays single and gives the item Alt+1.
            QCOMPARE(shown, "&1 " + QString(path).replace("&", "&&"));
            QCOMPARE(QKeySequence::mnemonic(shown), QKeySequence(Qt::ALT | Qt::Key_1));
            QVERIFY(app->CloseAllForExit());
        }
        QSettings settings;
        // The profile keeps the path as it is, with one ampersand. The doubling is for display
        // alone; a doubled path in the profile would name a file that does not exist.
        QCOMPARE(settings.value("Recent File List/File1").toString(),
                 TestFolder() + "/fish & chips.vv4");
        auto app = StartEditor();
        Trigger(*app, "&File", ID_FILE_MRU_FIRST);
        QCOMPARE(MapWindows(*app), 1);
        QCOMPARE(Active(*app)->windowTitle(), QStringLiteral("fish & chips.vv4"));
    }

    // Shows the box the engine shows for a failed file query, with the editor's text.
    void theDiskErrorBoxShowsTheEditorsText() {
        // No editor is started in this test, so the reporters have to be installed here for the
        // error to appear in a box.
        InstallDesktopErrorReporters();
        QString caption;
        QMessageBox::StandardButtons buttons;
        ModalScript script;
        script.Then([&](QWidget& w) {
            auto* box = qobject_cast<QMessageBox*>(&w);
            QVERIFY(box);
            // The box is read before its button is pressed, and the values are compared after
            // ReportDiskError has returned, when the box is gone.
            caption = box->windowTitle();
            buttons = box->standardButtons();
            PressButton(QMessageBox::Ok)(w);
        });
        ReportDiskError();
        QCOMPARE(script.Seen(), QStringList("A disk error has occurred."));
        QCOMPARE(caption, QStringLiteral("kromedit"));
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // An action that arrives while its rule says disabled (a stale enabled state, a shortcut
    // before the next update) does nothing, whichever command it is.
    void noDisabledCommandRunsWhenItsActionArrivesAnyway() {
        auto app = StartEditor();
        // The first pass runs with no map open and the second with one, as each state disables
        // other commands.
        for (const bool withMap : {false, true}) {
            if (withMap)
                QVERIFY(NewLargeMap(*app));
            // Taken once for the whole pass: no command may change anything, so the same copy has
            // to match after each of them.
            const EditorState before = StateOf(*app);
            QStringList tried;
            for (QAction* bar : app->GetMainWnd()->menuBar()->actions()) {
                if (!bar->menu() || !bar->isVisible())
                    continue;
                for (QAction* item : DisabledItems(bar->menu())) {
                    // Three answers allow for a command that opens one window after another. Each
                    // would be closed, and a single recorded one is enough to fail the check
                    // below.
                    ModalScript none;
                    for (int i = 0; i < 3; ++i)
                        none.Then(Dismiss());
                    // Enabling the item by hand plays the part of an outdated state, so that the
                    // command itself must notice that its rule forbids it. StateOf settles
                    // afterwards, and the idle updates run before the next item is tried.
                    item->setEnabled(true);
                    item->trigger();
                    const EditorState after = StateOf(*app);
                    const QString name =
                        QString::number(item->data().toUInt()) + " " + item->text();
                    tried.append(name);
                    QVERIFY2(none.Seen().isEmpty(), qPrintable(name + " opened a window"));
                    QVERIFY2(after == before, qPrintable(name + " changed the editor"));
                }
            }
            // the sweep met the kinds of rule there are, not only Undo and Delete
            QVERIFY2(tried.size() > (withMap ? 20 : 2), qPrintable(tried.join(", ")));
        }
    }

    // Ends the process: run on its own by its test, which checks the status and the output.
    void fatalErrorAlsoShowsItsTextInABox() {
        InstallDesktopErrorReporters();
        ModalScript script;
        script.Then([](QWidget& w) {
            auto* box = qobject_cast<QMessageBox*>(&w);
            QVERIFY(box);
            std::printf("box \"%s\": %s\n", qPrintable(box->windowTitle()),
                        qPrintable(box->text()));
            // The process ends once the box has been closed, so the line is flushed now; text
            // still in the buffer might never reach the program that reads the output.
            std::fflush(stdout);
            PressButton(QMessageBox::Ok)(w);
        });
        FatalError("data file %s is missing\n", "maindat.krm");
    }

    void animateCyclesTheColoursUntilItIsChosenAgain() {
        auto app = StartEditor();
        CKromeditDoc* doc = NewLargeMap(*app);
        QVERIFY(doc);
        // Animation changes the document's colour table in place, so a copy is needed to see the
        // difference.
        ColorQuad before[256];
        std::copy_n(doc->m_colorTable, 256, before);
        Trigger(*app, "&View", ID_VIEW_ANIMATE);
        QVERIFY(Active(*app)->m_nAnimTimer != 0);
        QVERIFY(ReadItem(*app, "&View", ID_VIEW_ANIMATE).checked);
        // Checks again and again for up to two seconds and passes as soon as one of the 256
        // colours differs. Only red, green and blue are compared.
        QTRY_VERIFY_WITH_TIMEOUT(!std::equal(before, before + 256, doc->m_colorTable,
                                             [](const ColorQuad& a, const ColorQuad& b) {
                                                 return a.red == b.red && a.green == b.green &&
                                                        a.blue == b.blue;
                                             }),
                                 2000);
        Trigger(*app, "&View", ID_VIEW_ANIMATE);
        QCOMPARE(Active(*app)->m_nAnimTimer, 0u);
        QVERIFY(!ReadItem(*app, "&View", ID_VIEW_ANIMATE).checked);
        // Copied after the animation was switched off, since the colours may have stopped anywhere
        // in their cycle and need not match the first copy.
        ColorQuad stopped[256];
        std::copy_n(doc->m_colorTable, 256, stopped);
        // The wait keeps the event loop running, so a timer that was still alive would get its
        // chance to change the table. Sleeping without events would prove nothing.
        QTest::qWait(600);
        QVERIFY(std::equal(stopped, stopped + 256, doc->m_colorTable,
                           [](const ColorQuad& a, const ColorQuad& b) {
                               return a.red == b.red && a.green == b.green && a.blue == b.blue;
                           }));
    }
};

// Written out instead of using QTEST_MAIN, because the settings path and the names have to be in
// place before the first QSettings object is made.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A profile of the test's own, for every start of the editor in it.
    QTemporaryDir profile;
    // Applies only to QSettings objects created after this call. The temporary folder lives until
    // main returns, so it outlasts the tests, and it is removed with everything in it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, profile.path());
    // A QSettings made without arguments finds its store by these two names. The tests clear and
    // read the profile through such objects.
    QCoreApplication::setOrganizationName("kromedit");
    QCoreApplication::setApplicationName("kromedit");
    ShellTest test;
    // The result is nonzero when a test has failed, and it becomes the exit status of the process.
    return QTest::qExec(&test, argc, argv);
}

#include "ShellTest.moc"
