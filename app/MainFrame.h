#pragma once
// The main window: the menu bars with and without a map, the toolbar, the two-pane status bar and
// the area of map windows.
#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <span>
#include <vector>

#include "platform/CommandRouting.h"
#include "view/ViewHost.h"

class CCheckListDock;
class CChildFrame;
class CKromeditApp;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QStatusBar;

namespace res {
struct MenuRow;
}

class CMainFrame : public QMainWindow, public IStatusPaneHost, public CCmdTarget {
    Q_OBJECT
public:
    explicit CMainFrame(CKromeditApp& app);
    ~CMainFrame() override;

    // The toolbar, the status bar, the menus and the placement; -1 on failure.
    int OnCreate();

    QMdiArea* MdiArea() const { return m_pMdiArea; }
    // The active map window, also while the main window itself is inactive; null when none.
    CChildFrame* ActiveChild() const;
    CCommandActions& Commands() { return *m_pCommands; }
    QToolBar* ToolBar() const { return m_pToolBar; }
    QStatusBar* StatusBar() const { return m_pStatusBar; }
    QLabel* StatusPane(int pane) const;
    // Null until View > Check List first shows it.
    CCheckListDock* CheckList() const { return m_pCheckList; }
    // The top-level menus the menu bar shows: the map-open menus while a map window is active,
    // else the no-map ones.
    std::vector<QMenu*> CurrentMenus() const;
    bool ShowsMapMenu() const { return m_bMapMenu; }
    // Made active by the program (a new, opened or dropped map).
    void SetActiveChild(QMdiSubWindow* child);
    // Menus, caption and the route follow the active map window.
    void OnActiveChildChanged();
    // "Kromhold Editor - [kromed1]" while the active map window is maximised, "Kromhold Editor
    // - kromed1" while it is not, "Kromhold Editor" with no map.
    QString Caption() const;

    // IStatusPaneHost
    void SetStatusPaneText(int pane, const std::string& text) override;

protected:
    const CCommandMap& GetCommandMap() const override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    // The steps of OnCreate.
    void CreateActions();
    void CreateToolBar();
    void CreateStatusBar();
    void CreateMenus();

    // Command handlers and update rules.
    void OnViewToolbar();
    void OnViewStatusBar();
    void OnUpdateViewToolbar(CCmdUI& ui);
    void OnUpdateViewStatusBar(CCmdUI& ui);
    CCheckListDock* MakeCheckList();
    void OnViewCheckList();
    void OnUpdateViewCheckList(CCmdUI& ui);
    void OnWindowCascade();
    void OnWindowTile();
    void OnWindowArrange();

    void UpdateCaption();
    // Shows or takes out of their menus the items that only a map has.
    void ShowMapOnlyItems(bool shown);

    std::vector<QMenu*> BuildMenu(std::span<const res::MenuRow> rows);
    // The Window menu ends with one item per map window, the active one checked.
    void FillWindowList(QMenu* menu);
    CCommandRoute Route();

    CKromeditApp& m_app;
    QToolBar* m_pToolBar = nullptr;
    CCheckListDock* m_pCheckList = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    QLabel* m_pPanes[2] = {};
    // The widest text of a unit in the pointer's pane (0 until measured), in the font it was
    // measured in.
    QFont m_unitPaneFont;
    bool m_bEvenDigits = true; // every digit as wide as the others in that font
    int m_nUnitPaneText = 0;
    QMdiArea* m_pMdiArea = nullptr;
    CCommandActions* m_pCommands = nullptr;
    std::vector<QMenu*> m_menus;
    // What the map-open menus have and the no-map ones have not: whole menus, hidden, and
    // single items, taken out of their menus (the toolbar keeps their buttons), each with its
    // menu and the item it comes before.
    std::vector<QAction*> m_mapOnlyMenus;
    struct MapOnlyItem {
        QMenu* menu;
        QAction* action;
        QAction* before;
    };
    std::vector<MapOnlyItem> m_mapOnlyItems;
    std::vector<QAction*> m_windowItems;
    QPointer<QMdiSubWindow> m_pLastActive;
    bool m_bMapMenu = false;
    bool m_bPromptShown = false;
};
