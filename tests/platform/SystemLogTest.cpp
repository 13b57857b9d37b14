/*
 * Checks where log messages go and what form they take: one line each in the log file, or standard
 * error alone while the file is switched off. The fixture resets the user folders before each
 * test, so line counts start from zero, and logLines() reads the whole file back for the checks.
 */
#include "platform/SystemLog.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "tests/common/TestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace platform;

namespace {
// A file that does not exist gives an empty list. Empty parts are skipped, so the newline that
// ends the last line does not count as one more line.
QStringList logLines()
{
    return QString::fromUtf8(readWholeFile(systemLogPath()).value_or(QByteArray())).split('\n', Qt::SkipEmptyParts);
}
} // namespace

class SystemLogTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::resetUserFolders(); }
};

TEST_F(SystemLogTest, LinesGoToTheLogFileInTheCachesFolder)
{
    EXPECT_EQ(systemLogPath(), cachesFolder() + "/Tallisk.log");
    systemLog("Error creating file during save.");
    systemLogF("DB Error %d: %s", 1, "file is encrypted or is not a database");
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith("] Error creating file during save.")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith("] DB Error 1: file is encrypted or is not a database")) << lines[1].toStdString();
}

TEST_F(SystemLogTest, AMessageStaysOneLine)
{
    // A raw line break would let one message pass for two entries. It is written as a backslash
    // and a letter instead, which is why the expected text has doubled backslashes.
    systemLog("Syntax error on line 2 -- x\nforged entry\r");
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("Syntax error on line 2 -- x\\nforged entry\\r"));
}

TEST_F(SystemLogTest, LinesOfManyThreadsDoNotMix)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i)
                systemLogF("thread %d line %d %s", t, i, "padding padding padding padding padding");
        });
    for (std::thread& thread : threads)
        thread.join();
    const QStringList lines = logLines();
    // Four threads of 100 lines make 400. Lines that ran into each other would change the count or
    // lose the common ending.
    ASSERT_EQ(lines.size(), 400);
    for (const QString& line : lines)
        EXPECT_TRUE(line.endsWith(" padding padding padding padding padding")) << line.toStdString();
}

TEST_F(SystemLogTest, WithTheFileSwitchedOffLinesGoToStandardErrorOnly)
{
    setSystemLogWritesFile(false);
    ::testing::internal::CaptureStderr();
    systemLog("upload client line");
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // The switch outlives the test, so it is turned on again for the code that follows.
    setSystemLogWritesFile(true);
    EXPECT_NE(printed.find("] upload client line\n"), std::string::npos);
    EXPECT_TRUE(logLines().isEmpty());
    systemLog("back on");
    // One line, not two: what was logged while the file was off is not written later.
    EXPECT_EQ(logLines().size(), 1);
}
