// The desktop shell: start-up to the first painted map window in a fresh process beside a bare
// Qt program's start to its first paint, File > Open of a busy 128 x 128 map to its first
// paint, and one update pass over menu 129.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDir>
#include <QMdiArea>
#include <QMenu>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/ChildFrame.h"
#include "app/KromeditApp.h"
#include "app/MainFrame.h"
#include "bench/BenchEditor.h"
#include "bench/BenchGameData.h"
#include "bench/ShellBenchApp.h"
#include "document/KromeditDoc.h"
#include "view/KromeditView.h"

extern char** environ;

namespace {

// A 128 x 128 map with 500 foot soldiers on a grid, written once.
const std::string& BusyMapFile() {
    static const std::string path = [] {
        LoadBenchGameData();
        const std::string file = KROMEDIT_BUILD_DIR "/bench-open-128.vv4";
        CKromeditDoc doc;
        doc.NewMap(128, 128);
        int placed = 0;
        for (int y = 2; y < 126 && placed < 500; y += 3)
            for (int x = 2; x < 126 && placed < 500; x += 3)
                if (doc.CanPlaceUnit(x, y, 0)) {
                    doc.AddUnit(x, y, 0, placed % 8);
                    ++placed;
                }
        doc.OnSaveDocument(file);
        return file;
    }();
    return path;
}

// Counts the paints of map views.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<CKromeditView*>(watched))
            ++paints;
        return false;
    }
};

// Runs the probe in a fresh process for each iteration, on the offscreen platform with the
// benchmark's own profile; the iteration ends when the probe's process does.
void TimeProbe(benchmark::State& state, const std::string& probe, const std::string& argument) {
    const std::string config = "XDG_CONFIG_HOME=" + ProfileDir().toStdString();
    std::vector<std::string> envText = {"QT_QPA_PLATFORM=offscreen", config};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 &&
            std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0)
            envText.emplace_back(*e);
    std::vector<char*> env;
    for (std::string& e : envText)
        env.push_back(e.data());
    env.push_back(nullptr);
    std::string arg0 = probe, arg1 = argument;
    char* argv[] = {arg0.data(), arg1.empty() ? nullptr : arg1.data(), nullptr};
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawn(&child, probe.c_str(), nullptr, nullptr, argv, env.data()) != 0) {
            state.SkipWithError("cannot start the probe");
            return;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the probe did not reach its first paint");
            return;
        }
    }
}

void BM_StartToFirstPaint(benchmark::State& state) {
    TimeProbe(state, KROMEDIT_BUILD_DIR "/kromedit-start-probe", BusyMapFile());
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_BareQtStartToFirstPaint(benchmark::State& state) {
    TimeProbe(state, KROMEDIT_BUILD_DIR "/kromedit-bare-probe", "");
}
BENCHMARK(BM_BareQtStartToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_OpenMap128(benchmark::State& state) {
    const QString map = QString::fromStdString(BusyMapFile());
    CKromeditApp& app = Editor();
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    for (auto _ : state) {
        counter.paints = 0;
        CDocumentBase* doc = app.DocManager().OpenDocumentFile(map);
        if (!doc) {
            state.SkipWithError("the map did not open");
            break;
        }
        while (counter.paints == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        app.DocManager().CloseDocument(*doc);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&counter);
}
BENCHMARK(BM_OpenMap128)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MenuUpdate129(benchmark::State& state) {
    CKromeditApp& app = Editor();
    CDocumentBase* doc = app.DocManager().OpenDocumentFile(QString::fromStdString(BusyMapFile()));
    CMainFrame* main = app.GetMainWnd();
    if (!doc || !main->ShowsMapMenu()) {
        state.SkipWithError("no map window");
        return;
    }
    for (auto _ : state)
        for (QMenu* menu : main->CurrentMenus())
            main->Commands().UpdateMenuTree(menu);
    app.DocManager().CloseDocument(*doc);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_MenuUpdate129)->Unit(benchmark::kMicrosecond);

} // namespace
