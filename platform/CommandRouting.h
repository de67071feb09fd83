#pragma once
// Commands by identifier: one QAction per command, offered along a route of command targets
// (active view, its document, active child frame, main frame, application). The first target
// with a handler runs the command; the first with an update handler enables, checks and
// relabels its items. An item that no target has any handler for is disabled.
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>

class QAction;
class QMenu;
class QWidget;

// What an update handler sets on a command's items; what it leaves alone stays as it was.
class CCmdUI {
public:
    explicit CCmdUI(unsigned id) : m_nID(id) {}
    void Enable(bool on = true) { m_bEnabled = on; }
    void SetCheck(bool on = true) { m_checked = on; }
    void SetText(const QString& text) { m_text = text; }

    unsigned m_nID;
    bool m_bEnabled = true;
    std::optional<bool> m_checked;
    std::optional<QString> m_text;
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    // Runs the handler of id; false when this target has none.
    virtual bool OnCommand(unsigned id) {
        (void)id;
        return false;
    }
    // Runs the update handler of id; false when this target has none.
    virtual bool OnUpdateCommand(unsigned id, CCmdUI& ui) {
        (void)id;
        (void)ui;
        return false;
    }
    // Whether OnCommand would run a handler for id.
    virtual bool HasCommand(unsigned id) const {
        (void)id;
        return false;
    }
};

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
    // The state the route gives id now.
    CCmdUI QueryState(unsigned id) const;
    // Ask again whenever a menu opens.
    void WatchMenu(QMenu* menu);
    // Commands asked whenever the program is idle (the toolbar's).
    void UpdateWhenIdle(unsigned id);

private:
    void Apply(QAction* action, const CCmdUI& ui);
    void OnIdle();

    QWidget* m_pParent;
    RouteProvider m_route;
    std::map<unsigned, QAction*> m_actions;
    std::vector<unsigned> m_idleCommands;
};
