// The whole road of a large employer's W-2 set, as a user drives it, through the window's own
// services, offscreen: the launch hand-off of 1,000 or 10,000 employees, Next Page over every page,
// Print of the set to PDF, Save to Archive, E-File (the print wizard's three copy jobs to PDF:
// employer copies four to a sheet, state copies four to a sheet, employee copies one to a sheet;
// then the filing, through a stand-in upload client that reports a filing number), and the close
// of the window.
//
// Every run is a child process of its own. For each step: its time, its own peak above the memory
// at its start (the high-water mark is reset before every step), and the memory it kept after it.
// Beside them, in the same child, the floors: a raw QPdfWriter of as many pages as the set, and of
// as many as the copy sheets, and the read-and-sum of the data file; so ratios come from one run.
// TALLISK_ROAD_RUNS sets the number of runs whose medians are shown (5 when not set).
#include "efile/ZPRArchiveManager.h"
#include "efile/ZPREFiling.h"
#include "field/ZPRFormField.h"
#include "platform/Files.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPrintService.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "bench/HandOffData.h"
#include "bench/HandOffRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using hand_off_run::median;
using hand_off_run::scratch;

QString w2DataFile(int employees)
{
    static std::map<int, QString> files;
    QString& path = files[employees];
    if (path.isEmpty()) {
        path = scratch().filePath(QStringLiteral("road-%1.wqd").arg(employees));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(hand_off_data::payrollData(employees, false)) < 0)
            std::abort();
    }
    return path;
}

// A field of /proc/self/status, in KB.
long statusKB(const char* name)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(name);
    while (std::getline(in, line))
        if (line.compare(0, length, name) == 0)
            return std::strtol(line.c_str() + length, nullptr, 10);
    return 0;
}

// The allocator's memory in use, in MB.
double inUseMB()
{
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd + ZPRFormField::blockBytes()) / (1024 * 1024);
#else
    return 0;
#endif
}

// The high-water mark starts again from the memory in use now.
void resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

enum Step { HandOff, Paging, Print, Save, EFile, Close, kSteps };
constexpr const char* kStepNames[kSteps] = {"handoff", "paging", "print", "save", "efile", "close"};

struct StepFigures {
    double seconds = 0;
    double peakMB = 0;   // the step's high-water mark above the memory at its start
    double keptMB = 0;   // the memory after the step above the memory at its start
    double keptInUseMB = 0;   // ... of the allocator's memory in use, whatever stays resident
};

struct Road {
    std::array<StepFigures, kSteps> steps{};
    double emptyMB = 0;          // the program before the hand-off
    double openedMB = 0;         // after the hand-off
    double afterCloseMB = 0;     // after the last form window closed
    double pages = 0;            // visible pages of the set
    double printedPages = 0;     // pages of the Print job
    double copySheets = 0;       // sheets of the three copy jobs
    double copyJobs = 0;
    double rawPdfPagesSeconds = 0;    // a raw QPdfWriter of as many pages as the set
    double rawPdfSheetsSeconds = 0;   // ... as the copy sheets
    double readAndSumSeconds = 0;
    double alerts = 0;
    bool filed = false;          // the E-File run stored the set as "EFiled"
    bool finished = false;
};

// The floor of printing: as many pages of a raw QPdfWriter, each with a few dozen short texts, as
// a filled W-2 page carries.
double rawPdfSeconds(qint64 pages, const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    QPdfWriter writer(path);
    writer.setResolution(72);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("Courier"), 9));
    for (qint64 page = 0; page < pages; ++page) {
        if (page)
            writer.newPage();
        for (int line = 0; line < 48; ++line)
            painter.drawText(40 + (line % 3) * 180, 40 + (line / 3) * 40,
                             QStringLiteral("%1 %2.00").arg(page).arg(52000 + line));
    }
    painter.end();
    return double(clock.nsecsElapsed()) / 1e9;
}

void click(QWidget& window, const char* name)
{
    if (auto* button = window.findChild<QAbstractButton*>(QLatin1String(name)); button && window.isVisible())
        button->click();
}

// The upload client: a stand-in that writes the filing's status line and ends.
void installUploadClient(const QString& folder)
{
    const QString client = folder + QStringLiteral("/sendwick");
    if (!QFile::copy(QStringLiteral(TALLISK_SENDWICK_STANDIN), client)
        || !platform::writeFileAtomically(client + QStringLiteral(".script"), "status KFID = K1, Invoice = 1.00\nexit 0\n"))
        std::abort();
    QFile::setPermissions(client, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    platform::UserDefaults::standard().setString(QLatin1String(ZPREFiling::kSendwickPathSetting), client);
}

// What the program's event loop does between two clicks: the posted events, and the widgets
// whose deletion was put off until the command that dropped them had returned.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The road itself, in the process that runs it.
Road runRoad(const QString& data)
{
    Road road;
    QTemporaryDir home(scratch().filePath(QStringLiteral("road-XXXXXX")));
    hand_off_run::prepare(home.path(), QStringLiteral("W-2"), data, false);
    installUploadClient(home.path());
    platform::ScriptedPresenter presenter;
    const QString pdfs = home.filePath(QStringLiteral("pdf"));
    QDir().mkpath(pdfs);

    ZPRFormWindowController* window = nullptr;
    // Runs one step with the peak reset before it and the memory read after it.
    const auto step = [&](Step which, const std::function<void()>& run) {
        settle();
        const long before = statusKB("VmRSS:");
        const double inUseBefore = inUseMB();
        resetPeak();
        QElapsedTimer clock;
        clock.start();
        run();
        settle();
        StepFigures& figures = road.steps[which];
        figures.seconds = double(clock.nsecsElapsed()) / 1e9;
        figures.peakMB = double(statusKB("VmHWM:") - before) / 1024;
        figures.keptMB = double(statusKB("VmRSS:") - before) / 1024;
        figures.keptInUseMB = inUseMB() - inUseBefore;
    };
    road.emptyMB = double(statusKB("VmRSS:")) / 1024;
    step(HandOff, [&] { window = hand_off_run::open(); });
    if (!window || !window->startupPanel())
        return road;
    road.openedMB = double(statusKB("VmRSS:")) / 1024;
    // For a profiler of the hand-off alone.
    if (std::getenv("TALLISK_ROAD_HANDOFF_ONLY")) {
        ZPRMainLoops::sharedInstance().closeFormWindows();
        settle();
        return road;
    }
    road.pages = double(window->maxPages());
    step(Paging, [&] {
        QAction* next = window->toolbarItem(ZPRFormWindowController::Item::NextPage);
        for (qint64 page = 1; page < window->maxPages(); ++page) {
            next->trigger();
            settle();
        }
    });
    step(Print, [&] {
        ZPRPdfPrintService service(pdfs + QStringLiteral("/print"));
        QDir().mkpath(pdfs + QStringLiteral("/print"));
        window->toolbarItem(ZPRFormWindowController::Item::Print)->trigger();
        for (const auto& job : service.jobs())
            if (job.printed)
                road.printedPages += double(job.job.pages.size());
    });
    step(Save, [&] { window->saveToArchive(false); });
    step(EFile, [&] {
        // E-File as the user runs it: the federal filing on the option sheet; in the print
        // wizard, Print at the three copy steps (employer copies four to a sheet, state copies
        // four to a sheet, employee copies one to a sheet) and Next at every step; the W-3's
        // options; then the hand-off to the upload client, whose filing number files the set.
        // The copy sheets are made as they print, so they are counted as they go.
        ZPRPdfPrintService service(pdfs + QStringLiteral("/copies"));
        QDir().mkpath(pdfs + QStringLiteral("/copies"));
        service.sheetPrinted = [&](const ZPRPdfPrintService::Record&, const ZPRForm&) { ++road.copySheets; };
        presenter.answerDialog([](QDialog& sheet) {
            click(sheet, "efileFederalOption");
            click(sheet, "okButton");
            return sheet.result();
        });
        presenter.answerDialog([](QDialog& wizard) {
            static const QStringList copySteps = {QStringLiteral("Print Employer Records copies"),
                                                  QStringLiteral("Print State copies"),
                                                  QStringLiteral("Print Employee copies")};
            for (int guard = 0; wizard.isVisible() && guard < 8; ++guard) {
                const auto* title = wizard.findChild<QLabel*>(QStringLiteral("stageLabel"));
                if (title && copySteps.contains(title->text()))
                    click(wizard, "printButton");
                click(wizard, "nextDoneButton");
            }
            return wizard.result();
        });
        presenter.answerDialog([](QDialog& sheet) {
            click(sheet, "payer941");
            if (auto* email = sheet.findChild<QLineEdit*>(QStringLiteral("email")))
                email->setText(QStringLiteral("payroll@harrowpine.example"));
            click(sheet, "continueButton");
            return sheet.result();
        });
        window->handleEFile();
        for (const auto& job : service.jobs())
            if (job.printed)
                ++road.copyJobs;
        for (const HistoryEntry& entry : ZPRArchiveManager::sharedInstance().history())
            road.filed = road.filed || entry.status == QLatin1String("EFiled");
    });
    step(Close, [&] {
        ZPRMainLoops::sharedInstance().closeFormWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    road.afterCloseMB = double(statusKB("VmRSS:")) / 1024;
    road.alerts = double(presenter.alerts().size());

    road.rawPdfPagesSeconds = rawPdfSeconds(qint64(road.pages), pdfs + QStringLiteral("/raw-pages.pdf"));
    road.rawPdfSheetsSeconds = rawPdfSeconds(qint64(road.copySheets), pdfs + QStringLiteral("/raw-sheets.pdf"));
    // The floor read three times, its median kept: one read alone is as noisy as the machine.
    std::vector<double> reads;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(hand_off_run::floorSum(data));
        reads.push_back(double(clock.nsecsElapsed()) / 1e9);
    }
    road.readAndSumSeconds = median(reads);
    road.finished = true;
    return road;
}

// Every run is a child of its own, so that each starts from an empty program. With
// TALLISK_ROAD_IN_PROCESS set, the one run is made in this process, for a profiler to follow
// (with TALLISK_ROAD_HANDOFF_ONLY, up to the opened set only).
Road roadInChild(int employees)
{
    // The data file is written here, once per size, so that the runs share it and the scratch
    // folder that holds it goes when this process ends.
    const QString data = w2DataFile(employees);
    if (std::getenv("TALLISK_ROAD_IN_PROCESS"))
        return runRoad(data);
    return hand_off_run::inChild<Road>([&] { return runRoad(data); });
}

int runs()
{
    const char* value = std::getenv("TALLISK_ROAD_RUNS");
    const int n = value ? std::atoi(value) : 5;
    return n > 0 ? n : 5;
}

// Each step's 1,000-employee time, for the growth of the 10,000 row.
std::map<int, double>& timesAt1k()
{
    static std::map<int, double> times;
    return times;
}

void BM_RoadW2(benchmark::State& state)
{
    const int employees = int(state.range(0));
    const int repetitions = runs();
    for (auto _ : state) {
        std::vector<Road> roads;
        for (int i = 0; i < repetitions; ++i) {
            roads.push_back(roadInChild(employees));
            if (!roads.back().finished || !roads.back().filed) {
                state.SkipWithError("the road did not run to its end, or its E-File filed nothing");
                return;
            }
        }
        const auto med = [&](const std::function<double(const Road&)>& of) {
            std::vector<double> values;
            for (const Road& road : roads)
                values.push_back(of(road));
            return median(values);
        };
        double total = 0;
        for (int s = 0; s < kSteps; ++s) {
            const std::string name = kStepNames[s];
            const double seconds = med([s](const Road& r) { return r.steps[size_t(s)].seconds; });
            total += seconds;
            state.counters[name + "_s"] = seconds;
            state.counters[name + "_peak_MB"] = med([s](const Road& r) { return r.steps[size_t(s)].peakMB; });
            state.counters[name + "_kept_MB"] = med([s](const Road& r) { return r.steps[size_t(s)].keptMB; });
            state.counters[name + "_kept_in_use_MB"] = med([s](const Road& r) { return r.steps[size_t(s)].keptInUseMB; });
            if (employees == 1000)
                timesAt1k()[s] = seconds;
            else if (timesAt1k().count(s))
                state.counters[name + "_growth_from_1k"] = seconds / timesAt1k()[s];
        }
        const double pages = roads.front().pages, sheets = roads.front().copySheets;
        const double handOff = state.counters["handoff_s"], print = state.counters["print_s"];
        const double efile = state.counters["efile_s"];
        const double readAndSum = med([](const Road& r) { return r.readAndSumSeconds; });
        const double rawPages = med([](const Road& r) { return r.rawPdfPagesSeconds; });
        const double rawSheets = med([](const Road& r) { return r.rawPdfSheetsSeconds; });
        state.SetIterationTime(total);
        state.counters["pages"] = pages;
        state.counters["printed_pages"] = roads.front().printedPages;
        state.counters["copy_jobs"] = roads.front().copyJobs;
        state.counters["copy_sheets"] = sheets;
        state.counters["alerts"] = roads.front().alerts;
    state.counters["filed"] = roads.front().filed ? 1 : 0;
        state.counters["empty_MB"] = med([](const Road& r) { return r.emptyMB; });
        state.counters["opened_MB"] = med([](const Road& r) { return r.openedMB; });
        state.counters["after_close_MB"] = med([](const Road& r) { return r.afterCloseMB; });
        state.counters["after_close_above_empty_MB"] = med([](const Road& r) { return r.afterCloseMB - r.emptyMB; });
        state.counters["paging_kept_KB_per_page"] = state.counters["paging_kept_MB"] * 1024 / std::max(1.0, pages - 1);
        state.counters["paging_ms_per_page"] = state.counters["paging_s"] * 1000 / std::max(1.0, pages - 1);
        state.counters["paging_kept_in_use_KB_per_page"] = state.counters["paging_kept_in_use_MB"] * 1024 / std::max(1.0, pages - 1);
    state.counters["print_kept_in_use_KB_per_page"] = state.counters["print_kept_in_use_MB"] * 1024 / std::max(1.0, pages);
    state.counters["print_kept_KB_per_page"] = state.counters["print_kept_MB"] * 1024 / std::max(1.0, pages);
        state.counters["floor_read_sum_s"] = readAndSum;
        state.counters["handoff_x_floor"] = handOff / readAndSum;
        state.counters["floor_raw_pdf_pages_s"] = rawPages;
        state.counters["print_x_raw_pdf"] = print / rawPages;
        state.counters["floor_raw_pdf_sheets_s"] = rawSheets;
        state.counters["efile_x_raw_pdf"] = efile / rawSheets;
        state.counters["efile_per_sheet_x_print_per_page"] = (efile / std::max(1.0, sheets)) / (print / std::max(1.0, pages));
        state.counters["close_x_handoff"] = state.counters["close_s"] / handOff;
        state.counters["runs"] = repetitions;
    }
    state.SetLabel(qPrintable(QStringLiteral("W-2, %1 employees, median of %2 runs").arg(employees).arg(repetitions)));
}
BENCHMARK(BM_RoadW2)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
