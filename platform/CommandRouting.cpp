#include "platform/CommandRouting.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QMenu>
#include <QThread>
#include <QWidget>

#include "platform/AccessibleButtons.h"

CCommandMap::CCommandMap(std::initializer_list<CCommandEntry> entries) {
    for (const CCommandEntry& entry : entries)
        m_entries.emplace(entry.id, entry);
}

const CCommandEntry* CCommandMap::Find(unsigned id) const {
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : &it->second;
}

bool CCmdTarget::OnCommand(unsigned id) {
    const CCommandEntry* entry = FindCommand(id);
    if (!entry)
        return false;
    entry->run(*this, id);
    return true;
}

bool CCmdTarget::OnUpdateCommand(unsigned id, CCmdUI& ui) {
    const CCommandEntry* entry = FindCommand(id);
    if (!entry)
        return false;
    entry->update(*this, ui);
    return true;
}

CCommandActions::CCommandActions(QWidget* parent, RouteProvider route)
    : QObject(parent), m_pParent(parent), m_route(std::move(route)) {
    // The toolbar's buttons run their commands for a screen reader as for a click.
    InstallAccessibleButtons();
    // The toolbar follows the state whenever the event loop is about to wait.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                &CCommandActions::OnIdle);
}

QAction* CCommandActions::Action(unsigned id) {
    if (QAction* action = FindAction(id))
        return action;
    auto* action = new QAction(m_pParent);
    action->setData(id);
    // A shortcut is meant for the whole main window, whatever has the focus in it.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    m_pParent->addAction(action);
    m_actions.emplace(id, action);
    return action;
}

QAction* CCommandActions::FindAction(unsigned id) const {
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

CCmdTarget* CCommandActions::Handler(unsigned id, const CCommandEntry*& entry) const {
    const CCommandRoute route = m_route();
    for (CCmdTarget* target : route.targets)
        if (target && (entry = target->FindCommand(id)) != nullptr)
            return target;
    entry = nullptr;
    return nullptr;
}

CCmdUI CCommandActions::QueryState(unsigned id) const {
    CCmdUI ui(id);
    const CCommandEntry* entry = nullptr;
    if (CCmdTarget* target = Handler(id, entry))
        entry->update(*target, ui);
    else
        ui.m_bEnabled = false;
    return ui;
}

void CCommandActions::Apply(QAction* action, const CCmdUI& ui) {
    action->setEnabled(ui.m_bEnabled);
    if (ui.m_checked) {
        action->setCheckable(true);
        action->setChecked(*ui.m_checked);
    }
    if (ui.m_text)
        action->setText(*ui.m_text);
}

void CCommandActions::UpdateCommand(unsigned id) {
    if (QAction* action = FindAction(id))
        Apply(action, QueryState(id));
}

void CCommandActions::UpdateMenu(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || action->menu())
            continue;
        bool ok = false;
        const unsigned id = action->data().toUInt(&ok);
        if (ok && id != 0)
            Apply(action, QueryState(id));
    }
}

void CCommandActions::UpdateMenuTree(QMenu* menu) {
    UpdateMenu(menu);
    for (QAction* action : menu->actions())
        if (QMenu* sub = action->menu())
            UpdateMenuTree(sub);
}

bool CCommandActions::Execute(unsigned id) {
    // The state may have changed since the item was last updated; a disabled command does
    // nothing, whether it came from a shortcut, a menu or a button.
    const CCmdUI state = QueryState(id);
    if (QAction* action = FindAction(id))
        Apply(action, state);
    if (!state.m_bEnabled)
        return false;
    const CCommandEntry* entry = nullptr;
    CCmdTarget* target = Handler(id, entry);
    if (!target)
        return false;
    entry->run(*target, id);
    return true;
}

void CCommandActions::WatchMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
}

void CCommandActions::UpdateWhenIdle(unsigned id) {
    m_idleCommands.push_back(id);
}

void CCommandActions::OnIdle() {
    for (unsigned id : m_idleCommands)
        UpdateCommand(id);
}
