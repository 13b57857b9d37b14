// Runs on a session bus of its own (dbus-run-session) with the stand-in form-design program.
#include "designer/CredentialStore.h"
#include "designer/DBusDesignerLink.h"
#include "designer/DesignerLink.h"
#include "designer/HeadlessApp.h"
#include "designer/RemoteDriveAccess.h"
#include "designer/TagListModel.h"
#include "designer/WQDManager.h"
#include "designer/WQDStore.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"
#include "tests/common/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The same name goes to the started process and into the user defaults, so the application looks
// for exactly the program that the test starts.
const QString standinName = QStringLiteral("org.orvendel.Standin");

// Events have to be processed while waiting, because bus messages and queued calls for this thread
// arrive through its event loop. The condition is tested before the deadline, so one that already
// holds returns at once, and one that never holds gives false after `ms`.
bool waitUntil(const std::function<bool()>& done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

class DesignerLinkOnTheBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so without a bus the tests
        // stop here with the hint.
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
        testing_support::resetUserFolders();
        WQDManager::resetSharedInstance();
        WQDStore::resetSharedManager();
        TagListModel::resetSharedInstance();
        HeadlessApp::resetSharedInstance();
        RemoteDriveAccess::resetSharedInstance();
        platform::setBundleResourcesForTests(testing_support::makeTempFolder(QStringLiteral("bundle")));
        // Asked for only after the resets above, so that the path lies in the fresh user folders.
        // QFile::copy does not create folders, hence the mkpath before it.
        const QString store = RemoteDriveAccess::sharedInstance().returnPathToDownloadedFile();
        QDir().mkpath(QFileInfo(store).absolutePath());
        ASSERT_TRUE(QFile::copy(QStringLiteral(TALLISK_FIXTURES "/store/WQDItems.xml"), store));
        platform::UserDefaults::standard().setString(HeadlessApp::orvendelIdentifierKey, standinName);
        recordPath = testing_support::makeTempFolder(QStringLiteral("standin")) + "/events.txt";
    }
    void TearDown() override
    {
        // A test that stops early can leave the process running. It would then keep its bus name
        // while the next test starts another one.
        if (standin.state() != QProcess::NotRunning) {
            standin.kill();
            standin.waitForFinished();
        }
        DBusDesignerLink::unregisterService();
        // The quit test's handler holds a reference to a local counter, so it must not outlive
        // that test.
        HeadlessApp::setTerminateHandler(nullptr);
    }
    // One line per recorded event. A file that cannot be read counts as no events, so this can be
    // polled before the process has written anything.
    QStringList events() const
    {
        const auto data = platform::readWholeFile(recordPath);
        return data ? QString::fromUtf8(*data).split(u'\n', Qt::SkipEmptyParts) : QStringList();
    }
    void startStandin(const QStringList& extra)
    {
        standin.start(QStringLiteral(ORVENDEL_STANDIN),
                      QStringList{"--name", standinName, "--record", recordPath} + extra);
        ASSERT_TRUE(standin.waitForStarted());
        // Waiting for "ready" keeps a test from sending before the process can receive. A failed
        // assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(waitUntil([this] { return events().contains("ready\t"); }));
    }

    QString recordPath;
    QProcess standin;
};

TEST_F(DesignerLinkOnTheBus, ARequestIsAnsweredWithOneEventPerItemInDictionaryOrder)
{
    HeadlessApp& app = HeadlessApp::sharedInstance();
    ASSERT_TRUE(app.installAppleEventHandler());
    EXPECT_FALSE(app.appComplete);
    startStandin({"--request"});
    ASSERT_TRUE(waitUntil([this] { return standin.state() == QProcess::NotRunning; }));
    EXPECT_EQ(standin.exitCode(), 0);

    QStringList expected{"ready\t"};
    // Walks the items by index until the manager returns null, which gives the dictionary order
    // the answer must keep.
    for (qsizetype i = 0; const WQDItemPtr item = app.theWQDManager()->returnWQDItemAtIndex(i); ++i)
        expected << "WBld\t" + DesignerLink::itemRecord(*item);
    expected << "answered\t";
    EXPECT_EQ(events(), expected);
    // The list above was built with itemRecord itself, so a change of the record format would pass
    // unnoticed there. These two written-out records pin the format down.
    EXPECT_EQ(expected.at(1), "WBld\tCMP\t2\tTrade\t\t1\t1\t80\t");
    EXPECT_EQ(expected.at(3), "WBld\tEMP\t2\tRate\tX\t4\t2\t1 \t 10");
}

TEST_F(DesignerLinkOnTheBus, WithoutAnEventFirstTheReloadNotice)
{
    HeadlessApp& app = HeadlessApp::sharedInstance();
    app.loadWQDBuilderLibrary();
    startStandin({});
    app.processWQD(false);
    // Read without waiting, so the events must have been recorded by the time processWQD returns.
    // The six lines are "ready", the reload notice and one for each of the four items.
    const QStringList got = events();
    ASSERT_EQ(got.size(), 6);
    EXPECT_EQ(got.at(1), "WBlr\t");
    EXPECT_TRUE(got.at(2).startsWith("WBld\tCMP\t2\t"));
}

TEST_F(DesignerLinkOnTheBus, NothingIsSentWhileTheDesignerIsNotRunning)
{
    HeadlessApp& app = HeadlessApp::sharedInstance();
    app.loadWQDBuilderLibrary();
    // The log may already hold text, so its size is noted and only what is added after this point
    // is searched.
    const qint64 logSize = QFileInfo(platform::systemLogPath()).size();
    app.processWQD(true);
    EXPECT_FALSE(QFileInfo::exists(recordPath));
    const QByteArray log = platform::readWholeFile(platform::systemLogPath()).value_or(QByteArray()).mid(logSize);
    EXPECT_TRUE(log.contains("Orvendel Process not found!"));
}

TEST_F(DesignerLinkOnTheBus, TheQuitEventEndsTheRunThroughTheShellOnTheNextTurn)
{
    HeadlessApp& app = HeadlessApp::sharedInstance();
    int quits = 0;
    // The handler takes the place of the real ending of the program, so the test can count the
    // calls and go on.
    HeadlessApp::setTerminateHandler([&quits] { ++quits; });
    ASSERT_TRUE(app.installAppleEventHandler());
    EXPECT_TRUE(app.stillRunning());
    startStandin({"--quit"});
    ASSERT_TRUE(waitUntil([&] { return quits == 1; }));
    EXPECT_TRUE(app.appComplete);
    EXPECT_FALSE(app.stillRunning());
    EXPECT_TRUE(waitUntil([this] { return standin.state() == QProcess::NotRunning; }));
}

TEST_F(DesignerLinkOnTheBus, WithNoSecretServiceThePasswordIsNotKept)
{
    // The test means something only while no secret service is on this bus, so that is checked
    // first.
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered("org.freedesktop.secrets").value());
    const qint64 logSize = QFileInfo(platform::systemLogPath()).size();
    EXPECT_FALSE(RemoteDriveAccess::sharedInstance().createCredentialForUsername("mara", "s3cret-pw"));
    const QByteArray log = platform::readWholeFile(platform::systemLogPath()).value_or(QByteArray()).mid(logSize);
    EXPECT_TRUE(log.contains("The share password was not stored"));
    EXPECT_FALSE(log.contains("s3cret-pw"));
    // Nowhere in the user's folders either.
    for (const QString& folder : {platform::applicationSupportRoot(), platform::configFolder()}) {
        QProcess grep;
        // With -l grep prints just the names of matching files, so empty output means the password
        // was found in none.
        grep.start("grep", {"-r", "-l", "s3cret-pw", folder});
        grep.waitForFinished();
        EXPECT_TRUE(grep.readAllStandardOutput().isEmpty()) << qPrintable(folder);
    }
}

} // namespace
