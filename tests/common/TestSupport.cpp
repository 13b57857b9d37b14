/*
 * Gives tests throwaway folders, synthetic key presses, repeatable bytes and ways to run work
 * under a fault. The folder helpers read HOME and the XDG variables at the time of the call, so
 * the test main has to set these first. The three fault runners share runInChild, which forks,
 * lets a prepare step set a limit or drop rights in the child, runs the work there and turns the
 * wait status into a ChildOutcome. For work that needs a folder as the unprivileged user,
 * openToUnprivileged has to come before runUnprivileged, while the process still has its rights.
 */
#include "tests/common/TestSupport.h"

#include "platform/Folders.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QRandomGenerator>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

QString tempHome() { return qEnvironmentVariable("HOME"); }

QString makeTempFolder(const QString& prefix)
{
    const QString path = tempHome() + "/tmp/" + prefix + "-" + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(path);
    return path;
}

void resetUserFolders()
{
    platform::UserDefaults::resetStandard();
    // The three variables must be set: an empty path makes QDir stand for the current folder,
    // which would then be removed. The folders are made again at once, so code under test finds
    // them present but empty.
    for (const char* var : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
        QDir dir(qEnvironmentVariable(var));
        dir.removeRecursively();
        QDir().mkpath(dir.path());
    }
}

QString sourceDir() { return QStringLiteral(TALLISK_SOURCE_DIR_STR); }

void typeKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Other keys carry no text, so a letter key sent this way types nothing into a line edit.
    const QString text = key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r")
                         : key == Qt::Key_Escape                       ? QStringLiteral("\x1b")
                                                                       : QString();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    // sendEvent returns only after the press is handled, so the widget must outlive whatever the
    // press sets off, such as a dialog closing, to receive the release.
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

QString installSampleForms(const QString& sampleFormsFolder)
{
    const QString forms = platform::applicationSupportFolder(QStringLiteral("Tallisk/Forms"));
    const QDir samples(sampleFormsFolder);
    for (const QString& name : samples.entryList({QStringLiteral("*.ydl")}, QDir::Files)) {
        // QFile::copy refuses to overwrite, so without this removal a second call would keep the
        // old form.
        QFile::remove(forms + QLatin1Char('/') + name);
        QFile::copy(samples.filePath(name), forms + QLatin1Char('/') + name);
    }
    return forms;
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(seed);
    for (char& byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

namespace {

// Exit statuses of a fault child.
constexpr int kWorkTrue = 0;
constexpr int kWorkFalse = 1;
constexpr int kNotRun = 2;

// Forks, runs `prepare` then `work` in the child, and reads how it ended. The child leaves by
// _exit, so no handler or destructor of the test program runs twice.
ChildOutcome runInChild(const std::function<bool()>& prepare, const std::function<bool()>& work)
{
    const pid_t child = fork();
    if (child < 0)
        return ChildOutcome::NotRun;
    if (child == 0) {
        if (!prepare())
            _exit(kNotRun);
        _exit(work() ? kWorkTrue : kWorkFalse);
    }
    int status = 0;
    // A signal that arrives during the wait gives EINTR, and the wait starts again; giving up
    // there would leave the child unreaped.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return ChildOutcome::NotRun;
    }
    if (WIFSIGNALED(status))
        return ChildOutcome::Killed;
    if (!WIFEXITED(status) || WEXITSTATUS(status) == kNotRun)
        return ChildOutcome::NotRun;
    return WEXITSTATUS(status) == kWorkTrue ? ChildOutcome::Succeeded : ChildOutcome::Failed;
}

bool limitFileSize(qint64 limit, bool ignoreSignal)
{
    // The file-size limit applies to a single file. With a limit of 100, a write of 150 bytes from
    // the start stores 100, and the next one raises SIGXFSZ: ignored, it fails with EFBIG; by
    // default, it ends the child.
    std::signal(SIGXFSZ, ignoreSignal ? SIG_IGN : SIG_DFL);
    // A child the signal ends leaves no core file behind.
    const rlimit noCore{0, 0};
    if (setrlimit(RLIMIT_CORE, &noCore) != 0)
        return false;
    rlimit capped{};
    if (getrlimit(RLIMIT_FSIZE, &capped) != 0)
        return false;
    // Only the soft limit changes. A value above the hard limit makes setrlimit fail, which ends
    // as NotRun.
    capped.rlim_cur = rlim_t(limit);
    return setrlimit(RLIMIT_FSIZE, &capped) == 0;
}

} // namespace

ChildOutcome runOnFullDisk(qint64 limit, const std::function<bool()>& work)
{
    return runInChild([limit] { return limitFileSize(limit, true); }, work);
}

ChildOutcome runKilledDuringWrite(qint64 limit, const std::function<bool()>& work)
{
    return runInChild([limit] { return limitFileSize(limit, false); }, work);
}

ChildOutcome runUnprivileged(const std::function<bool()>& work)
{
    // The group goes first, because setgid would be refused once setuid has given up root.
    return runInChild(
        [] { return geteuid() != 0 || (setgid(kUnprivilegedId) == 0 && setuid(kUnprivilegedId) == 0); }, work);
}

void openToUnprivileged(const QString& folder)
{
    if (geteuid() != 0)
        return;
    const QByteArray path = QFile::encodeName(QDir(folder).absolutePath());
    if (chown(path.constData(), kUnprivilegedId, kUnprivilegedId) != 0)
        return;
    // Passage (x) through every folder above it, up to and with the temporary HOME.
    const QString top = QDir(tempHome()).absolutePath();
    QDir above(folder);
    // For HOME/tmp/t-1 this opens HOME/tmp, then HOME, and stops. Mode 0700 becomes 0701: others
    // can pass through but not list.
    while (above.cdUp()) {
        const QByteArray parent = QFile::encodeName(above.absolutePath());
        struct stat info {};
        if (stat(parent.constData(), &info) == 0)
            chmod(parent.constData(), (info.st_mode & 07777) | S_IXOTH);
        if (above.absolutePath() == top || above.isRoot())
            break;
    }
}

unsigned fileMode(const QString& path)
{
    struct stat info {};
    // A missing path answers 0, the same as a file with no permission bits.
    if (stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return unsigned(info.st_mode & 07777);
}

} // namespace testing_support
