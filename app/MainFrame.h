#pragma once
// The main window: menus 128 and 129, the toolbar, the two-pane status bar and the area of map
// windows.
#include <QMainWindow>
#include <QPointer>
#include <span>
#include <vector>

#include "platform/CommandRouting.h"
#include "view/ViewHost.h"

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
    QToolBar* ToolBar() const { return m_wndToolBar; }
    QStatusBar* StatusBar() const { return m_wndStatusBar; }
    QLabel* StatusPane(int pane) const;
    // The top-level menus the menu bar shows: menu 129 while a map window is active, else 128.
    std::vector<QMenu*> CurrentMenus() const;
    bool ShowsMapMenu() const { return m_bMapMenu; }
    // Made active by the program (a new, opened or dropped map).
    void SetActiveChild(QMdiSubWindow* child);
    // Menus, caption and the route follow the active map window.
    void OnActiveChildChanged();

    // IStatusPaneHost
    void SetStatusPaneText(int pane, const std::string& text) override;

    // CCmdTarget
    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(unsigned id, CCmdUI& ui) override;
    bool HasCommand(unsigned id) const override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::vector<QMenu*> BuildMenu(std::span<const res::MenuRow> rows);
    // The Window menu ends with one item per map window, the active one checked.
    void FillWindowList(QMenu* menu);
    CCommandRoute Route();

    CKromeditApp& m_app;
    QToolBar* m_wndToolBar = nullptr;
    QStatusBar* m_wndStatusBar = nullptr;
    QLabel* m_pPanes[2] = {};
    QMdiArea* m_pMdiArea = nullptr;
    CCommandActions* m_pCommands = nullptr;
    std::vector<QMenu*> m_menus;
    // What menu 129 has and menu 128 has not: whole menus and single items.
    std::vector<QAction*> m_mapOnly;
    std::vector<QAction*> m_windowItems;
    QPointer<QMdiSubWindow> m_pLastActive;
    bool m_bMapMenu = false;
    bool m_bPromptShown = false;
};
