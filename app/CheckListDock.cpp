/*
 * Checks the active map in short timer slices and lists the findings. A map change reaches
 * OnMapChanged, which stops a running check and restarts the quiet timer; its timeout starts the
 * slice timer, which calls RunSlice and StepCheck until the map window's runner reports the end.
 * Refresh alone writes the status line and the rows, from the runner's state, so the other methods
 * call it after changing something. The timers are started only while the dock is visible.
 */
#include "app/CheckListDock.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <chrono>

#include "app/ChildFrame.h"
#include "document/KromeditDoc.h"
#include "engine/UnitTypeTable.h"
#include "view/KromeditView.h"

namespace {

// The order matches the header labels. kProblem has to stay last: the header stretches the last
// section, and the loop that fits column widths stops before it.
enum Column { kKind, kCell, kUnit, kProblem };
// Where a finding's cell and unit index are kept on its row.
constexpr int kCellRole = Qt::UserRole;
constexpr int kUnitRole = Qt::UserRole + 1;

} // namespace

CCheckListDock::CCheckListDock(QWidget* parent)
    : QDockWidget(QStringLiteral("Check List"), parent) {
    setObjectName(QStringLiteral("checkList"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    m_pStatus = new QLabel(body);
    m_pList = new QTreeWidget(body);
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setHeaderLabels({QStringLiteral("Kind"), QStringLiteral("Cell"),
                              QStringLiteral("Unit"), QStringLiteral("Problem")});
    m_pList->header()->setStretchLastSection(true);
    m_pList->setAccessibleName(QStringLiteral("Check list findings"));
    layout->addWidget(m_pStatus);
    layout->addWidget(m_pList);
    setWidget(body);

    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kQuietMilliseconds);
    connect(&m_quiet, &QTimer::timeout, this, [this] { m_slices.start(); });
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &CCheckListDock::RunSlice);
    connect(m_pList, &QTreeWidget::itemActivated, this, &CCheckListDock::ShowFinding);
    // A hidden dock spends no time on checking; showEvent takes a check still pending up again.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (!visible) {
            m_quiet.stop();
            m_slices.stop();
        }
    });
    Refresh();
}

void CCheckListDock::SetMapWindow(CChildFrame* frame) {
    if (frame == m_pFrame)
        return;
    // Without this, edits in the window left behind would go on restarting the timers here.
    disconnect(m_changed);
    m_pFrame = frame;
    // m_nShown is a bare number that does not tell which runner it came from. Two windows may both
    // stand at the same generation, and Refresh would then take the old map's rows for the new
    // one's.
    m_bShownAny = false;
    m_quiet.stop();
    m_slices.stop();
    if (frame) {
        m_changed = connect(frame, &CChildFrame::MapChanged, this, &CCheckListDock::OnMapChanged);
        // Switching windows is not an edit, so the check starts without the quiet delay.
        if (isVisible())
            m_slices.start();
    }
    Refresh();
}

void CCheckListDock::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    // Changes made while the dock was hidden did not start the quiet timer, so their check begins
    // here.
    if (m_pFrame && m_pFrame->CheckRunner().IsPending())
        m_slices.start();
    Refresh();
}

void CCheckListDock::OnMapChanged() {
    // Restarting the timer pushes the check back: changes at 0, 100 and 200 ms let it begin at 450
    // ms.
    m_slices.stop();
    if (isVisible())
        m_quiet.start();
    Refresh();
}

void CCheckListDock::RunSlice() {
    // The order of the tests matters: no slice runs without a window or while hidden. A finished
    // check must stop the timer, which at 0 ms would otherwise keep firing.
    if (!m_pFrame || !isVisible() || StepCheck())
        m_slices.stop();
}

bool CCheckListDock::StepCheck() {
    // True also without a window, so a caller that loops until the check is done comes to an end.
    if (!m_pFrame)
        return true;
    if (!m_pFrame->CheckRunner().Step(m_pFrame->GetDocument(),
                                      std::chrono::microseconds(kSliceMicroseconds)))
        return false;
    Refresh();
    return true;
}

void CCheckListDock::Refresh() {
    // Called on every change of the map: what is already shown is left alone, so that an edit
    // repaints nothing here.
    const auto say = [this](const QString& text) {
        if (m_pStatus->text() != text)
            m_pStatus->setText(text);
    };
    const auto empty = [this] {
        if (m_pList->topLevelItemCount() > 0)
            m_pList->clear();
        m_bShownAny = false;
    };
    if (!m_pFrame) {
        empty();
        say(QStringLiteral("No map is open"));
        return;
    }
    const CMapCheckRunner& runner = m_pFrame->CheckRunner();
    if (!runner.HasResult()) {
        empty();
        say(QStringLiteral("Checking the map..."));
        return;
    }
    if (runner.IsStale()) {
        say(QStringLiteral("Out of date: the map has changed since this check"));
        return;
    }
    const MapCheckReport& report = runner.Result();
    const size_t count = report.problems.size();
    say(count == 0   ? QStringLiteral("No problems found")
        : count == 1 ? QStringLiteral("1 problem")
                     : QStringLiteral("%1 problems").arg(count));
    // Same window and same generation: the rows are already right, and rebuilding them would lose
    // the selection and scroll position.
    if (m_bShownAny && m_nShown == runner.Generation())
        return;
    m_bShownAny = true;
    m_nShown = runner.Generation();
    const CKromeditDoc& doc = m_pFrame->GetDocument();
    m_pList->setUpdatesEnabled(false);
    m_pList->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(count));
    for (const MapProblem& p : report.problems) {
        auto* item = new QTreeWidgetItem;
        item->setText(kKind, QString::fromLatin1(MapProblemName(p.kind)));
        // A finding without a cell has both coordinates negative and leaves the column blank; one
        // negative coordinate is still shown, as in "-1, 5".
        if (p.x >= 0 || p.y >= 0)
            item->setText(kCell, QStringLiteral("%1, %2").arg(p.x).arg(p.y));
        if (p.unit >= 0 && p.unit < doc.m_units.GetSize()) {
            const unsigned type = doc.m_units[p.unit]->m_nType;
            // A type beyond the name table or with an empty name is shown by number: unit 12 of an
            // unnamed type 7 reads "#12 type 7".
            const char* name = type < kUnitTypeCount ? UnitName(type) : nullptr;
            item->setText(kUnit, QStringLiteral("#%1 %2").arg(p.unit).arg(
                                     name && *name ? QString::fromLatin1(name)
                                                   : QStringLiteral("type %1").arg(type)));
        }
        item->setText(kProblem, QString::fromStdString(MapProblemText(doc, p)));
        // The row carries its own copy of cell and unit, so ShowFinding does not depend on the
        // report, which a later check may have replaced.
        item->setData(kKind, kCellRole, QPoint(p.x, p.y));
        item->setData(kKind, kUnitRole, p.unit);
        items.push_back(item);
    }
    m_pList->addTopLevelItems(items);
    for (int c = kKind; c < kProblem; ++c)
        m_pList->resizeColumnToContents(c);
    m_pList->setUpdatesEnabled(true);
}

void CCheckListDock::ShowFinding(QTreeWidgetItem* item) {
    if (!item || !m_pFrame)
        return;
    const QPoint cell = item->data(kKind, kCellRole).toPoint();
    const int unit = item->data(kKind, kUnitRole).toInt();
    CKromeditDoc& doc = m_pFrame->GetDocument();
    // Findings without a cell, or with one off the map, do not scroll the view.
    if (CKromeditView* view = m_pFrame->GetActiveView(); view && doc.IsInside(cell.x(), cell.y()))
        view->CentreOnCell(cell.x(), cell.y());
    // A list out of date may name a unit that has moved in the list since: only the unit still
    // standing at the finding's cell is taken.
    if (unit < 0 || unit >= doc.m_units.GetSize())
        return;
    CKromUnit& u = *doc.m_units[unit];
    if (u.m_x != cell.x() || u.m_y != cell.y())
        return;
    doc.DeselectAll();
    u.m_nFlags |= kUnitSelected;
    doc.UpdateAllViews(nullptr, 0, nullptr);
}
