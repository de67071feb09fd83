// The update pass of menus and toolbar keeps lists of items and which target answers each
// command. Whatever happened before, a pass must leave every item as asking the route afresh for
// each item of the menus, as a plain walk does, leaves it.
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <cstddef>
#include <map>
#include <new>

#include "ShellHarness.h"
#include "app/ChildFrame.h"
#include "app/KromeditApp.h"
#include "app/MainFrame.h"
#include "document/KromeditDoc.h"
#include "interface/CommandIds.h"
#include "platform/CommandRouting.h"
#include "platform/Splitter.h"
#include "res/Resources.h"
#include "view/KromeditView.h"

namespace {

struct ItemState {
    bool enabled, checkable, checked, visible;
    QString text;
    bool operator==(const ItemState&) const = default;
};

QString Describe(const ItemState& s) {
    return QStringLiteral("enabled %1 checkable %2 checked %3 visible %4 text \"%5\"")
        .arg(s.enabled)
        .arg(s.checkable)
        .arg(s.checked)
        .arg(s.visible)
        .arg(s.text);
}

using Snapshot = std::map<QAction*, ItemState>;

Snapshot Take(const std::vector<QAction*>& actions) {
    Snapshot shot;
    for (QAction* a : actions)
        shot[a] = {a->isEnabled(), a->isCheckable(), a->isChecked(), a->isVisible(), a->text()};
    return shot;
}

void Restore(const Snapshot& shot) {
    for (const auto& [a, s] : shot) {
        a->setVisible(s.visible);
        a->setEnabled(s.enabled);
        a->setCheckable(s.checkable);
        a->setChecked(s.checked);
        a->setText(s.text);
    }
}

// The pass as it was first written: every item asked through the whole route, one at a time.
void PlainApply(QAction* action, const CCmdUI& ui) {
    action->setEnabled(ui.m_bEnabled);
    if (ui.m_checked) {
        action->setCheckable(true);
        action->setChecked(*ui.m_checked);
    }
    if (ui.m_text)
        action->setText(*ui.m_text);
    else if (ui.m_pLatin1Text)
        action->setText(QString::fromLatin1(ui.m_pLatin1Text));
}

void PlainTree(CCommandActions& commands, QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu()) {
            PlainTree(commands, sub);
            continue;
        }
        bool ok = false;
        const unsigned id = action->data().toUInt(&ok);
        if (!action->isSeparator() && ok && id != 0)
            PlainApply(action, commands.QueryState(id));
    }
}

// Runs the pass under test on menus (every tree) and on the idle commands, and the plain pass
// from the same starting state, and compares every action both touched.
void ComparePasses(CCommandActions& commands, const std::vector<QMenu*>& menus,
                   const std::vector<QAction*>& actions, const char* step) {
    const Snapshot before = Take(actions);
    for (QMenu* menu : menus)
        commands.UpdateMenuTree(menu);
    emit QAbstractEventDispatcher::instance()->aboutToBlock();
    const Snapshot fast = Take(actions);

    Restore(before);
    for (QMenu* menu : menus)
        PlainTree(commands, menu);
    for (unsigned id : commands.IdleCommands())
        if (QAction* action = commands.FindAction(id))
            PlainApply(action, commands.QueryState(id));
    const Snapshot plain = Take(actions);

    for (const auto& [action, state] : plain)
        if (!(fast.at(action) == state))
            QFAIL(qPrintable(QStringLiteral("after %1, item %2 (%3): %4, plainly %5")
                                 .arg(QLatin1String(step))
                                 .arg(action->data().toUInt())
                                 .arg(action->text(), Describe(fast.at(action)), Describe(state))));
}

std::vector<QAction*> CommandActions(CMainFrame& main) {
    std::vector<QAction*> actions;
    for (const res::CommandRow& row : res::Commands())
        if (QAction* action = main.Commands().FindAction(row.id))
            actions.push_back(action);
    return actions;
}

// Two kinds of target with commands 1 and 2, and 2 and 3: which one answers 2 depends on the
// route's order.
struct TargetA : CCmdTarget {
    bool on = true;
    const char* two = "A two";
    void Rule(CCmdUI& ui) {
        ui.Enable(on);
        ui.SetCheck(ui.m_nID == 2);
        ui.SetLatin1Text(ui.m_nID == 2 ? two : "A one");
    }
    const CCommandMap& GetCommandMap() const override {
        static const CCommandMap map{CCommandEntry::Bind<&TargetA::DoNothing, &TargetA::Rule>(1),
                                     CCommandEntry::Bind<&TargetA::DoNothing, &TargetA::Rule>(2)};
        return map;
    }
};

struct TargetB : CCmdTarget {
    void Rule(CCmdUI& ui) {
        ui.SetCheck(false);
        ui.SetText(ui.m_nID == 2 ? QStringLiteral("B two") : QStringLiteral("B three"));
    }
    const CCommandMap& GetCommandMap() const override {
        static const CCommandMap map{CCommandEntry::Bind<&TargetB::DoNothing, &TargetB::Rule>(2),
                                     CCommandEntry::Bind<&TargetB::DoNothing, &TargetB::Rule>(3)};
        return map;
    }
};

} // namespace

class CommandUpdateTest : public QObject {
    Q_OBJECT

private slots:
    // Menus whose items are added, removed, turned into separators or given other commands,
    // and a route whose targets change, target kinds and order.
    void theListsFollowTheMenusAndTheRoute() {
        QWidget window;
        TargetA a1, a2;
        a2.on = false;
        TargetB b;
        CCommandRoute route;
        CCommandActions commands(&window, [&route] { return route; });
        QMenu menu, sub;
        std::vector<QAction*> actions;
        for (unsigned id : {1u, 2u, 3u}) {
            actions.push_back(commands.Action(id));
            menu.addAction(actions.back());
        }
        menu.addMenu(&sub);
        auto* extra = new QAction(&menu);
        extra->setData(2u);
        actions.push_back(extra);
        const std::vector<QMenu*> menus = {&menu};
        ComparePasses(commands, menus, actions, "no target");

        const struct {
            const char* step;
            CCmdTarget* targets[3];
        } routes[] = {
            {"A", {&a1}},
            {"A, B", {&a1, &b}},
            {"B, A", {&b, &a1}},
            {"the other A, B", {&a2, &b}},
            {"nothing, A, B", {nullptr, &a1, &b}},
            {"B", {&b}},
        };
        for (const auto& r : routes) {
            route = {};
            std::copy(std::begin(r.targets), std::end(r.targets), route.targets);
            ComparePasses(commands, menus, actions, r.step);
            // The same route again, the menus changed under the lists.
            switch (&r - routes) {
            case 0:
                sub.addAction(extra);
                break;
            case 1:
                actions[0]->setSeparator(true);
                a1.two = "A second";
                break;
            case 2:
                actions[0]->setSeparator(false);
                actions[1]->setData(3u);
                break;
            case 3:
                menu.removeAction(actions[2]);
                break;
            case 4:
                sub.removeAction(extra);
                menu.insertAction(actions[0], extra);
                break;
            case 5:
                // Changed behind the updates' back: they set it again.
                actions[2]->setEnabled(false);
                actions[2]->setChecked(true);
                actions[2]->setText(QStringLiteral("changed"));
                menu.addAction(actions[2]);
                break;
            }
            ComparePasses(commands, menus, actions, r.step);
        }
        // A deleted menu's list goes with it: a menu made later at the same address has its own.
        alignas(QMenu) std::byte place[sizeof(QMenu)];
        QAction* probes[] = {actions[0], actions[2]};
        for (int i = 0; i < 4; ++i) {
            QMenu* other = new (place) QMenu;
            other->addAction(probes[i % 2]);
            probes[0]->setEnabled(true);
            probes[1]->setEnabled(false);
            probes[1]->setText(QStringLiteral("stale"));
            ComparePasses(commands, {other}, actions, "a menu where another was");
            other->~QMenu();
        }
    }

    // The editor through opening, editing, switching and closing maps.
    void everyPassLeavesTheItemsAsAskingEachAfresh() {
        const QString first = WriteMapFile(TestFolder() + "/first.vv4");
        const QString second = WriteMapFile(TestFolder() + "/second.vv4", 64);
        auto app = StartEditor(first);
        QVERIFY(app);
        CMainFrame& main = *app->GetMainWnd();
        CCommandActions& commands = main.Commands();
        const std::vector<QAction*> actions = CommandActions(main);
        auto check = [&](const char* step) {
            Settle();
            ComparePasses(commands, main.CurrentMenus(), actions, step);
        };
        auto run = [&](unsigned id, const char* step) {
            commands.Execute(id);
            check(step);
        };
        check("start");
        CChildFrame* firstFrame = main.ActiveChild();
        QVERIFY(firstFrame);
        CKromeditDoc& doc = firstFrame->GetDocument();

        // Units of two owners selected, then one deselected.
        doc.AddUnit(4, 4, 0, 2);
        doc.AddUnit(8, 4, 0, 5);
        for (int i = 0; i < doc.m_units.GetSize(); ++i)
            doc.m_units.SetSelected(*doc.m_units[i], true);
        check("selecting units");
        doc.m_units.SetSelected(*doc.m_units[0], false);
        check("deselecting one");
        run(ID_OWNER_FIRST + 3, "an owner for the selection");
        doc.DeselectAll();
        check("deselecting all");

        // Tools, shades, patterns, brushes and shapes.
        run(ID_TOOL_DIRT, "Dirt");
        run(ID_SHADE_DARK, "Dark");
        run(ID_PATTERN_RANDOM, "Random");
        run(ID_BRUSH_SIZE_3, "brush 3");
        run(ID_SHAPE_RECTANGLE, "rectangle");
        run(ID_TOOL_ROCK, "Rock");
        run(ID_UNIT_FIRST + 2, "Peasant");
        run(ID_TOOL_OIL, "Oil");
        run(ID_SHAPE_POINT, "point");
        run(ID_TOOL_GRASS, "Grass");
        // A click on a checked item takes its check mark off before the command comes.
        commands.FindAction(ID_TOOL_GRASS)->trigger();
        check("Grass clicked again");
        commands.FindAction(ID_SHADE_DARK)->trigger();
        check("Dark clicked again");

        // A stroke with the history on, undone and redone.
        EditorSettings settings = app->Settings();
        settings.m_nUndoLevels = kMaxUndoLevels;
        settings.m_bUnitClipboard = true;
        app->ApplySettings(settings);
        check("more undo levels and the clipboard");
        CKromeditView* view = firstFrame->GetActiveView();
        QVERIFY(view);
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(80, 80));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(80, 80));
        check("a stroke");
        run(ID_EDIT_UNDO, "Undo");
        run(ID_EDIT_REDO, "Redo");

        // View switches of one window, then a second map window and back.
        run(ID_VIEW_ANIMATE, "Animate");
        run(ID_VIEW_MINIMAP, "Mini Map");
        run(ID_VIEW_OIL, "Oil off");
        run(ID_VIEW_PASSABILITY, "Passability");
        run(ID_VIEW_ZOOM_OUT, "zoom out");
        QVERIFY(firstFrame->m_pSplitter->SplitColumn(200));
        check("two panes");
        run(ID_VIEW_ZOOM_IN, "zoom in, the other pane");
        run(ID_NEXT_PANE, "the next pane");
        run(ID_VIEW_ZOOM_IN, "zoom in, the first pane");
        run(ID_VIEW_TOOLBAR, "no toolbar");
        run(ID_VIEW_CHECK_LIST, "check list");
        QVERIFY(app->DocManager().OpenDocumentFile(second));
        check("a second map");
        CChildFrame* secondFrame = main.ActiveChild();
        QVERIFY(secondFrame && secondFrame != firstFrame);
        run(ID_UNIT_FIRST + 30, "Destroyer in the second");
        main.MdiArea()->setActiveSubWindow(firstFrame);
        main.SetActiveChild(firstFrame);
        check("back to the first");
        main.SetActiveChild(secondFrame);
        check("the second again");
        secondFrame->showMinimized();
        check("the second minimised");

        // Closing them one after the other, then a map again.
        run(ID_FILE_CLOSE, "closing one");
        main.SetActiveChild(nullptr);
        check("none set active");
        while (main.ActiveChild()) {
            main.ActiveChild()->GetDocument().SetModifiedFlag(false);
            run(ID_FILE_CLOSE, "closing all");
        }
        check("no map");
        run(ID_VIEW_TOOLBAR, "toolbar again");
        QVERIFY(app->DocManager().OpenDocumentFile(first));
        check("a map again");
    }
};

QTEST_MAIN(CommandUpdateTest)
#include "CommandUpdateTest.moc"
