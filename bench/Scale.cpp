// The editor's interactive steps on a 1024 x 1024 map with a million units, each beside the same
// step on a 128 x 128 map with 1000 units: a paint click, a pointer move, the idle update of every
// menu and toolbar item, a page of scrolling and a colour-cycling tick. Each step ends with the
// work the event loop does when it next waits (the toolbar's update). The maps are made and
// opened outside the timed part.
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <string>

#include "app/CheckListDock.h"
#include "app/ChildFrame.h"
#include "app/KromeditApp.h"
#include "app/MainFrame.h"
#include "bench/BenchEditor.h"
#include "bench/ScaleMap.h"
#include "document/KromeditDoc.h"
#include "interface/CommandIds.h"
#include "platform/DocManager.h"
#include "view/EditorSettings.h"
#include "view/KromeditView.h"

namespace {

// The event loop about to wait: the toolbar follows the state.
void IdlePass() {
    emit QAbstractEventDispatcher::instance()->aboutToBlock();
}

void Flush() {
    QCoreApplication::processEvents();
    IdlePass();
}

// A map of the recipe open in the editor's one map window, its view scrolled to cell (32, 32).
class OpenScaleMap {
public:
    OpenScaleMap(int size, int units) : m_app(Editor()) {
        const QString path = QString::fromStdString(ScaleMapFile(size, units));
        m_pDoc = m_app.DocManager().OpenDocumentFile(path);
        Flush();
        if (!m_pDoc)
            return;
        m_pChild = m_app.GetMainWnd()->ActiveChild();
        m_pView = m_pChild ? m_pChild->GetActiveView() : nullptr;
        if (m_pView) {
            m_pView->OnScrollBy(QPoint(32 * kCellPixels, 32 * kCellPixels));
            Flush();
        }
    }
    ~OpenScaleMap() {
        if (m_pDoc)
            m_app.DocManager().CloseDocument(*m_pDoc);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    bool Ready(benchmark::State& state) const {
        if (!m_pView)
            state.SkipWithError("the map did not open in a map window");
        return m_pView != nullptr;
    }
    CMainFrame& Main() const { return *m_app.GetMainWnd(); }
    CChildFrame& Child() const { return *m_pChild; }
    CKromeditView& View() const { return *m_pView; }

    void Send(QEvent::Type type, QPoint p, Qt::MouseButtons buttons) const {
        QMouseEvent event(type, QPointF(p), QPointF(m_pView->mapToGlobal(p)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(m_pView, &event);
    }

private:
    CKromeditApp& m_app;
    CDocumentBase* m_pDoc = nullptr;
    CChildFrame* m_pChild = nullptr;
    CKromeditView* m_pView = nullptr;
};

// The cell of the `click`th paint click, on a grid of fresh cells swept with dirt, then grass,
// and so on; the pointer is brought to it outside the timed part, as a user's comes first.
QPoint NextPaintCell(benchmark::State& state, OpenScaleMap& map, int click) {
    constexpr int kColumns = 20, kRows = 10;
    state.PauseTiming();
    if (click % (kColumns * kRows) == 0) {
        map.Main().Commands().Execute(click / (kColumns * kRows) % 2 ? ID_TOOL_GRASS
                                                                     : ID_TOOL_DIRT);
        Flush();
    }
    const int cell = click % (kColumns * kRows);
    const QPoint at(kCellPixels * (2 + 2 * (cell % kColumns)) + 9,
                    kCellPixels * (2 + 2 * (cell / kColumns)) + 13);
    map.Send(QEvent::MouseMove, at, Qt::NoButton);
    Flush();
    state.ResumeTiming();
    return at;
}

// A press and a release on a fresh cell of the view, dirt on grass (or grass on dirt on the next
// sweep): the tiles around it are re-chosen and the units near it drawn again, none stranded.
void ClickPaint(benchmark::State& state, int size, int units) {
    OpenScaleMap map(size, units);
    if (!map.Ready(state))
        return;
    int click = 0, painted = 0;
    for (auto _ : state) {
        const QPoint at = NextPaintCell(state, map, click++);
        map.Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        painted += map.View().HasActed();
        map.Send(QEvent::MouseButtonRelease, at, Qt::NoButton);
        Flush();
    }
    state.counters["painted"] = benchmark::Counter(painted, benchmark::Counter::kAvgIterations);
}

// The paint click of ClickPaint while the check list refreshes: one slice of the check, as the
// event loop runs it between two messages, comes before each click (the click then makes the
// check start over). The input waits at most that slice.
void CheckIdle(benchmark::State& state, int size, int units) {
    OpenScaleMap map(size, units);
    if (!map.Ready(state))
        return;
    // View > Check List makes the list when first asked and shows it.
    if (!map.Main().CheckList() || map.Main().CheckList()->isHidden())
        map.Main().Commands().Execute(ID_VIEW_CHECK_LIST);
    Flush();
    if (!map.Main().CheckList()) {
        state.SkipWithError("View > Check List made no check list");
        return;
    }
    CCheckListDock& dock = *map.Main().CheckList();
    int click = 0;
    for (auto _ : state) {
        const QPoint at = NextPaintCell(state, map, click++);
        dock.StepCheck();
        map.Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        map.Send(QEvent::MouseButtonRelease, at, Qt::NoButton);
        Flush();
    }
    dock.hide();
    Flush();
}

// Edit > Undo and Redo of one paint click each, with the history on: back over the clicks of a
// row of cells, then forward again, one step a time.
void UndoStep(benchmark::State& state, int size, int units) {
    OpenScaleMap map(size, units);
    if (!map.Ready(state))
        return;
    CKromeditApp& app = Editor();
    EditorSettings settings = app.Settings();
    settings.m_nUndoLevels = kMaxUndoLevels;
    app.ApplySettings(settings);
    map.Main().Commands().Execute(ID_TOOL_DIRT);
    constexpr int kClicks = 40;
    for (int cell = 0; cell < kClicks; ++cell) {
        const QPoint at(kCellPixels * (2 + 2 * (cell % 10)) + 9,
                        kCellPixels * (4 + 2 * (cell / 10)) + 13);
        map.Send(QEvent::MouseMove, at, Qt::NoButton);
        map.Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        map.Send(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    Flush();
    if (map.Child().GetDocument().History()->StepCount() != size_t(kClicks)) {
        state.SkipWithError(("a click made no step: " +
                             std::to_string(map.Child().GetDocument().History()->StepCount()))
                                .c_str());
        return;
    }
    int step = 0;
    for (auto _ : state) {
        const bool back = step++ / kClicks % 2 == 0;
        map.Main().Commands().Execute(back ? ID_EDIT_UNDO : ID_EDIT_REDO);
        Flush();
    }
    settings.m_nUndoLevels = 1;
    app.ApplySettings(settings);
}

// The pointer into the next cell and back, no button held.
void PointerMove(benchmark::State& state, int size, int units) {
    OpenScaleMap map(size, units);
    if (!map.Ready(state))
        return;
    int step = 0;
    for (auto _ : state) {
        const QPoint at(kCellPixels * (10 + step++ % 2) + 9, kCellPixels * 8 + 13);
        map.Send(QEvent::MouseMove, at, Qt::NoButton);
        Flush();
    }
}

void IdleUpdate(benchmark::State& state, int size, int units) {
    OpenScaleMap map(size, units);
    if (!map.Ready(state))
        return;
    for (auto _ : state) {
        for (QMenu* menu : map.Main().CurrentMenus())
            map.Main().Commands().UpdateMenuTree(menu);
        IdlePass();
    }
}

// One page down and back up.
void ScrollPage(benchmark::State& state, int size, int units) {
    OpenScaleMap map(size, units);
    if (!map.Ready(state))
        return;
    int step = 0;
    for (auto _ : state) {
        map.View().SendScrollMessage(Qt::Vertical, step++ % 2 ? QAbstractSlider::SliderPageStepSub
                                                              : QAbstractSlider::SliderPageStepAdd);
        Flush();
    }
}

void AnimateTick(benchmark::State& state, int size, int units) {
    OpenScaleMap map(size, units);
    if (!map.Ready(state))
        return;
    for (auto _ : state) {
        map.Child().OnTimer(ID_TIMER_ANIMATE);
        Flush();
    }
}

const bool kRegistered = [] {
    using Step = void (*)(benchmark::State&, int, int);
    const std::pair<const char*, Step> steps[] = {
        {"ClickPaint", ClickPaint}, {"CheckIdle", CheckIdle},   {"PointerMove", PointerMove},
        {"IdleUpdate", IdleUpdate}, {"ScrollPage", ScrollPage}, {"AnimateTick", AnimateTick},
        {"UndoStep", UndoStep}};
    // Beside the twins, each map at the other's density (units a cell): 128_16k has the large
    // map's and 1024_64k the small one's, so that a step's growth with the units near it can be
    // told from its growth with the map's size and its number of units.
    for (const auto& [name, step] : steps)
        for (const auto& [suffix, size, units] :
             {std::tuple{"128_1k", 128, 1000}, std::tuple{"1024_1M", 1024, 1000000},
              std::tuple{"128_16k", 128, 15625}, std::tuple{"1024_64k", 1024, 64000}})
            benchmark::RegisterBenchmark((std::string("BM_") + name + suffix).c_str(), step, size,
                                         units)
                ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace
