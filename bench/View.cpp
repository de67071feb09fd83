// The map view on the offscreen platform: presenting a whole window, one painting pointer
// message, one line of scrolling, one colour-cycling step over a 2 x 2 split, and the memory
// four split map windows take.
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BusyMap.h"
#include "bench/ShellBenchApp.h"
#include "document/KromeditDoc.h"
#include "interface/CommandIds.h"
#include "platform/Splitter.h"
#include "view/KromeditView.h"
#include "view/ToolRules.h"

namespace {

constexpr int kClientWidth = 1920, kClientHeight = 1080;

QApplication& App() {
    return BenchApplication();
}

struct Host : IEditingStateHost, IStatusPaneHost {
    unsigned tool = ID_TOOL_GRASS;
    unsigned GetCurTool() const override { return tool; }
    unsigned GetShade() const override { return ID_SHADE_LIGHT; }
    unsigned GetPattern() const override { return ID_PATTERN_CLEAN; }
    unsigned GetOwner() const override { return ID_OWNER_FIRST; }
    bool GetOilView() const override { return true; }
    void SetStatusPaneText(int, const std::string&) override {}
};

// Paints everything that is pending, as the event loop does between messages.
void Flush() {
    QCoreApplication::processEvents();
}

// A view standing alone with a client of 1920 x 1080, shown over the busy part of the map and
// painted once.
std::unique_ptr<CKromeditView> ShowView(CKromeditDoc& doc, Host& host) {
    auto view = std::make_unique<CKromeditView>(doc, host, &host);
    const int extent = view->width() - view->ClientRect().width();
    view->resize(kClientWidth + extent, kClientHeight + extent);
    view->show();
    Flush();
    view->OnScrollBy(QPoint(8 * kCellPixels + 5, 8 * kCellPixels + 7));
    Flush();
    return view;
}

// A map window's splitter at 1920 x 1080 split into 2 x 2 panes, all painted.
std::unique_ptr<CSplitter> ShowSplit(CKromeditDoc& doc, Host& host) {
    std::unique_ptr<CSplitter> splitter(CKromeditView::CreateSplitter(nullptr, doc, host, &host));
    splitter->resize(kClientWidth, kClientHeight);
    splitter->show();
    Flush();
    splitter->SplitColumn(kClientWidth / 2);
    splitter->SplitRow(kClientHeight / 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            splitter->GetPane(r, c)->OnScrollBy(QPoint(256, 256));
    Flush();
    return splitter;
}

// The process's peak resident set in MiB, from Linux's status file; negative when unknown.
double PeakResidentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// The peak is set back to what is resident now before the windows are made, so that it is
// theirs and not that of the figures before (the baseline's arena alone is 1 GiB).
void BM_PeakResident4SplitMaps(benchmark::State& state) {
    App();
    LoadBenchGameData();
    std::ofstream reset("/proc/self/clear_refs");
    if (!(reset << "5" << std::flush)) {
        state.SkipWithError("the peak resident set cannot be set back here");
        return;
    }
    for (auto _ : state) {
        std::vector<std::unique_ptr<CKromeditDoc>> docs;
        std::vector<std::unique_ptr<CSplitter>> windows;
        Host host;
        for (int i = 0; i < 4; ++i) {
            docs.push_back(std::make_unique<CKromeditDoc>());
            docs.back()->NewMap(128, 128);
            windows.push_back(ShowSplit(*docs.back(), host));
        }
        windows.clear();
    }
    state.counters["peak_rss_MB"] = PeakResidentMiB();
}
BENCHMARK(BM_PeakResident4SplitMaps)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PresentFullWindow(benchmark::State& state) {
    App();
    CKromeditDoc& doc = BusyMap();
    Host host;
    std::unique_ptr<CKromeditView> view = ShowView(doc, host);
    for (auto _ : state) {
        // Nothing is left to render: the whole window comes from the 8-bit surface again.
        view->repaint(view->ClientRect());
    }
}
BENCHMARK(BM_PresentFullWindow)->Unit(benchmark::kMicrosecond);

// The same window at 25 %: sixteen surface pixels behind each window pixel.
void BM_PresentZoom25(benchmark::State& state) {
    App();
    CKromeditDoc& doc = BusyMap();
    Host host;
    std::unique_ptr<CKromeditView> view = ShowView(doc, host);
    view->OnCommand(ID_VIEW_ZOOM_OUT);
    view->OnCommand(ID_VIEW_ZOOM_OUT);
    Flush();
    for (auto _ : state)
        view->repaint(view->ClientRect());
    state.counters["zoom"] = view->GetZoom();
}
BENCHMARK(BM_PresentZoom25)->Unit(benchmark::kMicrosecond);

void BM_StrokeStep(benchmark::State& state) {
    App();
    LoadBenchGameData();
    CKromeditDoc doc;
    doc.NewMap(128, 128);
    Host host;
    host.tool = ID_TOOL_DIRT;
    std::unique_ptr<CKromeditView> view = ShowView(doc, host);
    const auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(p), QPointF(view->mapToGlobal(p)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
    };
    send(QEvent::MouseButtonPress, QPoint(300, 300), Qt::LeftButton);
    Flush();
    int step = 0, painted = 0;
    for (auto _ : state) {
        // The first message in a new cell only moves the cursor; the second paints it.
        state.PauseTiming();
        ++step;
        host.tool = step % 2 ? ID_TOOL_GRASS : ID_TOOL_DIRT;
        const QPoint cell(300 + (step % 40) * 32, 300 + (step / 40 % 20) * 32);
        send(QEvent::MouseMove, cell, Qt::LeftButton);
        Flush();
        state.ResumeTiming();
        send(QEvent::MouseMove, cell + QPoint(1, 1), Qt::LeftButton);
        Flush();
        painted += view->HasActed();
    }
    send(QEvent::MouseButtonRelease, QPoint(300, 300), Qt::NoButton);
    state.counters["painted"] = benchmark::Counter(painted, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StrokeStep)->Unit(benchmark::kMicrosecond);

// range(0) 0: the pane alone (its scroll bars hidden, so they are not repainted); 1: with the
// horizontal bar repainted in the application's style.
void BM_ScrollOneCell(benchmark::State& state) {
    App();
    CKromeditDoc& doc = BusyMap();
    Host host;
    std::unique_ptr<CKromeditView> view = ShowView(doc, host);
    if (state.range(0) == 0)
        for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical})
            view->GetScrollBarCtrl(o)->hide();
    Flush();
    int step = 0;
    for (auto _ : state) {
        // Right and back left, one line each.
        view->SendScrollMessage(Qt::Horizontal, step++ % 2 ? QAbstractSlider::SliderSingleStepSub
                                                           : QAbstractSlider::SliderSingleStepAdd);
        Flush();
    }
}
BENCHMARK(BM_ScrollOneCell)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CycleStep4Views(benchmark::State& state) {
    App();
    CKromeditDoc& doc = BusyMap();
    Host host;
    std::unique_ptr<CSplitter> splitter = ShowSplit(doc, host);
    for (auto _ : state) {
        CycleColors(doc.m_palette, doc.m_colorTable);
        CKromeditView::PresentAllViews(doc);
        Flush();
    }
}
BENCHMARK(BM_CycleStep4Views)->Unit(benchmark::kMicrosecond);

} // namespace
