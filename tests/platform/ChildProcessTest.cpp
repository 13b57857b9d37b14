/*
 * Runs small system programs through runChildProcess and compares the returned ChildResult with
 * what each program is known to do: its environment, arguments, descriptors, output, exit code,
 * signal or time limit. The programs report on themselves, so the checks see what really reached
 * the child. Some tests change state of the whole process, its environment or standard output, and
 * undo that before their first assertion.
 */
#include "platform/ChildProcess.h"

#include "tests/common/TestSupport.h"

#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace platform;

TEST(ChildProcessTest, TheChildGetsOnlyTheDesktopEnvironment)
{
    setenv("FOO", "must not pass", 1);
    setenv("XDG_STATE_HOME", (testing_support::tempHome() + "/.state").toUtf8().constData(), 1);
    // A null result means unset, as opposed to set but empty, so the cleanup can tell which to
    // restore.
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 1);
    const ChildResult r = runChildProcess("/usr/bin/env", {});
    // Cleanup comes before ASSERT_TRUE, which leaves the test at once on failure and would leak
    // these values into later tests.
    unsetenv("FOO");
    unsetenv("XDG_STATE_HOME");
    if (flags.isNull())
        unsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    else
        setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.constData(), 1);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0);
    QStringList names;
    for (const QString& line : QString::fromUtf8(r.output).split('\n', Qt::SkipEmptyParts))
        names << line.section('=', 0, 0);
    names.sort();
    QStringList expected{"HOME", "QT_QPA_PLATFORM", "QTWEBENGINE_CHROMIUM_FLAGS", "XDG_CACHE_HOME",
                         "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_STATE_HOME"};
    // These depend on the session running the tests, so each is expected only if it is set here.
    for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QTWEBENGINE_DISABLE_SANDBOX"}) {
        if (qEnvironmentVariableIsSet(display))
            expected << display;
    }
    expected.sort();
    EXPECT_EQ(names, expected) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("HOME=" + testing_support::tempHome().toUtf8() + "\n"));
}

TEST(ChildProcessTest, ExitCodeOutputAndArgumentsCarryOver)
{
    // The "sh" after the script becomes $0; printf repeats its format for the other three, so the
    // empty argument shows as the second bar of "two words||". Standard error lands in the same
    // output.
    const ChildResult r = runChildProcess("/bin/sh", {"-c", "printf '%s|' \"$@\"; echo err >&2; exit 3", "sh",
                                                      "two words", "", "ünï"});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(QString::fromUtf8(r.output), "two words||ünï|err\n");
}

TEST(ChildProcessTest, NoOtherDescriptorOfOursReachesTheChild)
{
    const int leaky = open("/dev/null", O_RDONLY);  // deliberately without O_CLOEXEC
    // A number below 3 would hide among the standard descriptors, and -1 would mean open failed.
    ASSERT_GE(leaky, 3);
    // The shell expands $$ to its own process id, so the listing is of the process that was
    // started.
    const ChildResult r = runChildProcess("/bin/sh", {"-c", "ls /proc/$$/fd"});
    close(leaky);
    EXPECT_EQ(QString::fromUtf8(r.output).split('\n', Qt::SkipEmptyParts), QStringList({"0", "1", "2"}));
}

TEST(ChildProcessTest, LargeOutputIsReadWhole)
{
    // Far more than a Linux pipe holds by default (64 KiB), so a pipe must be drained while head
    // still runs.
    const ChildResult r = runChildProcess("/usr/bin/head", {"-c", "3000000", "/dev/zero"});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output.size(), 3000000);
}

TEST(ChildProcessTest, AProgramThatCannotRunIsNotStartedAndASignalGivesNoExitCode)
{
    // A failed exec must be reported alike whether or not the caller waits.
    for (bool wait : {true, false}) {
        const ChildResult r = runChildProcess(testing_support::tempHome() + "/no-such-tool", {}, wait);
        EXPECT_FALSE(r.started);
        EXPECT_EQ(r.exitCode, -1);
        EXPECT_EQ(r.execError, ENOENT);
        EXPECT_FALSE(r.signaled);
    }
    // The shell kills itself: it did start, so only signaled and termSignal explain the -1.
    const ChildResult killed = runChildProcess("/bin/sh", {"-c", "kill -9 $$"});
    EXPECT_TRUE(killed.started);
    EXPECT_EQ(killed.exitCode, -1);
    EXPECT_TRUE(killed.signaled);
    EXPECT_EQ(killed.termSignal, 9);
    const ChildResult failed = runChildProcess("/bin/sh", {"-c", "exit 1"});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_FALSE(failed.signaled);
}

TEST(ChildProcessTest, OutputLeftUncollectedGoesWhereOursGoes)
{
    // Our standard output is a file for the while; the child writes into it, we collect nothing.
    const QString path = testing_support::makeTempFolder("out") + "/stdout";
    // Text still buffered would otherwise be flushed into the file after the switch.
    fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int file = open(path.toUtf8().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDOUT_FILENO);
    ChildOptions options;
    options.collectOutput = false;
    const ChildResult r = runChildProcess("/bin/sh", {"-c", "echo seen; exit 4"}, options);
    // Standard output returns before the checks, so that failure messages don't end up in the
    // file.
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(file);
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_TRUE(r.output.isEmpty());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("seen\n"));
}

TEST(ChildProcessTest, WithoutWaitingTheChildRunsOnByItself)
{
    // The child waits for our signal file, so the call can only return if it does not wait.
    const QString folder = testing_support::makeTempFolder("child");
    const ChildResult r = runChildProcess(
        "/bin/sh", {"-c", "while [ ! -e \"$1/go\" ]; do sleep 0.05; done; echo ok > \"$1/done\"", "sh", folder}, false);
    ASSERT_TRUE(r.started);
    // The child is still looping here, so 0 is not its real exit status.
    EXPECT_EQ(r.exitCode, 0);
    QFile go(folder + "/go");
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    // Waits up to 400 × 50 ms = 20 s; a missing file also has size 0.
    for (int i = 0; i < 400 && QFile(folder + "/done").size() == 0; ++i)
        QThread::msleep(50);
    EXPECT_TRUE(QFile::exists(folder + "/done"));
}

TEST(ChildProcessTest, TheFirstArgumentCanBeGivenAndATimeLimitKillsTheChild)
{
    ChildOptions named;
    // With no operand after the script, $0 is the shell's own argv[0], which makes this value
    // visible.
    named.firstArgument = QStringLiteral("/some/input path.wqx");
    const ChildResult shown = runChildProcess("/bin/sh", {"-c", "printf '%s' \"$0\""}, named);
    ASSERT_TRUE(shown.started);
    EXPECT_EQ(shown.exitCode, 0);
    EXPECT_EQ(shown.output, QByteArray("/some/input path.wqx"));

    ChildOptions limited;
    limited.timeoutMs = 200;
    limited.wipeArguments = true;
    const ChildResult slow = runChildProcess("/bin/sleep", {"30"}, limited);
    EXPECT_TRUE(slow.started);
    EXPECT_TRUE(slow.timedOut);
    EXPECT_EQ(slow.exitCode, -1);

    // Same options, but echo ends well within 200 ms; its output shows that wipeArguments leaves
    // the child's arguments intact.
    const ChildResult quick = runChildProcess("/bin/echo", {"done"}, limited);
    EXPECT_FALSE(quick.timedOut);
    EXPECT_EQ(quick.exitCode, 0);
    EXPECT_EQ(quick.output, QByteArray("done\n"));
}
