#pragma once
// Commands by identifier: one QAction per command, offered along a route of command targets
// (active view, its document, active child frame, main frame, application). Each command is one
// row of the command table (res/Commands.def), which names the target that handles it, its
// handler and its update rule; each target holds the map of its own rows. The route asks every
// target for the command's entry and the one that has it enables, checks, relabels and runs it.
// A command that no target on the route has is disabled. An update pass (a menu opening, the
// idle update) asks for the route once and keeps each menu's items and which target answered
// each, until the menu's items change or the route holds targets with other command maps.
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

class QAction;
class QMenu;
class QWidget;

// What an update handler sets on a command's items; what it leaves alone stays as it was.
class CCmdUI {
public:
    explicit CCmdUI(unsigned id) : m_nID(id) {}
    void Enable(bool on = true) { m_bEnabled = on; }
    void SetCheck(bool on = true) { m_checked = on; }
    void SetText(const QString& text) {
        m_text = text;
        m_pLatin1Text = nullptr;
    }
    // Text that outlives the update, in Latin-1: made a QString only when the item's differs.
    void SetLatin1Text(const char* text) {
        m_text.reset();
        m_pLatin1Text = text;
    }

    unsigned m_nID;
    bool m_bEnabled = true;
    std::optional<bool> m_checked;
    std::optional<QString> m_text;
    const char* m_pLatin1Text = nullptr;
};

class CCmdTarget;

template <class Member> struct MemberOf;
template <class Class_, class Type> struct MemberOf<Type Class_::*> { using Class = Class_; };

// One command of a target: its handler and its update rule, bound to the target's class.
struct CCommandEntry {
    unsigned id;
    void (*run)(CCmdTarget& target, unsigned id);
    void (*update)(CCmdTarget& target, CCmdUI& ui);

    // Handler: a member taking the identifier or nothing. Rule: a member taking the CCmdUI.
    template <auto Handler, auto Rule> static CCommandEntry Bind(unsigned id);
};

// A target's commands by identifier, made from the target's rows of the command table.
class CCommandMap {
public:
    CCommandMap(std::initializer_list<CCommandEntry> entries);
    const CCommandEntry* Find(unsigned id) const;

private:
    std::map<unsigned, CCommandEntry> m_entries;
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // Runs the handler of id; false when this target has none.
    bool OnCommand(unsigned id);
    // Runs the update rule of id; false when this target has none.
    bool OnUpdateCommand(unsigned id, CCmdUI& ui);
    const CCommandEntry* FindCommand(unsigned id) const { return GetCommandMap().Find(id); }
    // The same map for as long as the target lives: the update pass keeps what it found in it.
    const CCommandMap& CommandMap() const { return GetCommandMap(); }

    // Rules and a handler that rows of any target may name.
    void Enabled(CCmdUI& ui) { ui.Enable(true); }
    void Disabled(CCmdUI& ui) { ui.Enable(false); }
    // For the commands the program offers but that do nothing (no help content, no printing).
    void DoNothing() {}

protected:
    virtual const CCommandMap& GetCommandMap() const = 0;
};

template <auto Handler, auto Rule> CCommandEntry CCommandEntry::Bind(unsigned id) {
    return {
        id,
        [](CCmdTarget& target, unsigned command) {
            auto& self = static_cast<typename MemberOf<decltype(Handler)>::Class&>(target);
            if constexpr (std::is_invocable_v<decltype(Handler), decltype(self), unsigned>)
                (self.*Handler)(command);
            else
                (self.*Handler)();
        },
        [](CCmdTarget& target, CCmdUI& ui) {
            (static_cast<typename MemberOf<decltype(Rule)>::Class&>(target).*Rule)(ui);
        },
    };
}

// The targets to ask, in order; null entries are skipped.
struct CCommandRoute {
    static constexpr int kMaxTargets = 5;
    CCmdTarget* targets[kMaxTargets] = {};
};

class CCommandActions : public QObject {
    Q_OBJECT
public:
    using RouteProvider = std::function<CCommandRoute()>;

    // parent receives every action, so that the shortcuts work in every state of the window.
    CCommandActions(QWidget* parent, RouteProvider route);

    // The action of id, made on first use.
    QAction* Action(unsigned id);
    QAction* FindAction(unsigned id) const;
    // Ask the route for the state of id and apply it to its action.
    void UpdateCommand(unsigned id);
    // The menu's own items (submenus update when they open).
    void UpdateMenu(QMenu* menu);
    // The menu and all its submenus.
    void UpdateMenuTree(QMenu* menu);
    // Runs the command through the route; dropped while its update state is disabled.
    bool Execute(unsigned id);
    // The state the route gives id now, asking each target on the route.
    CCmdUI QueryState(unsigned id) const;
    // Ask again whenever a menu opens.
    void WatchMenu(QMenu* menu);
    // Commands asked whenever the program is idle (the toolbar's).
    void UpdateWhenIdle(unsigned id);
    const std::vector<unsigned>& IdleCommands() const { return m_idleCommands; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the last update left on one of our actions, until the action reports a change: an
    // update that would set the same again need not ask Qt. Our actions have no icon text, so
    // text() is the text last set.
    struct Applied {
        bool valid = false;
        bool enabled = false;
        bool checkable = false;
        bool checked = false;
        QString text;
    };
    struct Command {
        QAction* action;
        Applied applied;
    };
    // An item to update: its action and command, and which target of the route has the command
    // with its rule, as last found (again once the route's targets have other command maps).
    struct Item {
        QAction* action;
        unsigned id;
        // Null for an action not made here.
        Applied* applied = nullptr;
        unsigned generation = 0;
        int slot = -1;
        void (*update)(CCmdTarget& target, CCmdUI& ui) = nullptr;
    };
    struct MenuItems;
    // The submenu's list goes only with the submenu, after its action has left this menu and
    // made this list stale.
    struct Submenu {
        QAction* action;
        QMenu* menu;
        MenuItems* list;
    };
    struct MenuItems {
        QMenu* menu;
        std::vector<Item> items;
        std::vector<Submenu> submenus;
        bool stale = true;
    };

    // The target on the route that has id, and its entry; null when none has it.
    CCmdTarget* Handler(unsigned id, const CCommandEntry*& entry) const;
    static void Apply(QAction* action, const CCmdUI& ui);
    static void Apply(QAction* action, const CCmdUI& ui, Applied& applied);
    // The item of action for command id.
    Item ItemOf(QAction* action, unsigned id);
    void OnIdle();
    // The route for one pass of updates; bumps the generation when its command maps changed.
    CCommandRoute BeginPass();
    void UpdateItem(const CCommandRoute& route, Item& item);
    MenuItems& ListOf(QMenu* menu);
    // Makes the list again if stale.
    MenuItems& Fresh(MenuItems& list);
    void UpdateTree(const CCommandRoute& route, MenuItems& list);

    QWidget* m_pParent;
    RouteProvider m_route;
    std::map<unsigned, Command> m_actions;
    std::vector<unsigned> m_idleCommands;
    // Each id once, in the order first asked for.
    std::vector<Item> m_idleItems;
    bool m_bIdleStale = true;
    std::unordered_map<const QObject*, MenuItems> m_menuItems;
    const CCommandMap* m_routeMaps[CCommandRoute::kMaxTargets] = {};
    unsigned m_nGeneration = 1;
};
