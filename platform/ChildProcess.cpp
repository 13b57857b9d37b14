#include "platform/ChildProcess.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

#include <QElapsedTimer>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#if __has_include(<linux/close_range.h>)
#include <linux/close_range.h>
#endif

extern char** environ;

namespace platform {

namespace {

bool passedToChild(const char* entry)
{
    // XAUTHORITY reaches an X display that needs a cookie; the two web-engine variables only
    // matter to the upload client's web view (its flags, and running where no sandbox can start).
    static const char* const names[] = {"HOME", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM",
                                        "XAUTHORITY", "QTWEBENGINE_CHROMIUM_FLAGS", "QTWEBENGINE_DISABLE_SANDBOX"};
    const char* equals = std::strchr(entry, '=');
    if (!equals)
        return false;
    const std::string_view name(entry, size_t(equals - entry));
    for (const char* allowed : names) {
        if (name == allowed)
            return true;
    }
    return name.size() > 9 && name.starts_with("XDG_") && name.ends_with("_HOME");
}

// Null-terminated pointer list over `strings`, which must outlive it.
std::vector<char*> pointers(std::vector<QByteArray>& strings)
{
    std::vector<char*> list;
    for (QByteArray& s : strings)
        list.push_back(s.data());
    list.push_back(nullptr);
    return list;
}

void closeAll(std::initializer_list<int> fds)
{
    for (int fd : fds) {
        if (fd >= 0)
            close(fd);
    }
}

ssize_t readRetrying(int fd, void* buffer, size_t size)
{
    ssize_t n;
    do
        n = read(fd, buffer, size);
    while (n < 0 && errno == EINTR);
    return n;
}

// The raw wait status, or nothing when the wait failed.
std::optional<int> waitForExit(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    return status;
}

int g_quitSignalDescriptor = -1;

// Whether the child has ended within `ms` milliseconds (-1: no limit), its status then in `status`.
// A process descriptor tells when it ends; without one the wait looks every 50 ms.
bool waitUntilExit(pid_t pid, int pidFd, int quitFd, int ms, int* status, bool* quitCame)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const pid_t got = waitpid(pid, status, WNOHANG);
        if (got == pid)
            return true;
        if (got < 0 && errno != EINTR)
            return false;
        const qint64 left = ms < 0 ? -1 : ms - clock.elapsed();
        if (ms >= 0 && left <= 0)
            return false;
        pollfd ready[2] = {{pidFd, POLLIN, 0}, {quitFd, POLLIN, 0}};
        const int timeout = pidFd >= 0 ? int(left) : int(left < 0 ? 50 : std::min<qint64>(left, 50));
        // The process descriptor, when there is one, sits first; an absent one is skipped.
        pollfd* first = pidFd >= 0 ? ready : ready + 1;
        const nfds_t count = nfds_t((pidFd >= 0 ? 1 : 0) + (quitFd >= 0 ? 1 : 0));
        if (poll(first, count, timeout) > 0 && quitFd >= 0 && (ready[1].revents & (POLLIN | POLLHUP)))
            *quitCame = true;
        if (*quitCame)
            return false;
    }
}

// Waits for the child while watching the quit descriptor: a quit ends the child first.
std::optional<int> waitForExitOrQuit(pid_t pid, bool* endedForQuit)
{
    const int pidFd = int(syscall(SYS_pidfd_open, pid, 0));
    int status = 0;
    bool quitCame = false;
    bool ended = waitUntilExit(pid, pidFd, g_quitSignalDescriptor, -1, &status, &quitCame);
    if (!ended && quitCame) {
        *endedForQuit = true;
        kill(pid, SIGTERM);
        bool unused = false;
        ended = waitUntilExit(pid, pidFd, -1, kQuitGraceMs, &status, &unused);
        if (!ended)
            kill(pid, SIGKILL);
    }
    if (pidFd >= 0)
        close(pidFd);
    if (ended)
        return status;
    return waitForExit(pid);
}

// In the forked child: only async-signal-safe calls from here to exec.
[[noreturn]] void execChild(const char* path, char* const* argv, char* const* envp, int input, int output,
                            int failure, bool detach)
{
    // A child that is not waited for is handed to init at once, so it leaves no zombie behind.
    if (detach) {
        const pid_t grandchild = fork();
        if (grandchild != 0)
            _exit(grandchild < 0 ? 127 : 0);
    }
    dup2(input, STDIN_FILENO);
    if (output >= 0) {
        dup2(output, STDOUT_FILENO);
        dup2(output, STDERR_FILENO);
    }
#ifdef CLOSE_RANGE_CLOEXEC
    // No other descriptor of ours survives the exec.
    close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
#endif
    execve(path, argv, envp);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(failure, &error, sizeof error);
    _exit(127);
}

} // namespace

void setQuitSignalDescriptor(int fd) { g_quitSignalDescriptor = fd; }

ChildResult runChildProcess(const QString& program, const QStringList& args, bool wait)
{
    ChildOptions options;
    options.wait = wait;
    return runChildProcess(program, args, options);
}

ChildResult runChildProcess(const QString& program, const QStringList& args, const ChildOptions& options)
{
    const bool wait = options.wait;
    const bool collect = wait && options.collectOutput;
    ChildResult result;
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> argStrings{options.firstArgument ? options.firstArgument->toUtf8() : path};
    for (const QString& arg : args)
        argStrings.push_back(arg.toUtf8());
    std::vector<QByteArray> envStrings;
    for (char** entry = environ; *entry; ++entry) {
        if (passedToChild(*entry))
            envStrings.emplace_back(*entry);
    }
    const std::vector<char*> argv = pointers(argStrings);
    const std::vector<char*> envp = pointers(envStrings);

    int output[2] = {-1, -1};
    int failure[2] = {-1, -1};  // carries errno when the exec fails; closed by a successful exec
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (devNull < 0 || pipe2(failure, O_CLOEXEC) != 0 || (collect && pipe2(output, O_CLOEXEC) != 0)) {
        closeAll({devNull, failure[0], failure[1], output[0], output[1]});
        return result;
    }
    const pid_t pid = fork();
    if (pid == 0)
        execChild(path.constData(), argv.data(), envp.data(), devNull, output[1], failure[1], !wait);
    closeAll({devNull, failure[1], output[1]});
    if (options.wipeArguments) {
        for (QByteArray& arg : argStrings)
            std::memset(arg.data(), 0, size_t(arg.size()));
    }
    if (pid < 0) {
        closeAll({failure[0], output[0]});
        return result;
    }

    int execError = 0;
    result.started = readRetrying(failure[0], &execError, sizeof execError) != ssize_t(sizeof execError);
    if (!result.started)
        result.execError = execError;
    close(failure[0]);
    if (collect) {
        QElapsedTimer clock;
        clock.start();
        char buffer[65536];
        for (;;) {
            if (options.timeoutMs > 0) {
                const qint64 left = options.timeoutMs - clock.elapsed();
                pollfd ready{output[0], POLLIN, 0};
                const int polled = left > 0 ? poll(&ready, 1, int(left)) : 0;
                if (polled < 0 && errno == EINTR)
                    continue;
                if (polled <= 0) {
                    // Out of time: the child and whatever it started share our pipe; kill it.
                    kill(pid, SIGKILL);
                    result.timedOut = true;
                    break;
                }
            }
            const ssize_t n = readRetrying(output[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            result.output.append(buffer, n);
        }
        close(output[0]);
    }
    const bool watchQuit = wait && !collect && options.endOnQuitSignal && g_quitSignalDescriptor >= 0;
    const std::optional<int> status = watchQuit ? waitForExitOrQuit(pid, &result.endedForQuit) : waitForExit(pid);
    const int exitCode = status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    if (!wait) {
        // What we waited for is the first child, which only starts the real one and exits.
        result.started = result.started && exitCode == 0;
        result.exitCode = result.started ? 0 : -1;
    } else if (result.started && !result.timedOut) {
        result.exitCode = exitCode;
        result.signaled = status && WIFSIGNALED(*status);
        result.termSignal = result.signaled ? WTERMSIG(*status) : 0;
    }
    return result;
}

} // namespace platform
