#include "platform/ChildProcess.h"

#include "tests/common/TestSupport.h"

#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

TEST(ChildProcessTest, TheChildGetsOnlyTheDesktopEnvironment)
{
    setenv("FOO", "must not pass", 1);
    setenv("XDG_STATE_HOME", (testing_support::tempHome() + "/.state").toUtf8().constData(), 1);
    const ChildResult r = runChildProcess("/usr/bin/env", {});
    unsetenv("FOO");
    unsetenv("XDG_STATE_HOME");
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0);
    QStringList names;
    for (const QString& line : QString::fromUtf8(r.output).split('\n', Qt::SkipEmptyParts))
        names << line.section('=', 0, 0);
    names.sort();
    QStringList expected{"HOME", "QT_QPA_PLATFORM", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                         "XDG_RUNTIME_DIR", "XDG_STATE_HOME"};
    for (const char* display : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (qEnvironmentVariableIsSet(display))
            expected << display;
    }
    expected.sort();
    EXPECT_EQ(names, expected) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains("HOME=" + testing_support::tempHome().toUtf8() + "\n"));
}

TEST(ChildProcessTest, ExitCodeOutputAndArgumentsCarryOver)
{
    const ChildResult r = runChildProcess("/bin/sh", {"-c", "printf '%s|' \"$@\"; echo err >&2; exit 3", "sh",
                                                      "two words", "", "ünï"});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(QString::fromUtf8(r.output), "two words||ünï|err\n");
}

TEST(ChildProcessTest, LargeOutputIsReadWhole)
{
    const ChildResult r = runChildProcess("/usr/bin/head", {"-c", "3000000", "/dev/zero"});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output.size(), 3000000);
}

TEST(ChildProcessTest, AProgramThatCannotRunIsNotStarted)
{
    for (bool wait : {true, false}) {
        const ChildResult r = runChildProcess(testing_support::tempHome() + "/no-such-tool", {}, wait);
        EXPECT_FALSE(r.started);
        EXPECT_EQ(r.exitCode, -1);
    }
    const ChildResult killed = runChildProcess("/bin/sh", {"-c", "kill -9 $$"});
    EXPECT_TRUE(killed.started);
    EXPECT_EQ(killed.exitCode, -1);
}

TEST(ChildProcessTest, WithoutWaitingTheChildRunsOnByItself)
{
    const QString marker = testing_support::makeTempFolder("child") + "/done";
    const ChildResult r = runChildProcess("/bin/sh", {"-c", "sleep 0.2; echo ok > \"$1\"", "sh", marker}, false);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(QFile::exists(marker));  // the call did not wait for it
    for (int i = 0; i < 200 && QFile(marker).size() == 0; ++i)
        QThread::msleep(50);
    EXPECT_TRUE(QFile::exists(marker));
}
