#pragma once
// Starting a helper program of the program's own (the decryption tool, the upload client).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

struct ChildResult {
    bool started = false;   // the program was found and executed
    int exitCode = -1;      // its exit status; -1 when it was not started or ended by a signal
    bool signaled = false;  // it was ended by a signal (termSignal names it)
    int termSignal = 0;
    int execError = 0;      // errno of a failed exec (started is then false)
    QByteArray output;      // its standard output and standard error, interleaved (when waited for)
    bool timedOut = false;  // it ran past the time limit and was killed
    bool endedForQuit = false;  // a quit signal of ours came while we waited, and the child was ended
};

struct ChildOptions {
    bool wait = true;
    // The child's first argument, where a program's own name usually stands (some tools take a
    // path there); the program's path when not given.
    std::optional<QString> firstArgument;
    // Milliseconds the child may run when waited for; 0 means no limit. Past it, it is killed.
    int timeoutMs = 0;
    // Our copies of the arguments are overwritten once the child has them (secrets in arguments).
    bool wipeArguments = false;
    // When waited for: collect the child's standard output and error; without, they go where
    // ours go (a long-running window program writes a log nobody reads back).
    bool collectOutput = true;
    // When waited for without collecting the output: a quit signal of ours (see
    // setQuitSignalDescriptor) that comes while the child runs ends the child first: SIGTERM, and
    // SIGKILL when it is still there after kQuitGraceMs. The signal itself stays for the program
    // to act on once the call has answered.
    bool endOnQuitSignal = false;
};

constexpr int kQuitGraceMs = 5000;

// The descriptor that turns readable once the program is asked to quit (SIGTERM, SIGINT, SIGHUP):
// its signal handler writes there and its main loop reads it. -1, the default: there is none.
void setQuitSignalDescriptor(int fd);

// Runs `program` (a path; no search) with `args`. The child gets only the environment a desktop
// program needs to reach the display and its home: HOME, DISPLAY, WAYLAND_DISPLAY, XAUTHORITY,
// XDG_RUNTIME_DIR, the XDG_*_HOME variables and QT_QPA_PLATFORM, plus QTWEBENGINE_CHROMIUM_FLAGS and
// QTWEBENGINE_DISABLE_SANDBOX for a child with a web view, those of them that are set here. Its standard
// input is empty. With `wait` the call collects the output and the exit status; without, the child
// runs on by itself (its output goes where ours goes) and `started` is all the answer.
ChildResult runChildProcess(const QString& program, const QStringList& args, bool wait = true);
ChildResult runChildProcess(const QString& program, const QStringList& args, const ChildOptions& options);

} // namespace platform
