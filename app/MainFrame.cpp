#include "app/MainFrame.h"

#include <QActionEvent>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <set>

#include "app/CheckListDock.h"
#include "app/ChildFrame.h"
#include "app/KromeditApp.h"
#include "dialogs/ProgramIconImage.h"
#include "document/KromeditDoc.h"
#include "interface/CommandIds.h"
#include "res/Resources.h"
#include "res/ToolbarImages.h"
#include "view/KromeditView.h"
#include "view/ToolRules.h"

namespace {

// The pointer's pane keeps the height the status bar gave it: a new text then lays nothing out.
// Otherwise every text, at every pointer move, has the status bar drawn again whole, each pane
// and frame. A new font or style lets the bar size it again.
class CPointerPane : public QLabel {
public:
    explicit CPointerPane(QWidget* parent) : QLabel(parent) {}
    void HoldHeight() {
        if (m_bHeld || !isVisible())
            return;
        m_bHeld = true;
        setFixedHeight(height());
    }

protected:
    void changeEvent(QEvent* event) override {
        if (m_bHeld &&
            (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
            m_bHeld = false;
            setMinimumHeight(0);
            setMaximumHeight(QWIDGETSIZE_MAX);
        }
        QLabel::changeEvent(event);
    }

private:
    bool m_bHeld = false;
};

} // namespace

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
        route.targets[n++] = child->DocumentTarget();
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
    CreateActions();
    CreateToolBar();
    CreateStatusBar();
    CreateMenus();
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

void CMainFrame::CreateActions() {
    // Every command's action, with its text, prompt, tooltip and shortcuts.
    for (const res::CommandRow& row : res::Commands()) {
        QAction* action = m_pCommands->Action(row.id);
        if (row.menuText)
            action->setText(QString::fromLatin1(row.menuText));
        action->setStatusTip(QString::fromLatin1(row.prompt));
        if (row.tooltip)
            action->setToolTip(QString::fromLatin1(row.tooltip));
        if (!row.keys)
            continue;
        action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(row.keys),
                                                          QKeySequence::PortableText));
        // A shortcut works only while its action is enabled, so those follow their rules when
        // idle too; the command itself checks its rule once more when it arrives.
        m_pCommands->UpdateWhenIdle(row.id);
    }
}

void CMainFrame::CreateToolBar() {
    // Its buttons share the menu commands' actions and update rules.
    m_pToolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    m_pToolBar->setObjectName(QStringLiteral("toolbar"));
    m_pToolBar->setIconSize(QSize(res::kToolbarImageWidth, res::kToolbarImageHeight));
    m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_pToolBar->setFloatable(true);
    m_pToolBar->setMovable(true);
    const QImage strip = PaintToolbarStrip();
    int image = 0;
    for (unsigned id : res::ToolbarButtons()) {
        if (id == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        QAction* action = m_pCommands->Action(id);
        action->setIcon(QIcon(QPixmap::fromImage(ToolbarImage(strip, image++))));
        // Menus show check marks, not the buttons' pictures.
        action->setIconVisibleInMenu(false);
        m_pToolBar->addAction(action);
        m_pCommands->UpdateWhenIdle(id);
    }
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    setDockOptions(dockOptions() | QMainWindow::AllowTabbedDocks);
}

void CMainFrame::CreateStatusBar() {
    // Pane 0 stretches and shows the prompts, pane 1 is the view's.
    m_pStatusBar = new QStatusBar(this);
    m_pPanes[0] = new QLabel(QString::fromLatin1(res::kIdleStatusText), m_pStatusBar);
    m_pPanes[1] = new CPointerPane(m_pStatusBar);
    m_pPanes[1]->setFixedWidth(50);
    m_pPanes[1]->setFrameShape(QFrame::Panel);
    m_pPanes[1]->setFrameShadow(QFrame::Sunken);
    m_pStatusBar->addWidget(m_pPanes[0], 1);
    m_pStatusBar->addPermanentWidget(m_pPanes[1]);
    setStatusBar(m_pStatusBar);
}

void CMainFrame::CreateMenus() {
    // The no-map menu bar is the map-open one without the items that need a map: the bar holds
    // the map-open menus and shows or hides those, far cheaper than filling the bar again, and
    // with one mnemonic per menu.
    m_menus = BuildMenu(res::MapOpenMenu());
    for (QMenu* menu : m_menus)
        menuBar()->addMenu(menu);
    std::set<QString> noMapTitles;
    std::set<unsigned> noMapItems;
    for (const res::MenuRow& row : res::NoMapMenu()) {
        if (row.kind == res::MenuRowKind::Popup)
            noMapTitles.insert(QString::fromLatin1(row.title));
        else if (row.kind == res::MenuRowKind::Item)
            noMapItems.insert(row.id);
    }
    for (QMenu* menu : m_menus) {
        if (!noMapTitles.count(menu->title())) {
            m_mapOnlyMenus.push_back(menu->menuAction());
            continue;
        }
        const QList<QAction*> items = menu->actions();
        for (qsizetype i = 0; i < items.size(); ++i) {
            QAction* action = items[i];
            const unsigned id = action->data().toUInt();
            if (!action->isSeparator() && !action->menu() && id != 0 && !noMapItems.count(id) &&
                (id < ID_FILE_MRU_FIRST || id > ID_FILE_MRU_LAST))
                m_mapOnlyItems.push_back(
                    {menu, action, i + 1 < items.size() ? items[i + 1] : nullptr});
        }
    }
    m_bMapMenu = true;
    for (QMenu* menu : m_menus)
        if (menu->title() == QStringLiteral("&Window"))
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillWindowList(menu); });
}

std::vector<QMenu*> CMainFrame::BuildMenu(std::span<const res::MenuRow> rows) {
    std::vector<QMenu*> top;
    std::vector<QMenu*> stack;
    for (const res::MenuRow& row : rows) {
        switch (row.kind) {
        case res::MenuRowKind::Popup: {
            const QString title = QString::fromLatin1(row.title);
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
        case res::MenuRowKind::Item:
            stack.back()->addAction(m_pCommands->Action(row.id));
            break;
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
        item->setStatusTip(QStringLiteral("Activate this window"));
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
        ShowMapOnlyItems(mapMenu);
    }
    // The caption follows the window's maximising and restoring too.
    if (child)
        connect(child, &QMdiSubWindow::windowStateChanged, this, &CMainFrame::UpdateCaption,
                Qt::UniqueConnection);
    UpdateCaption();
    if (m_pCheckList)
        m_pCheckList->SetMapWindow(child);
}

namespace {

// Holds back the menu bar's news of its menus shown or hidden, and gives it one piece of news
// at the end: the bar lays out all its titles again at each, shaping every one of their texts.
// A native menu bar mirrors each change as it comes, so it is left alone.
class CMenuBarNews : public QObject {
public:
    explicit CMenuBarNews(QMenuBar* bar) : m_bar(bar) {
        if (!bar->isNativeMenuBar())
            bar->installEventFilter(this);
    }
    ~CMenuBarNews() override {
        m_bar->removeEventFilter(this);
        if (m_last) {
            QActionEvent news(QEvent::ActionChanged, m_last);
            QCoreApplication::sendEvent(m_bar, &news);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_bar || event->type() != QEvent::ActionChanged)
            return false;
        m_last = static_cast<QActionEvent*>(event)->action();
        return true;
    }

private:
    QMenuBar* m_bar;
    QAction* m_last = nullptr;
};

} // namespace

void CMainFrame::ShowMapOnlyItems(bool shown) {
    {
        CMenuBarNews news(menuBar());
        for (QAction* menu : m_mapOnlyMenus)
            menu->setVisible(shown);
    }
    // An action hidden would hide its toolbar button too: the menus lose the items instead.
    if (!shown) {
        for (const MapOnlyItem& item : m_mapOnlyItems)
            item.menu->removeAction(item.action);
        return;
    }
    // From the last, so that the item each comes before is in its menu again.
    for (auto it = m_mapOnlyItems.rbegin(); it != m_mapOnlyItems.rend(); ++it)
        it->menu->insertAction(it->before, it->action);
}

QString CMainFrame::Caption() const {
    const QString caption = QString::fromLatin1(res::kMainCaption);
    const CChildFrame* child = ActiveChild();
    if (!child || child->windowTitle().isEmpty())
        return caption;
    if (child->isMaximized())
        return QStringLiteral("%1 - [%2]").arg(caption, child->windowTitle());
    return QStringLiteral("%1 - %2").arg(caption, child->windowTitle());
}

void CMainFrame::UpdateCaption() {
    const QString caption = Caption();
    if (windowTitle() != caption)
        setWindowTitle(caption);
}

void CMainFrame::SetStatusPaneText(int pane, const std::string& text) {
    if (QLabel* label = StatusPane(pane)) {
        if (pane == 1)
            static_cast<CPointerPane*>(label)->HoldHeight();
        label->setText(QString::fromStdString(text));
        // The pointer's pane is 50 pixels wide, wider while it names a unit: as wide as any
        // unit's text, so that the panes stay put while the pointer goes from unit to unit.
        if (pane == 1) {
            const bool unit = text.find("  ") != std::string::npos;
            const QFontMetrics metrics = label->fontMetrics();
            const int frame = 2 * label->frameWidth() + 6;
            int width = 50;
            if (unit) {
                if (m_nUnitPaneText == 0 || m_unitPaneFont != label->font()) {
                    m_unitPaneFont = label->font();
                    m_nUnitPaneText = 0;
                    for (const std::string& widest : WidestUnitStatusTexts())
                        m_nUnitPaneText =
                            std::max(m_nUnitPaneText,
                                     metrics.horizontalAdvance(QString::fromStdString(widest)));
                    m_bEvenDigits = true;
                    for (char digit = '1'; digit <= '9'; ++digit)
                        m_bEvenDigits = m_bEvenDigits && metrics.horizontalAdvance(QChar(digit)) ==
                                                             metrics.horizontalAdvance(QChar('0'));
                }
                width = std::max(50, m_nUnitPaneText + frame);
                // Digits of unequal widths can make a nearer cell's text wider still.
                if (!m_bEvenDigits)
                    width = std::max(width, metrics.horizontalAdvance(label->text()) + frame);
            }
            label->setFixedWidth(width);
        }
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

void CMainFrame::changeEvent(QEvent* event) {
    // A maximised map window writes its own title into the caption, and takes it out again
    // when restored; the caption stays the one Caption gives.
    if (event->type() == QEvent::WindowTitleChange && m_pMdiArea)
        UpdateCaption();
    QMainWindow::changeEvent(event);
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

const CCommandMap& CMainFrame::GetCommandMap() const {
#define CMD_MAIN_FRAME(id, handler, rule, ...)                                                     \
    CCommandEntry::Bind<&CMainFrame::handler, &CMainFrame::rule>(id),
    static const CCommandMap map{
#include "res/Commands.def"
    };
    return map;
}

void CMainFrame::OnViewToolbar() {
    m_pToolBar->setVisible(!m_pToolBar->isVisible());
}

CCheckListDock* CMainFrame::MakeCheckList() {
    // Made when first asked for: until then it would only wait, hidden, and making it is a
    // good part of the start-up.
    if (!m_pCheckList) {
        m_pCheckList = new CCheckListDock(this);
        m_pCheckList->hide();
        addDockWidget(Qt::RightDockWidgetArea, m_pCheckList);
        m_pCheckList->SetMapWindow(ActiveChild());
    }
    return m_pCheckList;
}

QMenu* CMainFrame::createPopupMenu() {
    // The toolbar's context menu lists the dock too.
    MakeCheckList();
    return QMainWindow::createPopupMenu();
}

void CMainFrame::OnViewCheckList() {
    MakeCheckList();
    m_pCheckList->setVisible(m_pCheckList->isHidden());
}

void CMainFrame::OnUpdateViewCheckList(CCmdUI& ui) {
    ui.SetCheck(m_pCheckList && !m_pCheckList->isHidden());
}

void CMainFrame::OnViewStatusBar() {
    m_pStatusBar->setVisible(!m_pStatusBar->isVisible());
}

void CMainFrame::OnUpdateViewToolbar(CCmdUI& ui) {
    ui.SetCheck(!m_pToolBar->isHidden());
}

void CMainFrame::OnUpdateViewStatusBar(CCmdUI& ui) {
    ui.SetCheck(!m_pStatusBar->isHidden());
}

void CMainFrame::OnWindowCascade() {
    // Qt's cascade gives every window its size hint, a title bar with no map below it. Here
    // each keeps a useful size: the area less one step of the staircase per further window,
    // never below half the area, each window one title bar lower and further right than the one
    // behind it, the active one in front and last.
    QList<QMdiSubWindow*> windows = m_pMdiArea->subWindowList(QMdiArea::StackingOrder);
    windows.removeIf([](QMdiSubWindow* w) { return w->isHidden() || w->isMinimized(); });
    if (windows.isEmpty())
        return;
    QMdiSubWindow* active = ActiveChild();
    if (windows.removeOne(active))
        windows.append(active);
    const QRect area = m_pMdiArea->viewport()->rect();
    QMdiSubWindow* first = windows.front();
    const int step = first->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, first) +
                     first->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, first);
    const int fitting = std::max(0, std::min((area.width() - area.width() / 2) / step,
                                             (area.height() - area.height() / 2) / step));
    const int steps = std::min(int(windows.size()) - 1, fitting);
    const QSize size(area.width() - steps * step, area.height() - steps * step);
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* window = windows[i];
        if (window->isMaximized())
            window->showNormal();
        const int offset = (i % (steps + 1)) * step;
        window->setGeometry(QRect(area.topLeft() + QPoint(offset, offset), size));
        window->raise();
    }
    if (active)
        m_pMdiArea->setActiveSubWindow(active);
    UpdateCaption();
}

void CMainFrame::OnWindowTile() {
    m_pMdiArea->tileSubWindows();
}

void CMainFrame::OnWindowArrange() {
    // Minimised map windows line up along the bottom of the area.
    for (QMdiSubWindow* w : m_pMdiArea->subWindowList())
        if (w->isMinimized())
            w->showMinimized();
}
