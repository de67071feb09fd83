#include "platform/CommandRouting.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QActionEvent>
#include <QMenu>
#include <QThread>
#include <QWidget>
#include <set>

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

namespace {

// What the plain walk of a menu makes of one of its actions: an item to update (id non-zero), a
// submenu to walk, or neither.
struct Listing {
    unsigned id = 0;
    QMenu* submenu = nullptr;
};

Listing ListingOf(QAction* action) {
    Listing listing;
    listing.submenu = action->menu();
    if (action->isSeparator() || listing.submenu)
        return listing;
    bool ok = false;
    const unsigned id = action->data().toUInt(&ok);
    if (ok)
        listing.id = id;
    return listing;
}

} // namespace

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
    Applied& applied = m_actions.emplace(id, Command{action, {}}).first->second.applied;
    // Whoever changed it (a click toggles a check mark), the next update asks Qt again.
    connect(action, &QAction::changed, this, [&applied] { applied.valid = false; });
    m_bIdleStale = true;
    return action;
}

QAction* CCommandActions::FindAction(unsigned id) const {
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second.action;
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
    else if (ui.m_pLatin1Text && action->text() != QLatin1StringView(ui.m_pLatin1Text))
        action->setText(QString::fromLatin1(ui.m_pLatin1Text));
}

void CCommandActions::Apply(QAction* action, const CCmdUI& ui, Applied& applied) {
    if (applied.valid && applied.enabled == ui.m_bEnabled &&
        (!ui.m_checked || (applied.checkable && applied.checked == *ui.m_checked)) &&
        (ui.m_text ? applied.text == *ui.m_text
                   : !ui.m_pLatin1Text || applied.text == QLatin1StringView(ui.m_pLatin1Text)))
        return;
    Apply(action, ui);
    // After the setters, whose changes have just made it invalid.
    applied = {true, ui.m_bEnabled, action->isCheckable(), action->isChecked(), action->text()};
}

CCommandActions::Item CCommandActions::ItemOf(QAction* action, unsigned id) {
    const auto it = m_actions.find(id);
    return {action, id,
            it != m_actions.end() && it->second.action == action ? &it->second.applied : nullptr};
}

void CCommandActions::UpdateCommand(unsigned id) {
    if (QAction* action = FindAction(id))
        Apply(action, QueryState(id));
}

CCommandRoute CCommandActions::BeginPass() {
    // The rules do not change the route, so one pass asks for it once. Which target has a
    // command follows from the targets' command maps alone: while those stay, so does every
    // answer found before.
    const CCommandRoute route = m_route();
    bool changed = false;
    for (int i = 0; i < CCommandRoute::kMaxTargets; ++i) {
        const CCommandMap* map = route.targets[i] ? &route.targets[i]->CommandMap() : nullptr;
        changed |= map != m_routeMaps[i];
        m_routeMaps[i] = map;
    }
    m_nGeneration += changed;
    return route;
}

void CCommandActions::UpdateItem(const CCommandRoute& route, Item& item) {
    if (item.generation != m_nGeneration) {
        item.generation = m_nGeneration;
        item.slot = -1;
        item.update = nullptr;
        for (int i = 0; i < CCommandRoute::kMaxTargets; ++i)
            if (const CCommandEntry* entry =
                    m_routeMaps[i] ? m_routeMaps[i]->Find(item.id) : nullptr) {
                item.slot = i;
                item.update = entry->update;
                break;
            }
    }
    CCmdUI ui(item.id);
    if (item.update)
        item.update(*route.targets[item.slot], ui);
    else
        ui.m_bEnabled = false;
    if (item.applied)
        Apply(item.action, ui, *item.applied);
    else
        Apply(item.action, ui);
}

CCommandActions::MenuItems& CCommandActions::ListOf(QMenu* menu) {
    const auto [it, made] = m_menuItems.try_emplace(menu);
    if (made) {
        it->second.menu = menu;
        // Told of every item added, removed or changed, so that the list is made again only then.
        menu->installEventFilter(this);
        connect(menu, &QObject::destroyed, this, [this, menu] { m_menuItems.erase(menu); });
    }
    return it->second;
}

CCommandActions::MenuItems& CCommandActions::Fresh(MenuItems& list) {
    if (!list.stale)
        return list;
    list.items.clear();
    list.submenus.clear();
    for (QAction* action : list.menu->actions()) {
        const Listing listing = ListingOf(action);
        if (listing.submenu)
            list.submenus.push_back({action, listing.submenu, &ListOf(listing.submenu)});
        else if (listing.id != 0)
            list.items.push_back(ItemOf(action, listing.id));
    }
    list.stale = false;
    return list;
}

bool CCommandActions::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ActionAdded && type != QEvent::ActionRemoved &&
        type != QEvent::ActionChanged)
        return false;
    const auto it = m_menuItems.find(watched);
    if (it == m_menuItems.end() || it->second.stale)
        return false;
    MenuItems& list = it->second;
    if (type != QEvent::ActionChanged) {
        list.stale = true;
        return false;
    }
    // Most changes are the updates' own (enabled, checked, text): the list stays unless the
    // action became or stopped being an item or a submenu.
    QAction* action = static_cast<QActionEvent*>(event)->action();
    const Listing now = ListingOf(action);
    Listing was;
    for (const Item& item : list.items)
        if (item.action == action)
            was.id = item.id;
    for (const Submenu& sub : list.submenus)
        if (sub.action == action)
            was.submenu = sub.menu;
    if (now.id != was.id || now.submenu != was.submenu)
        list.stale = true;
    return false;
}

void CCommandActions::UpdateTree(const CCommandRoute& route, MenuItems& list) {
    for (Item& item : Fresh(list).items)
        UpdateItem(route, item);
    for (const Submenu& sub : list.submenus)
        UpdateTree(route, *sub.list);
}

void CCommandActions::UpdateMenu(QMenu* menu) {
    const CCommandRoute route = BeginPass();
    for (Item& item : Fresh(ListOf(menu)).items)
        UpdateItem(route, item);
}

void CCommandActions::UpdateMenuTree(QMenu* menu) {
    UpdateTree(BeginPass(), ListOf(menu));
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
    m_bIdleStale = true;
}

void CCommandActions::OnIdle() {
    if (m_bIdleStale) {
        // Each command once: a second update in the same pass would give the same state.
        m_idleItems.clear();
        std::set<unsigned> seen;
        for (unsigned id : m_idleCommands)
            if (QAction* action = FindAction(id); action && seen.insert(id).second)
                m_idleItems.push_back(ItemOf(action, id));
        m_bIdleStale = false;
    }
    if (m_idleItems.empty())
        return;
    const CCommandRoute route = BeginPass();
    for (Item& item : m_idleItems)
        UpdateItem(route, item);
}
