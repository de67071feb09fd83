#include "app/MainFrame.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QUrl>
#include <set>

#include "app/ChildFrame.h"
#include "app/DocumentCommands.h"
#include "app/KromeditApp.h"
#include "dialogs/ProgramIconImage.h"
#include "document/KromeditDoc.h"
#include "interface/CommandIds.h"
#include "res/Resources.h"
#include "res/ToolbarImages.h"
#include "view/CommandRules.h"
#include "view/KromeditView.h"

CMainFrame::CMainFrame(CKromeditApp& app) : m_app(app) {
    setWindowTitle(QString::fromLatin1(res::kMainCaption));
    setWindowIcon(AppIcon());
}

CMainFrame::~CMainFrame() = default;

QLabel* CMainFrame::StatusPane(int pane) const {
    return pane >= 0 && pane < 2 ? m_pPanes[pane] : nullptr;
}

CChildFrame* CMainFrame::ActiveChild() const {
    if (!m_pMdiArea)
        return nullptr;
    // There is an active map window whenever there is one at all, also while a dialog or
    // another program has the focus: the one last activated, else the topmost.
    // A window still being made (File > New while its dialog asks for the size) is not shown
    // yet and does not count.
    QList<QMdiSubWindow*> windows = m_pMdiArea->subWindowList(QMdiArea::StackingOrder);
    windows.removeIf([](QMdiSubWindow* w) { return w->isHidden(); });
    if (m_pLastActive && windows.contains(m_pLastActive.data()))
        return qobject_cast<CChildFrame*>(m_pLastActive.data());
    return windows.isEmpty() ? nullptr : qobject_cast<CChildFrame*>(windows.back());
}

std::vector<QMenu*> CMainFrame::CurrentMenus() const {
    std::vector<QMenu*> shown;
    for (QMenu* menu : m_menus)
        if (menu->menuAction()->isVisible())
            shown.push_back(menu);
    return shown;
}

CCommandRoute CMainFrame::Route() {
    CCommandRoute route;
    CChildFrame* child = ActiveChild();
    int n = 0;
    if (child) {
        route.targets[n++] = child->GetActiveView();
        route.targets[n++] = DocumentCommandsOf(*child);
        route.targets[n++] = child;
    }
    route.targets[n++] = this;
    route.targets[n++] = &m_app;
    return route;
}

int CMainFrame::OnCreate() {
    m_pMdiArea = new QMdiArea(this);
    setCentralWidget(m_pMdiArea);
    m_pCommands = new CCommandActions(this, [this] { return Route(); });

    // Every command's action, with its prompt, tooltip and shortcuts.
    for (const res::CommandText& t : res::CommandTexts()) {
        QAction* action = m_pCommands->Action(t.id);
        action->setStatusTip(QString::fromLatin1(t.prompt));
        if (t.tooltip)
            action->setToolTip(QString::fromLatin1(t.tooltip));
    }
    std::map<unsigned, QList<QKeySequence>> keys;
    for (const res::Shortcut& s : res::Shortcuts())
        keys[s.id].append(QKeySequence(QString::fromLatin1(s.keys), QKeySequence::PortableText));
    // A shortcut works only while its action is enabled, so those follow their rules when idle
    // too; the command itself checks its rule once more when it arrives.
    for (const auto& [id, sequences] : keys) {
        m_pCommands->Action(id)->setShortcuts(sequences);
        m_pCommands->UpdateWhenIdle(id);
    }

    // The toolbar: its buttons share the menu commands' actions and update rules.
    m_wndToolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    m_wndToolBar->setObjectName(QStringLiteral("toolbar"));
    m_wndToolBar->setIconSize(QSize(res::kToolbarImageWidth, res::kToolbarImageHeight));
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_wndToolBar->setFloatable(true);
    m_wndToolBar->setMovable(true);
    const QImage strip = PaintToolbarStrip();
    int image = 0;
    for (unsigned id : res::ToolbarButtons()) {
        if (id == 0) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* action = m_pCommands->Action(id);
        action->setIcon(QIcon(QPixmap::fromImage(ToolbarImage(strip, image++))));
        // Menus show check marks, not the buttons' pictures.
        action->setIconVisibleInMenu(false);
        m_wndToolBar->addAction(action);
        m_pCommands->UpdateWhenIdle(id);
    }
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    setDockOptions(dockOptions() | QMainWindow::AllowTabbedDocks);

    // The status bar: pane 0 stretches and shows the prompts, pane 1 is the view's.
    m_wndStatusBar = new QStatusBar(this);
    m_pPanes[0] = new QLabel(QString::fromLatin1(res::kIdleStatusText), m_wndStatusBar);
    m_pPanes[1] = new QLabel(m_wndStatusBar);
    m_pPanes[1]->setFixedWidth(50);
    m_pPanes[1]->setFrameShape(QFrame::Panel);
    m_pPanes[1]->setFrameShadow(QFrame::Sunken);
    m_wndStatusBar->addWidget(m_pPanes[0], 1);
    m_wndStatusBar->addPermanentWidget(m_pPanes[1]);
    setStatusBar(m_wndStatusBar);

    // Menu 128 is menu 129 without the items that need a map: the bar holds 129 and shows or
    // hides those, far cheaper than filling the bar again, and with one mnemonic per menu.
    m_menus = BuildMenu(res::Menu129());
    for (QMenu* menu : m_menus)
        menuBar()->addMenu(menu);
    std::set<QString> titles128;
    std::set<unsigned> items128;
    for (const res::MenuRow& row : res::Menu128()) {
        if (row.kind == res::MenuRowKind::Popup)
            titles128.insert(QString::fromLatin1(row.text));
        else if (row.kind == res::MenuRowKind::Item)
            items128.insert(row.id);
    }
    for (QMenu* menu : m_menus) {
        if (!titles128.count(menu->title())) {
            m_mapOnly.push_back(menu->menuAction());
            continue;
        }
        for (QAction* action : menu->actions()) {
            const unsigned id = action->data().toUInt();
            if (!action->isSeparator() && !action->menu() && id != 0 && !items128.count(id) &&
                (id < ID_FILE_MRU_FIRST || id > ID_FILE_MRU_LAST))
                m_mapOnly.push_back(action);
        }
    }
    m_bMapMenu = true;
    for (QMenu* menu : m_menus)
        if (menu->title() == QStringLiteral("&Window"))
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillWindowList(menu); });

    OnActiveChildChanged();

    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (window)
            m_pLastActive = window;
        OnActiveChildChanged();
    });
    setAcceptDrops(true);
    setWindowState(windowState() | Qt::WindowMaximized);
    return 0;
}

std::vector<QMenu*> CMainFrame::BuildMenu(std::span<const res::MenuRow> rows) {
    std::vector<QMenu*> top;
    std::vector<QMenu*> stack;
    for (const res::MenuRow& row : rows) {
        switch (row.kind) {
        case res::MenuRowKind::Popup: {
            const QString title = QString::fromLatin1(row.text);
            QMenu* menu = stack.empty() ? new QMenu(title, this) : stack.back()->addMenu(title);
            if (stack.empty())
                top.push_back(menu);
            m_pCommands->WatchMenu(menu);
            stack.push_back(menu);
            break;
        }
        case res::MenuRowKind::EndPopup:
            stack.pop_back();
            break;
        case res::MenuRowKind::Separator:
            stack.back()->addSeparator();
            break;
        case res::MenuRowKind::Item: {
            QAction* action = m_pCommands->Action(row.id);
            if (action->text().isEmpty())
                action->setText(QString::fromLatin1(row.text));
            stack.back()->addAction(action);
            break;
        }
        case res::MenuRowKind::RecentFiles:
            for (unsigned id = ID_FILE_MRU_FIRST; id <= ID_FILE_MRU_LAST; ++id)
                stack.back()->addAction(m_pCommands->Action(id));
            break;
        }
    }
    return top;
}

void CMainFrame::FillWindowList(QMenu* menu) {
    for (QAction* item : m_windowItems)
        delete item;
    m_windowItems.clear();
    const QList<QMdiSubWindow*> windows = m_pMdiArea->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    m_windowItems.push_back(menu->addSeparator());
    CChildFrame* active = ActiveChild();
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* window = windows[i];
        QString title = window->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(title));
        item->setCheckable(true);
        item->setChecked(window == active);
        connect(item, &QAction::triggered, this, [this, window] {
            m_pMdiArea->setActiveSubWindow(window);
            SetActiveChild(window);
        });
        m_windowItems.push_back(item);
    }
}

void CMainFrame::SetActiveChild(QMdiSubWindow* child) {
    m_pLastActive = child;
    OnActiveChildChanged();
}

void CMainFrame::OnActiveChildChanged() {
    CChildFrame* child = ActiveChild();
    const bool mapMenu = child != nullptr;
    if (mapMenu != m_bMapMenu) {
        m_bMapMenu = mapMenu;
        for (QAction* action : m_mapOnly)
            action->setVisible(mapMenu);
    }
    // A maximised map window adds its title to the caption by itself.
}

void CMainFrame::SetStatusPaneText(int pane, const std::string& text) {
    if (QLabel* label = StatusPane(pane)) {
        label->setText(QString::fromStdString(text));
        label->repaint();
    }
}

bool CMainFrame::event(QEvent* event) {
    // Prompts go to pane 0; when none is shown the idle text comes back.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (m_pPanes[0])
            m_pPanes[0]->setText(tip.isEmpty() ? QString::fromLatin1(res::kIdleStatusText) : tip);
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!m_app.CloseAllForExit()) {
        event->ignore();
        return;
    }
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    activateWindow();
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            m_app.DocManager().OpenDocumentFile(url.toLocalFile());
}

bool CMainFrame::HasCommand(unsigned id) const {
    switch (id) {
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR:
    case ID_WINDOW_NEW:
    case ID_WINDOW_CASCADE:
    case ID_WINDOW_TILE:
    case ID_WINDOW_ARRANGE:
    case ID_HELP:
    case ID_HELP_INDEX:
    case ID_HELP_USING:
    case ID_CONTEXT_HELP:
        return true;
    default:
        return false;
    }
}

bool CMainFrame::OnCommand(unsigned id) {
    if (!HasCommand(id))
        return false;
    switch (id) {
    case ID_VIEW_TOOLBAR:
        m_wndToolBar->setVisible(!m_wndToolBar->isVisible());
        return true;
    case ID_VIEW_STATUS_BAR:
        m_wndStatusBar->setVisible(!m_wndStatusBar->isVisible());
        return true;
    case ID_WINDOW_CASCADE:
        m_pMdiArea->cascadeSubWindows();
        return true;
    case ID_WINDOW_TILE:
        m_pMdiArea->tileSubWindows();
        return true;
    case ID_WINDOW_ARRANGE:
        // Minimised map windows line up along the bottom of the area.
        for (QMdiSubWindow* w : m_pMdiArea->subWindowList())
            if (w->isMinimized())
                w->showMinimized();
        return true;
    default:
        // New Window and help: there is no second window of a map and no help content.
        return true;
    }
}

bool CMainFrame::OnUpdateCommand(unsigned id, CCmdUI& ui) {
    if (IsAlwaysDisabled(id)) {
        ui.Enable(false);
        return true;
    }
    if (id == ID_VIEW_TOOLBAR || id == ID_VIEW_STATUS_BAR) {
        QWidget* bar = id == ID_VIEW_TOOLBAR ? static_cast<QWidget*>(m_wndToolBar) : m_wndStatusBar;
        ui.SetCheck(!bar->isHidden());
        return true;
    }
    return false;
}
