// A large employer's launch hand-off, as the calling accounting program makes it: a payroll-data
// file of 1,000 or 10,000 employees with 26 biweekly checks each (EMP, then GEN, ESI and ELI per
// check; the company's CSI, CLI and GTO per pay day) left with its launch configuration in the
// "Cleanup At Startup" folder, and the sample W-2 or 941 set opened from it through the shell's
// own services, offscreen, up to the filled set and its "ready for review" sheet.
//
// Each open runs in a child process of its own, so the peak memory (max RSS) is that run's alone;
// an empty window's peak (the same hand-off of a file with no employees) is taken off it. Beside
// it the floor: a few lines that read the same file and add up its GEN amounts. And Next Page on
// the opened W-2 sets of 5,000 pages and of 50. And Merge Data File of as many other employees
// into the opened W-2 set of 1,000 or 10,000.
#include "app/ShellServices.h"
#include "app/ZPRMainLoops.h"
#include "form/ZPRForm.h"
#include "platform/Folders.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "window/ZPRFormWindowController.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "bench/BenchSupport.h"
#include "bench/HandOffData.h"
#include "bench/HandOffRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using hand_off_data::payrollData;
using hand_off_run::floorSum;
using hand_off_run::median;
using hand_off_run::scratch;

namespace {

// Medians of five, at every size.
int repetitionsFor(int) { return 5; }

// The generated files, written once per size and kind.
QString dataFile(int employees, bool quarterly)
{
    static std::map<std::pair<int, bool>, QString> files;
    QString& path = files[{employees, quarterly}];
    if (path.isEmpty()) {
        path = scratch().filePath(QStringLiteral("payroll-%1-%2.wqd").arg(employees).arg(quarterly ? "941" : "w2"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(payrollData(employees, quarterly)) < 0)
            std::abort();
    }
    return path;
}

double floorSeconds(const QString& path, int repetitions)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(floorSum(path));
        times.push_back(double(clock.nsecsElapsed()) / 1e9);
    }
    return median(times);
}

struct Outcome {
    double seconds = 0;
    double cpuSeconds = 0;   // user and system time of the open: steadier than the clock on a busy machine
    long peakKB = 0;
    qint64 pages = 0;
    qint64 alerts = 0;
    double nextPageMs = 0;   // median of the Next Page steps, when asked for
    bool opened = false;
};

// One hand-off in a fresh child process: folders of its own, the sample forms installed, the data
// file and its launch configuration in the hand-off folder; then the shell reads the configuration
// and opens the form it names, and the window is shown with its startup sheet.
Outcome handOffInChild(const QString& form, const QString& data, bool quarterly, int nextPageSteps)
{
    return hand_off_run::inChild<Outcome>([&] {
        Outcome outcome;
        QTemporaryDir home(scratch().filePath(QStringLiteral("run-XXXXXX")));
        hand_off_run::prepare(home.path(), form, data, quarterly);
        platform::ScriptedPresenter presenter;

        const auto cpuSeconds = [] {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
            return seconds(usage.ru_utime) + seconds(usage.ru_stime);
        };
        const double cpuAtStart = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        ZPRFormWindowController* window = hand_off_run::open();
        outcome.seconds = double(clock.nsecsElapsed()) / 1e9;
        outcome.cpuSeconds = cpuSeconds() - cpuAtStart;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        outcome.peakKB = usage.ru_maxrss;
        outcome.opened = window && window->startupPanel();
        outcome.alerts = qint64(presenter.alerts().size());
        if (window) {
            outcome.pages = window->maxPages();
            std::vector<double> steps;
            for (int i = 0; i < nextPageSteps; ++i) {
                QElapsedTimer step;
                step.start();
                window->toolbarItem(ZPRFormWindowController::Item::NextPage)->trigger();
                QCoreApplication::processEvents();
                steps.push_back(double(step.nsecsElapsed()) / 1e6);
            }
            if (!steps.empty())
                outcome.nextPageMs = median(steps);
        }
        return outcome;
    });
}

// The peak of the same hand-off with no employees, per form.
long emptyPeakKB(const QString& form, bool quarterly)
{
    static std::map<QString, long> peaks;
    long& peak = peaks[form];
    if (peak == 0) {
        std::vector<double> runs;
        for (int i = 0; i < 3; ++i)
            runs.push_back(double(handOffInChild(form, dataFile(0, quarterly), quarterly, 0).peakKB));
        peak = long(median(runs));
    }
    return peak;
}

// The 1,000-employee time of each form, for the growth of the 10,000 row.
std::map<QString, double>& timesAt1k()
{
    static std::map<QString, double> times;
    return times;
}

void handOff(benchmark::State& state, const QString& form, bool quarterly)
{
    const int employees = int(state.range(0));
    const QString data = dataFile(employees, quarterly);
    const int repetitions = repetitionsFor(employees);
    const long emptyKB = emptyPeakKB(form, quarterly);
    for (auto _ : state) {
        std::vector<double> times, cpuTimes, peaks;
        Outcome last;
        for (int i = 0; i < repetitions; ++i) {
            last = handOffInChild(form, data, quarterly, 0);
            if (!last.opened) {
                state.SkipWithError("the hand-off did not open the set");
                return;
            }
            times.push_back(last.seconds);
            cpuTimes.push_back(last.cpuSeconds);
            peaks.push_back(double(last.peakKB));
        }
        const double seconds = median(times), peakKB = median(peaks);
        const double floor = floorSeconds(data, repetitions);
        state.SetIterationTime(seconds);
        state.counters["cpu_s"] = median(cpuTimes);
        state.counters["floor_s"] = floor;
        state.counters["x_floor"] = seconds / floor;
        state.counters["peak_MB"] = peakKB / 1024;
        state.counters["empty_MB"] = double(emptyKB) / 1024;
        state.counters["KB_per_employee"] = (peakKB - double(emptyKB)) / employees;
        state.counters["pages"] = double(last.pages);
        state.counters["alerts"] = double(last.alerts);
        state.counters["file_MB"] = double(QFileInfo(data).size()) / (1 << 20);
        state.counters["repetitions"] = repetitions;
        if (employees == 1000)
            timesAt1k()[form] = seconds;
        else if (timesAt1k().count(form))
            state.counters["growth_from_1k"] = seconds / timesAt1k()[form];
    }
    state.SetLabel(qPrintable(QStringLiteral("%1, %2 employees, median of %3").arg(form).arg(employees).arg(repetitions)));
}

void BM_HandOffW2(benchmark::State& state) { handOff(state, QStringLiteral("W-2"), false); }
BENCHMARK(BM_HandOffW2)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_HandOff941(benchmark::State& state) { handOff(state, QStringLiteral("941_Form"), true); }
BENCHMARK(BM_HandOff941)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Next Page through the opened W-2 set of 100 employees (50 pages) and of 10,000 (5,000 pages):
// the median of 20 steps from the first page, each with the events it posts handled.
std::map<int, double>& nextPageAt()
{
    static std::map<int, double> times;
    return times;
}

void BM_NextPageW2(benchmark::State& state)
{
    const int employees = int(state.range(0));
    for (auto _ : state) {
        const Outcome outcome = handOffInChild(QStringLiteral("W-2"), dataFile(employees, false), false, 20);
        if (!outcome.opened) {
            state.SkipWithError("the hand-off did not open the set");
            return;
        }
        state.SetIterationTime(outcome.nextPageMs / 1000);
        state.counters["pages"] = double(outcome.pages);
        nextPageAt()[employees] = outcome.nextPageMs;
        if (employees > 100 && nextPageAt().count(100))
            state.counters["x_50_pages"] = outcome.nextPageMs / nextPageAt()[100];
    }
}
BENCHMARK(BM_NextPageW2)->Arg(100)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Merge Data File, as the user chooses it, of a file of as many other employees (SSNs of their
// own) into the W-2 set opened from the hand-off: the time from the choice to the merged set.
struct MergeOutcome {
    double seconds = 0;
    qint64 pagesBefore = 0, pagesAfter = 0, alerts = 0;
};

MergeOutcome mergeInChild(const QString& data, const QString& others)
{
    return hand_off_run::inChild<MergeOutcome>([&] {
        MergeOutcome outcome;
        QTemporaryDir home(scratch().filePath(QStringLiteral("run-XXXXXX")));
        hand_off_run::prepare(home.path(), QStringLiteral("W-2"), data, false);
        platform::ScriptedPresenter presenter;
        ZPRFormWindowController* window = hand_off_run::open();
        if (!window)
            return outcome;
        outcome.pagesBefore = window->maxPages();
        presenter.clear();
        presenter.answerOpenPanel({others});
        QElapsedTimer clock;
        clock.start();
        window->handleMergeDatafile();
        QCoreApplication::processEvents();
        outcome.seconds = double(clock.nsecsElapsed()) / 1e9;
        outcome.pagesAfter = window->maxPages();
        outcome.alerts = qint64(presenter.alerts().size());
        return outcome;
    });
}

std::map<int, double>& mergeAt1k()
{
    static std::map<int, double> times;
    return times;
}

void BM_MergeW2(benchmark::State& state)
{
    const int employees = int(state.range(0));
    const QString data = dataFile(employees, false);
    const QString others = scratch().filePath(QStringLiteral("others-%1.wqd").arg(employees));
    if (!QFileInfo::exists(others)) {
        QFile file(others);
        if (!file.open(QIODevice::WriteOnly) || file.write(payrollData(employees, false, 621001011)) < 0)
            std::abort();
    }
    const int repetitions = employees >= 10000 ? 3 : 5;
    for (auto _ : state) {
        std::vector<double> times;
        MergeOutcome last;
        for (int i = 0; i < repetitions; ++i) {
            last = mergeInChild(data, others);
            if (last.pagesAfter <= last.pagesBefore) {
                state.SkipWithError("the merge added no page");
                return;
            }
            times.push_back(last.seconds);
        }
        const double seconds = median(times);
        state.SetIterationTime(seconds);
        state.counters["pages_before"] = double(last.pagesBefore);
        state.counters["pages_after"] = double(last.pagesAfter);
        state.counters["alerts"] = double(last.alerts);
        state.counters["repetitions"] = repetitions;
        if (employees == 1000)
            mergeAt1k()[0] = seconds;
        else if (mergeAt1k().count(0))
            state.counters["growth_from_1k"] = seconds / mergeAt1k()[0];
    }
    state.SetLabel(qPrintable(QStringLiteral("W-2, %1 + %1 employees, median of %2").arg(employees).arg(repetitions)));
}
BENCHMARK(BM_MergeW2)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
