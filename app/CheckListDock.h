#pragma once
// View > Check List: a dock of the main window listing what makes the active map unplayable or
// damaged, its kind, cell and unit. The check runs in short slices while the editor is idle, a
// moment after the last change, so that it never holds up input; until it is done again the
// old findings stay, marked as out of date. A double-click on a finding scrolls the active
// pane to its cell and selects its unit.
#include <QDockWidget>
#include <QPointer>
#include <QTimer>

class CChildFrame;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

class CCheckListDock : public QDockWidget {
    Q_OBJECT
public:
    explicit CCheckListDock(QWidget* parent = nullptr);

    // The map window whose findings are shown; null when no map is active.
    void SetMapWindow(CChildFrame* frame);

    QTreeWidget* List() const { return m_pList; }
    // "No problems found", "3 problems", "Checking the map..." and the like.
    QLabel* StatusLabel() const { return m_pStatus; }

    // How long the map must stay unchanged before the check starts again, and one slice's time.
    static constexpr int kQuietMilliseconds = 250;
    static constexpr int kSliceMicroseconds = 150;

    // One slice of the check, as the event loop runs it while the editor is idle; true once the
    // check is done (the list then shows it).
    bool StepCheck();

    // Scrolls the active pane to the finding's cell and selects its unit, as a double-click does.
    void ShowFinding(QTreeWidgetItem* item);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnMapChanged();
    void RunSlice();
    void Refresh();

    QPointer<CChildFrame> m_pFrame;
    QMetaObject::Connection m_changed;
    QLabel* m_pStatus = nullptr;
    QTreeWidget* m_pList = nullptr;
    QTimer m_quiet;        // single shot: the map has been quiet long enough
    QTimer m_slices;       // 0 ms: one slice each time the event loop comes round
    unsigned m_nShown = 0; // the runner's generation the list shows
    bool m_bShownAny = false;
};
