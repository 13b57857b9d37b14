#pragma once
// A launch hand-off as the calling accounting program leaves it, for a benchmark's child process:
// folders of its own under `scratch`, the sample forms installed, the data file and its launch
// configuration in the hand-off folder; then the shell reads the configuration and opens the form
// it names, and the window is shown with its startup sheet.
#include "app/ShellServices.h"
#include "app/ZPRMainLoops.h"
#include "platform/Folders.h"
#include "window/ZPRFormWindowController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "bench/BenchSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hand_off_run {

// The benchmark's own folder, gone when the program ends (children leave theirs inside it).
inline QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Runs `run` in a child process of its own, so that its memory figures are its alone, and hands
// back the figures it made (a plain struct); a child that ended without them gives T{}. Nothing
// of the child's run is torn down: its memory goes with it.
template <class T, class Run>
T inChild(Run run)
{
    int channel[2];
    if (pipe(channel) != 0)
        std::abort();
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const T figures = run();
        _exit(write(channel[1], &figures, sizeof figures) == ssize_t(sizeof figures) ? 0 : 1);
    }
    close(channel[1]);
    T figures;
    const bool read = ::read(channel[0], &figures, sizeof figures) == ssize_t(sizeof figures);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return read ? figures : T{};
}

// Run once in the child, before anything of the program: the folders, the application, the
// forms, the hand-off folder.
inline void prepare(const QString& home, const QString& form, const QString& data, bool quarterly)
{
    for (const char* var : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
        const QString folder = home + QLatin1Char('/') + QString::fromLatin1(var);
        QDir().mkpath(folder);
        setenv(var, qPrintable(folder), 1);
    }
    bench_support::ensureApplication();
    const QString forms = platform::applicationSupportFolder(QStringLiteral("Tallisk/Forms"));
    const QDir samples(QStringLiteral(TALLISK_SAMPLE_FORMS));
    for (const QString& name : samples.entryList({QStringLiteral("*.ydl")}, QDir::Files))
        QFile::copy(samples.filePath(name), forms + QLatin1Char('/') + name);
    const QString handOff = platform::cleanupAtStartupFolder();
    QDir().mkpath(handOff);
    chmod(qPrintable(handOff), 0700);
    if (::link(qPrintable(data), qPrintable(handOff + QStringLiteral("/payroll.wqd"))) != 0)
        QFile::copy(data, handOff + QStringLiteral("/payroll.wqd"));
    QFile config(handOff + QStringLiteral("/KestrinConfig.ini"));
    config.open(QIODevice::WriteOnly);
    config.write("Form=" + form.toUtf8() + "\r\nDataFile=payroll.wqd\r\n"
                 + (quarterly ? "StartDate=07/01/2026\r\nEndDate=09/30/2026\r\n"
                              : "StartDate=01/01/2026\r\nEndDate=12/31/2026\r\n"));
}

// The hand-off itself: the window of the configured form, or none.
inline ZPRFormWindowController* open()
{
    ShellServices& shell = ShellServices::shared();
    ZPRFormWindowController* window = nullptr;
    if (shell.readConfigFile())
        if (const auto form = shell.configuredForm())
            window = ZPRMainLoops::sharedInstance().openForm(form->formPath, form->wqdPath);
    QCoreApplication::processEvents();
    return window;
}

// The floor: read the file line by line and add up the amounts of its GEN records.
inline double floorSum(const QString& path)
{
    std::ifstream in(path.toStdString());
    std::string line;
    double total = 0;
    while (std::getline(in, line)) {
        if (line.compare(0, 4, "GEN\t") != 0)
            continue;
        for (size_t at = line.find('\t'); at != std::string::npos; at = line.find('\t', at + 1))
            if (at + 3 >= line.size() || line[at + 3] != '/')   // dates are no amounts
                total += std::strtod(line.c_str() + at + 1, nullptr);
    }
    return total;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace hand_off_run
