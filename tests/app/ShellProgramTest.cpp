// The program as a whole: one running Tallisk per user takes the files of a later start, and
// the built program starts offscreen, takes a file and quits cleanly at the end of a session.
#include "app/SingleInstance.h"
#include "app/ZPRConfigFile.h"
#include "app/ZPRFormUpdater.h"
#include "base/DirectoryLocations.h"
#include "form/FormFileCodec.h"
#include "platform/Files.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <functional>
#include <future>
#include <thread>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// A form file the program opens (a damaged one it refuses).
QString makeFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(*FormFileCodec::encode(QStringLiteral("VER\t10\nPGP\t8.50\t11.00\t72\t72\t1\n"), FormFileCodec::defaultKey()));
    return path;
}

template <typename Done>
bool waitUntil(Done done, int timeoutMs = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

TEST(ShellSingleInstance, ALaterStartHandsOverItsExistingFilesAndALoneStartFindsNobody)
{
    const QString folder = testing_support::makeTempFolder(QStringLiteral("instance"));
    const QString name = folder + "/socket";
    const QString form = makeFile(folder + "/941 copy.ydl");

    EXPECT_FALSE(SingleInstance(name).handOff({form}, 500));

    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    QStringList received;
    int activations = 0;
    QObject::connect(&running, &SingleInstance::filesReceived, [&](const QStringList& p) { received += p; });
    QObject::connect(&running, &SingleInstance::activationRequested, [&] { ++activations; });

    const auto handOff = [&](QStringList paths) {
        auto answer = std::async(std::launch::async, [&name, paths] { return SingleInstance(name).handOff(paths); });
        EXPECT_TRUE(waitUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return answer.get();
    };
    EXPECT_TRUE(handOff({form, folder + "/missing.ydl", QStringLiteral("relative.ydl")}));
    EXPECT_EQ(received, QStringList{form});
    EXPECT_TRUE(handOff({}));
    EXPECT_EQ(activations, 1);

    // A running program that turns no events while the later start waits (stopped, or inside a
    // step of its launch) is not given the files, which it would otherwise open later, unasked.
    auto silent = std::async(std::launch::async, [&name, form] { return SingleInstance(name).handOff({form}, 300); });
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(silent.get());
    waitUntil([] { return false; }, 500);
    EXPECT_EQ(received, QStringList{form});
}

TEST(ShellProgram, StartsOffscreenTakesAFileFromASecondStartAndQuitsCleanlyAtTheSessionsEnd)
{
    const QString program = QStringLiteral(TALLISK_BINARY_DIR "/app/tallisk");
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << "the tests are built after the program";
    testing_support::resetUserFolders();
    platform::UserDefaults::standard().setString(QStringLiteral("eulaAccepted"), QStringLiteral("1"));
    platform::UserDefaults::standard().sync();
    const QString form = makeFile(testing_support::makeTempFolder(QStringLiteral("program")) + "/941.ydl");

    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(waitUntil([] { return QFileInfo::exists(SingleInstance::defaultName()); }));
    // The first is past its launch and answers (a sanitizer build takes its time over the launch).
    ASSERT_TRUE(waitUntil([] { return SingleInstance(SingleInstance::defaultName()).handOff({}, 1000); }, 60000));

    QProcess second;
    second.start(program, {form});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    // The running program opened the form before it answered; the end of the session quits it
    // as its Quit command does, storing the open form for the next launch.
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(15000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    platform::UserDefaults::resetStandard();
    EXPECT_EQ(platform::UserDefaults::standard().stringList("listOfForms"), QStringList{form});
    EXPECT_TRUE(QFileInfo(*DirectoryLocations::applicationSupportDirectory() + "/Forms").isDir());
}

// The launch configuration names a form that is not installed, so the launch stops at the
// "Missing form!" alert; a signal then ends the program instead of starting its main loop.
TEST(ShellProgram, ASignalWhileALaunchAlertIsUpEndsTheProgram)
{
    const QString program = QStringLiteral(TALLISK_BINARY_DIR "/app/tallisk");
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        testing_support::resetUserFolders();
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString(QStringLiteral("eulaAccepted"), QStringLiteral("1"));
        defaults.setString(ZPRFormUpdater::baseAddressKey, QStringLiteral("https://127.0.0.1:9/"));
        defaults.sync();
        const QString config = ZPRConfigFile::pathToConfig();
        QDir().mkpath(config);
        QFile ini(config + "/KestrinConfig.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("Form=NOT_INSTALLED\n");
        ini.close();

        QProcess tallisk;
        tallisk.setProcessChannelMode(QProcess::ForwardedChannels);
        tallisk.start(program, {});
        ASSERT_TRUE(tallisk.waitForStarted());
        ASSERT_TRUE(waitUntil([] { return QFileInfo::exists(SingleInstance::defaultName()); }));
        ::kill(pid_t(tallisk.processId()), signal);
        ASSERT_TRUE(tallisk.waitForFinished(15000)) << "the program ran on after the signal";
        EXPECT_EQ(tallisk.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tallisk.exitCode(), 0);
    }
}

// A calling program that starts Tallisk with the hand-off's configuration as its argument, on a
// first start or one that takes over from a killed run (whose hand-off is still there): the
// filing opens once, and no alert of a data file already read stands over it.
TEST(ShellProgram, AStartGivenTheHandOffsConfigurationOpensItsFilingOnce)
{
    const QString program = QStringLiteral(TALLISK_BINARY_DIR "/app/tallisk");
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    const auto log = [] { return QString::fromUtf8(platform::readWholeFile(platform::systemLogPath()).value_or("")); };
    const QByteArray sample941 =
        platform::readWholeFile(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/Sample_941.wqd")).value_or("");
    const QByteArray sampleW2 =
        platform::readWholeFile(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/Sample_W-2.wqd")).value_or("");
    // The decryption stand-in's format: a header line, then the plain bytes XOR the key.
    QByteArray encrypted941 = "CYPHREL-TEST delay=0 exit=0 written=100 report=0\n";
    const QByteArray key = "k3y!";
    for (qsizetype i = 0; i < sample941.size(); ++i)
        encrypted941 += char(sample941[i] ^ key[i % key.size()]);
    const struct {
        const char* label;
        QByteArray config;
        QString dataName;
        QByteArray data;
    } cases[] = {
        {"941", "Form=941\nDataFile=payroll.wqd\n", "payroll.wqd", sample941},
        {"W-2", "Form=W-2\nDataFile=payroll.wqd\n", "payroll.wqd", sampleW2},
        {"encrypted 941", "Form=941\nDataFile=payroll.wqx\nKey=k3y!\n", "payroll.wqx", encrypted941},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testing_support::resetUserFolders();
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString(QStringLiteral("eulaAccepted"), QStringLiteral("1"));
        defaults.setString(QStringLiteral("cyphrelPath"), QStringLiteral(CYPHREL_STANDIN));
        defaults.sync();
        testing_support::installSampleForms(QStringLiteral(TALLISK_SAMPLE_FORMS));
        const QString folder = ZPRConfigFile::pathToConfig();
        QDir().mkpath(folder);
        ASSERT_TRUE(platform::writeFileAtomically(folder + "/" + c.dataName, c.data));
        ASSERT_TRUE(platform::writeFileAtomically(folder + "/KestrinConfig.ini", c.config));

        QProcess tallisk;
        tallisk.setProcessChannelMode(QProcess::ForwardedChannels);
        tallisk.start(program, {folder + "/KestrinConfig.ini"});
        ASSERT_TRUE(tallisk.waitForStarted());
        // Past its launch and the files of its start once it answers.
        ASSERT_TRUE(waitUntil([] { return SingleInstance(SingleInstance::defaultName()).handOff({}, 1000); }, 60000));
        const QString text = log();
        EXPECT_EQ(text.count("The launch configuration opens the form"), 1) << text.toStdString();
        EXPECT_FALSE(text.contains("data file is not there"));
        tallisk.terminate();
        ASSERT_TRUE(tallisk.waitForFinished(15000));
    }
}

// The settings cannot be written when the session ends (here defaults.ini became a folder under
// the running program): the quit a signal asks logs the failure and ends, with no alert to wait at.
TEST(ShellProgram, ASignalQuitEndsAtOnceWhenTheSettingsCannotBeWritten)
{
    const QString program = QStringLiteral(TALLISK_BINARY_DIR "/app/tallisk");
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    const auto log = [] { return QString::fromUtf8(platform::readWholeFile(platform::systemLogPath()).value_or("")); };
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        testing_support::resetUserFolders();
        platform::UserDefaults::standard().setString(QStringLiteral("eulaAccepted"), QStringLiteral("1"));
        platform::UserDefaults::standard().sync();
        const QString settings = platform::UserDefaults::standard().filePath();
        QProcess tallisk;
        tallisk.setProcessChannelMode(QProcess::ForwardedChannels);
        tallisk.start(program, {});
        ASSERT_TRUE(tallisk.waitForStarted());
        ASSERT_TRUE(waitUntil([] { return SingleInstance(SingleInstance::defaultName()).handOff({}, 1000); }, 60000));
        ASSERT_TRUE(QFile::rename(settings, settings + ".away"));
        ASSERT_TRUE(QDir().mkpath(settings));
        ::kill(pid_t(tallisk.processId()), signal);
        EXPECT_TRUE(tallisk.waitForFinished(1000)) << "the quit waits at an alert";
        if (tallisk.state() != QProcess::NotRunning) {
            tallisk.kill();
            tallisk.waitForFinished(5000);
        }
        EXPECT_EQ(tallisk.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tallisk.exitCode(), 0);
        EXPECT_TRUE(log().contains("The user defaults could not be written to " + settings));
        QDir(settings).removeRecursively();
        QFile::rename(settings + ".away", settings);
    }
}

} // namespace

namespace {

// The soft core-file limit of a running process, as its /proc entry shows it.
QString coreLimitOf(qint64 pid)
{
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    if (!limits.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : limits.readAll().split('\n'))
        if (line.startsWith("Max core file size"))
            return QString::fromLatin1(line.mid(26).simplified().split(' ').value(0));
    return {};
}

} // namespace

// A first start that holds the data folder's lock but has not begun to listen yet (as one whose
// socket comes late): the built program started then neither runs beside it nor takes over; it
// tells the user and ends. The program also runs with core dumps off.
TEST(ShellProgram, ASecondStartNeverRunsBesideAFirstThatHoldsTheLock)
{
    const QString program = QStringLiteral(TALLISK_BINARY_DIR "/app/tallisk");
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    testing_support::resetUserFolders();
    platform::UserDefaults::standard().setString(QStringLiteral("eulaAccepted"), QStringLiteral("1"));
    const QString form = makeFile(testing_support::makeTempFolder(QStringLiteral("late")) + "/941.ydl");
    const auto log = [] { return QString::fromUtf8(platform::readWholeFile(platform::systemLogPath()).value_or("")); };

    SingleInstance first;
    ASSERT_TRUE(first.claim());
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(program, {form});
    ASSERT_TRUE(second.waitForStarted());
    // Its alert is up once the log says why.
    EXPECT_TRUE(waitUntil([&] { return log().contains("but does not answer at " + SingleInstance::defaultName()); }));
    EXPECT_FALSE(QFileInfo::exists(SingleInstance::defaultName())) << "the second start listens beside the first";
    second.terminate();
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
}

// The run that holds the data folder is stopped, or listens in a runtime folder of another login:
// a later start tells the user at once, without handing anything over, and does not run beside it.
TEST(ShellProgram, ASecondStartTellsAtOnceThatTheRunHoldingTheDataFolderDoesNotAnswer)
{
    const QString program = QStringLiteral(TALLISK_BINARY_DIR "/app/tallisk");
    ASSERT_TRUE(QFileInfo(program).isExecutable());
    const QString otherRuntime = testing_support::makeTempFolder(QStringLiteral("runtime"));
    QFile::setPermissions(otherRuntime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    platform::ScriptedPresenter presenter;
    for (const bool stopped : {true, false}) {
        SCOPED_TRACE(stopped ? "stopped" : "another runtime folder");
        testing_support::resetUserFolders();
        platform::UserDefaults::standard().setString(QStringLiteral("eulaAccepted"), QStringLiteral("1"));
        platform::UserDefaults::standard().sync();
        const QString form = makeFile(testing_support::makeTempFolder(QStringLiteral("second")) + "/941.ydl");
        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        QString socket = SingleInstance::defaultName();
        if (!stopped) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime);
            first.setProcessEnvironment(environment);
            socket = otherRuntime + "/" + QFileInfo(socket).fileName();
        }
        first.start(program, {});
        ASSERT_TRUE(first.waitForStarted());
        ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(socket); }));
        if (stopped)
            ::kill(pid_t(first.processId()), SIGSTOP);

        presenter.clear();
        QElapsedTimer clock;
        clock.start();
        SingleInstance second;
        EXPECT_EQ(second.start({form}), SingleInstance::Start::Failed);
        EXPECT_LT(clock.elapsed(), 5000) << "the user was kept waiting";
        ASSERT_EQ(presenter.alertTitles(), QStringList{"Tallisk is already running!"});
        EXPECT_EQ(presenter.alerts()[0].text, QStringLiteral("Another Tallisk holds the data folder \"%1\" but does not "
                                                             "answer. Please quit it, or wait a moment and start Tallisk "
                                                             "again.").arg(*DirectoryLocations::applicationSupportDirectory()));
        EXPECT_FALSE(second.claim());

        if (stopped)
            ::kill(pid_t(first.processId()), SIGCONT);
        first.terminate();
        ASSERT_TRUE(first.waitForFinished(15000));
        // Nothing was handed over: the first run stored no form of the second start's.
        platform::UserDefaults::resetStandard();
        EXPECT_TRUE(platform::UserDefaults::standard().stringList("listOfForms").isEmpty());
    }
}

// A lock file that cannot be opened (a folder, a link, a file of another user) is held by no
// one: a start says at once what is wrong with it and where, rather than that Tallisk runs.
TEST(ShellProgram, AStartTellsWhatIsWrongWithALockFileItCannotOpen)
{
    platform::ScriptedPresenter presenter;
    const auto log = [] { return QString::fromUtf8(platform::readWholeFile(platform::systemLogPath()).value_or("")); };
    const struct {
        const char* label;
        std::function<void(const QString& lock)> make;
        QString problem;
        int error;   // the system's reason, logged beside it
    } cases[] = {
        {"a folder", [](const QString& lock) { QDir().mkpath(lock); }, QStringLiteral("it is a folder"), EISDIR},
        {"a dangling link", [](const QString& lock) { QFile::link(lock + ".gone", lock); },
         QStringLiteral("it is a link to \"%1.gone\", which does not exist"), ELOOP},
        {"a link to a file", [](const QString& lock) { makeFile(lock + ".file"); QFile::link(lock + ".file", lock); },
         QStringLiteral("it is a link to \"%1.file\", not a file of its own"), ELOOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testing_support::resetUserFolders();
        presenter.clear();
        const QString lock = SingleInstance::defaultLockPath();
        c.make(lock);
        QElapsedTimer clock;
        clock.start();
        SingleInstance start;
        EXPECT_EQ(start.start({}), SingleInstance::Start::Failed);
        EXPECT_LT(clock.elapsed(), SingleInstance::kTellAfterMs) << "the start waited for a run that is not there";
        const QString problem = c.problem.contains("%1") ? c.problem.arg(lock) : c.problem;
        ASSERT_EQ(presenter.alertTitles(), QStringList{"Tallisk cannot start!"});
        EXPECT_EQ(presenter.alerts()[0].text,
                  QStringLiteral("The lock file \"%1\" of the data folder cannot be opened: %2.").arg(lock, problem));
        EXPECT_TRUE(log().contains(QStringLiteral("The lock %1 could not be opened: %2 (%3)")
                                       .arg(lock, problem, QString::fromLocal8Bit(std::strerror(c.error)))))
            << qPrintable(log());
        EXPECT_FALSE(QFileInfo::exists(SingleInstance::defaultName())) << "the start listens";
    }
    // Another user's lock, as a run under sudo leaves it: a test run as root starts as the
    // unprivileged user beside a lock of root's; any other, beside a lock of its own it may not write.
    testing_support::resetUserFolders();
    presenter.clear();
    const QString lock = makeFile(SingleInstance::defaultLockPath());
    if (::geteuid() != 0)
        QFile::setPermissions(lock, QFile::ReadOwner);
    testing_support::openToUnprivileged(QFileInfo(lock).path());
    const QString problem = ::geteuid() == 0
                                ? QStringLiteral("it belongs to another user (root), as after a run of Tallisk as that user")
                                : QStringLiteral("Permission denied");
    const testing_support::ChildOutcome told = testing_support::runUnprivileged([&] {
        SingleInstance start;
        return start.start({}) == SingleInstance::Start::Failed
               && presenter.alertTitles() == QStringList{"Tallisk cannot start!"}
               && presenter.alerts()[0].text
                      == QStringLiteral("The lock file \"%1\" of the data folder cannot be opened: %2.").arg(lock, problem);
    });
    EXPECT_NE(told, testing_support::ChildOutcome::Failed);
    EXPECT_NE(told, testing_support::ChildOutcome::Killed);
}

TEST(ShellProgram, BothProgramsRunWithCoreDumpsOff)
{
    // Core files allowed to what the test starts, so that only the program's own step turns them off.
    rlimit core{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &core), 0);
    if (core.rlim_max == 0)
        GTEST_SKIP() << "core files are turned off for this test already";
    core.rlim_cur = core.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &core), 0);
    testing_support::resetUserFolders();
    platform::UserDefaults::standard().setString(QStringLiteral("eulaAccepted"), QStringLiteral("1"));
    QProcess tallisk;
    tallisk.setProcessChannelMode(QProcess::ForwardedChannels);
    tallisk.start(QStringLiteral(TALLISK_BINARY_DIR "/app/tallisk"), {});
    ASSERT_TRUE(tallisk.waitForStarted());
    ASSERT_TRUE(waitUntil([] { return QFileInfo::exists(SingleInstance::defaultName()); }));
    EXPECT_EQ(coreLimitOf(tallisk.processId()), "0");
    tallisk.terminate();
    ASSERT_TRUE(tallisk.waitForFinished(15000));
}
