// The start's clean-up of killed writes beside a store takes only what no write still running
// holds: a second run's clean-up during the first's write leaves that write to end whole.
#include "platform/Files.h"
#include "platform/StoreFiles.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

TEST(StoreFiles, TheCleanUpLeavesTheScratchCopyOfAWriteStillRunning)
{
    const QString folder = testing_support::makeTempFolder(QStringLiteral("running"));
    const QString path = folder + "/Companies.plist";
    const QByteArray data(64 << 20, 'c');
    const auto scratches = [&] { return QDir(folder).entryList({"Companies.plist.writing-*"}, QDir::Files | QDir::Hidden); };
    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
        QFile::remove(path);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0)
            _exit(platform::writeFileAtomically(path, data, nullptr, platform::FileAccess::OwnerOnly) ? 0 : 1);
        // The writer is stopped inside its write, its scratch copy on disk.
        for (int i = 0; i < 20000 && scratches().isEmpty(); ++i)
            QThread::usleep(50);
        caught = kill(writer, SIGSTOP) == 0 && !scratches().isEmpty() && !QFileInfo::exists(path);
        if (caught) {
            platform::removeUnfinishedWrites(folder, {"Companies.plist"});
            EXPECT_EQ(scratches().size(), 1);
        }
        kill(writer, SIGCONT);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    if (!caught)
        GTEST_SKIP() << "the write ended before it could be stopped";
    EXPECT_EQ(QFileInfo(path).size(), data.size());
    EXPECT_TRUE(scratches().isEmpty());

    // A scratch copy no writer holds any more is removed.
    ASSERT_TRUE(platform::writeFileAtomically(folder + "/Companies.plist.writing-AbC123", "left"));
    platform::removeUnfinishedWrites(folder, {"Companies.plist"});
    EXPECT_TRUE(scratches().isEmpty());
}
