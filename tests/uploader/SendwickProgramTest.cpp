// The real sendwick program, started as the program starts it, against the local e-file server:
// its web view follows the server's pages to the closing address by itself. The tests run the
// client's tests' build, whose alerts answer themselves and are noted in "SendwickAlerts.txt" in
// its support folder (held up while "SendwickAlerts.hold" lies there); the shipped client has no
// way to such a presenter.
#include "base/DirectoryLocations.h"
#include "platform/ChildProcess.h"
#include "platform/UrlLoader.h"
#include "platform/UserDefaults.h"
#include "uploader/SendwickSettings.h"
#include "tests/uploader/UploaderTestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QStandardPaths>

#include <future>
#include <thread>

#include <gtest/gtest.h>

using namespace uploader_tests;
using test_servers::TestCertificate;
using test_servers::TestEfileServer;

#include <sys/resource.h>
#include <unistd.h>

namespace {

class SendwickProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetUserFolders();
        const TestCertificate* certificate = TestCertificate::shared();
        ASSERT_TRUE(certificate);
        server = std::make_unique<TestEfileServer>(*certificate);
        ASSERT_TRUE(server->start());
        folder = testing_support::makeTempFolder(QStringLiteral("sendwick"));
        statusPath = writeFile(folder, "efileResponse.txt", "");
        clientFolder = *DirectoryLocations::efilingApplicationSupportDirectory();
        alertsPath = clientFolder + "/SendwickAlerts.txt";
        holdPath = clientFolder + "/SendwickAlerts.hold";
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString(sendwick::baseAddressKey, server->baseUrl());
        defaults.setString(platform::UrlLoader::caBundleKey, certificate->certPath);
        payload = randomBytes(150000);
        writeConfig(writeFile(folder, "header.xml", "<header/>"), writeFile(folder, "payload.zip", payload));
    }

    void writeConfig(const QString& header, const QString& payloadPath)
    {
        const QString support = *DirectoryLocations::applicationSupportDirectory();
        const QString text = "<config>\r\t<id>\r\t\t<ein value=\"12-3456789\" />\r\t\t<vendor value=\"ZEL318\" />\r"
                             "\t\t<isTest value=\"false\" />\r\t</id>\r\t<files>\r\t\t<header value=\"" + header + "\" />\r"
                             "\t\t<payload value=\"" + payloadPath + "\" />\r\t\t<enablelogging value=\"true\" />\r"
                             "\t\t<logfilepath value=\"" + support + "/efilelog.txt\" />\r"
                             "\t\t<outputfilepath value=\"" + statusPath + "\" />\r\t</files>\r</config>\r";
        writeFile(QFileInfo(*DirectoryLocations::efileClientConfigurationPath()).path(), "prtowlbn.CFG", platform::toMacRoman(text));
    }

    platform::ChildResult runSendwick()
    {
        platform::ChildOptions options;
        options.timeoutMs = 120000;
        const platform::ChildResult result = platform::runChildProcess(QStringLiteral(SENDWICK_SCRIPTED), {"1"}, options);
        EXPECT_TRUE(result.started);
        EXPECT_FALSE(result.timedOut) << result.output.toStdString();
        return result;
    }

    std::unique_ptr<TestEfileServer> server;
    QString folder;
    QString statusPath;
    QString clientFolder;
    QString alertsPath;
    QString holdPath;
    QByteArray payload;
};

TEST_F(SendwickProgram, UploadsThePackageAndWritesTheFilingIdentifier)
{
    const QString log = clientFolder + "/Efilelog.txt";
    writeFile(clientFolder, "Efilelog.config", "1");

    const platform::ChildResult result = runSendwick();
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString() << readText(log).toStdString();
    EXPECT_EQ(readText(statusPath), "KFID = K123, Invoice = 45.50");
    EXPECT_FALSE(QFileInfo::exists(alertsPath)) << readText(alertsPath).toStdString();

    const QStringList paths = server->paths();
    for (const QString& path : {TestEfileServer::einPath, TestEfileServer::sessionPath, TestEfileServer::loginPath,
                                TestEfileServer::headerPagePath, TestEfileServer::headerPath, TestEfileServer::finalizePath,
                                TestEfileServer::historyPagePath})
        EXPECT_TRUE(paths.contains(path)) << path.toStdString() << " in " << paths.join(", ").toStdString();
    // The history page is asked for only once the header is in, and submitted after the finalize.
    EXPECT_LT(paths.indexOf(TestEfileServer::sessionPath), paths.indexOf(TestEfileServer::loginPath));
    EXPECT_LT(paths.indexOf(TestEfileServer::headerPath), paths.indexOf(TestEfileServer::historyPagePath));
    EXPECT_EQ(server->requestsFor(TestEfileServer::loginPath).value(0).target, "//public/server/login.aspx?SESSIONKEY-0042");
    QByteArray uploaded;
    for (const auto& chunk : server->requestsFor(TestEfileServer::chunkPath))
        uploaded += chunk.parts.value(0).content;
    EXPECT_EQ(uploaded, payload);

    // The log is the client's own, readable by its owner only, and never shows the session key.
    EXPECT_EQ(QFileInfo(log).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    const QString logged = readText(log);
    EXPECT_TRUE(logged.contains("KFID = K123, Invoice = 45.50"));
    EXPECT_FALSE(logged.contains("SESSIONKEY-0042"));
    EXPECT_TRUE(logged.contains(QStringLiteral("session key: SESS…")));
    // Every operation notes its start and its end; the page test of the history page its answer.
    for (const char* operation : {"void EfileNavigatorController::login()",
                                  "void EfileNavigatorController::saveStatus(const QString&)",
                                  "void EfileNavigatorController::setViewMode(int)",
                                  "void EfileNavigatorController::headerUploadWatchTimerTick()",
                                  "void EfileNavigatorController::didFinishLoad(bool)",
                                  "void EfileNavigatorController::didReceiveTitle(const QString&)",
                                  "bool EfileNavigatorController::decidePolicyForNavigationAction(const QUrl&, bool)",
                                  "QString EfileNavigatorController::calculateCRCForData(const QByteArray&) const"}) {
        EXPECT_TRUE(logged.contains(QStringLiteral("%1 started\n").arg(QLatin1String(operation)))) << operation;
        EXPECT_TRUE(logged.contains(QStringLiteral("%1 finished\n").arg(QLatin1String(operation)))) << operation;
    }
    EXPECT_TRUE(logged.contains("bool EfileNavigatorController::isPayloadUploadUrl(const QString&) finished with: 1\n"));
    // The web engine's own complaints about the test certificate, which the page then accepts
    // against the CA bundle, are not the client's to log.
    for (const char* complaint : {"cert_verify_proc", "handshake failed", "ssl_client_socket"})
        EXPECT_FALSE(logged.contains(QLatin1String(complaint))) << complaint << "\n" << logged.toStdString();
}

TEST_F(SendwickProgram, TheHeaderPageWaitsForASlowHeaderUpload)
{
    server->holdHeader();
    auto run = std::async(std::launch::async, [this] { return runSendwick(); });
    ASSERT_TRUE(server->http().waitForHeldRequest(TestEfileServer::headerPath, 60000));
    // The header page arrives while the upload is held; it is not submitted until the upload ends.
    uploader_tests::spinUntil([&] { return server->paths().contains(TestEfileServer::headerPagePath); }, 30000);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(server->paths().contains(TestEfileServer::historyPagePath));
    server->releaseHeader();
    const platform::ChildResult result = run.get();
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    EXPECT_EQ(readText(statusPath), "KFID = K123, Invoice = 45.50");
    EXPECT_TRUE(server->paths().contains(TestEfileServer::historyPagePath));
}

TEST_F(SendwickProgram, AHeaderFailureEndsOnTheHeaderPageWithItsAlertAndStatus)
{
    server->setSessionReply("abc");   // no upload address: the header step cannot start
    const platform::ChildResult result = runSendwick();
    EXPECT_EQ(result.exitCode, 1) << result.output.toStdString();
    const QString text = "An error occurred uploading the header file:  No upload address came with the session.";
    EXPECT_EQ(readText(statusPath), "ERROR - " + text);
    EXPECT_EQ(readText(alertsPath), "Header Upload Error\t" + text + "\n");
    EXPECT_TRUE(server->paths().contains(TestEfileServer::headerPagePath));
    EXPECT_FALSE(server->paths().contains(TestEfileServer::historyPagePath));
}

// A failed chunk or finalize ends the upload with its alert; behind the alert the header page that
// loads is submitted as ever (the server leads on to the history page), and no upload request
// follows the failure.
TEST_F(SendwickProgram, AfterAChunkOrFinalizeFailureTheHeaderPageIsSubmittedAndNothingMoreIsSent)
{
    struct Case {
        const char* name;
        std::function<void(TestEfileServer&)> arrange;
        QString title, text;
        int chunks, finalizes;
    };
    const std::vector<Case> cases = {
        {"finalize", [](TestEfileServer& s) { s.setFinalizeStatus(503); }, "Request error", "Upload payload error", 2, 1},
        {"chunk", [](TestEfileServer& s) { s.setChunkReply(0, 500, "busy"); }, "Upload error",
         "Payload chunk upload error: invalid HTTP response status: 500", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange(*server);
        // The header page is answered only once the failure's alert is up, so it loads behind it.
        server->http().hold(TestEfileServer::headerPagePath);
        writeFile(clientFolder, "SendwickAlerts.hold", "");
        auto run = std::async(std::launch::async, [this] { return runSendwick(); });
        // A step that fails lets the client go before the run is waited for, so it ends.
        const auto release = qScopeGuard([this] { QFile::remove(holdPath); });
        ASSERT_TRUE(uploader_tests::spinUntil([&] { return readText(alertsPath).endsWith('\n'); }, 60000));
        EXPECT_EQ(readText(alertsPath), c.title + "\t" + c.text + "\n");
        const QStringList sentBefore = server->paths();
        EXPECT_TRUE(server->http().waitForHeldRequest(TestEfileServer::headerPagePath, 30000));
        server->http().release(TestEfileServer::headerPagePath);
        EXPECT_TRUE(uploader_tests::spinUntil([&] { return server->paths().contains(TestEfileServer::historyPagePath); }, 30000))
            << server->paths().join(", ").toStdString();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(readText(statusPath), "");   // written once the alert is dismissed
        QFile::remove(holdPath);
        const platform::ChildResult result = run.get();
        if (HasFailure())
            ADD_FAILURE() << result.output.toStdString();
        EXPECT_EQ(result.exitCode, 1) << result.output.toStdString();
        EXPECT_EQ(readText(statusPath), "ERROR - " + c.text) << result.output.toStdString();
        EXPECT_EQ(readText(alertsPath), c.title + "\t" + c.text + "\n");   // the only alert
        EXPECT_EQ(server->requestsFor(TestEfileServer::headerPath).size(), 1);
        EXPECT_EQ(server->requestsFor(TestEfileServer::chunkPath).size(), c.chunks);
        EXPECT_EQ(server->requestsFor(TestEfileServer::finalizePath).size(), c.finalizes);
        for (const QString& path : server->paths().mid(sentBefore.size()))
            EXPECT_FALSE(path.startsWith("/upload/")) << path.toStdString() << " after the failure";
    }
}

// Seconds of CPU time the process has used (user and system), from its /proc entry.
double cpuSecondsOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis: state is the first, utime the 12th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK)) : -1;
}

// A virtual X server for the client, where one can be started: there, as on a machine without
// graphics acceleration, every redraw of a window with a web view is composed in software, which
// the offscreen platform does not do. Ended with the test.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            return;
        int pipe[2];
        if (::pipe(pipe) != 0)
            return;
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.setChildProcessModifier([write = pipe[1], read = pipe[0]] { ::close(read); (void)write; });
        m_server.start(server, {QStringLiteral("-displayfd"), QString::number(pipe[1]), QStringLiteral("-nolisten"),
                                QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24")});
        ::close(pipe[1]);
        QByteArray number;
        char c = 0;
        if (m_server.waitForStarted(10000))
            while (::read(pipe[0], &c, 1) == 1 && c != '\n')
                number += c;
        ::close(pipe[0]);
        if (!number.isEmpty())
            m_display = QStringLiteral(":") + QString::fromLatin1(number);
    }
    ~VirtualDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(10000);
        }
    }
    // The client's environment: on the X server when there is one, else as the tests run.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!m_display.isEmpty()) {
            env.insert(QStringLiteral("DISPLAY"), m_display);
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
        return env;
    }

private:
    QProcess m_server;
    QString m_display;
};

// Behind each failure's alert the client waits without working: no watch spins and the
// "please wait" bar is still. The EIN check fails while the start's watch runs; the header
// failures come while the bar waits on the header page.
TEST_F(SendwickProgram, TheClientRestsBehindEachErrorAlert)
{
    const VirtualDisplay display;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString alert, status;
    };
    const std::vector<Case> cases = {
        {"EIN check unreachable",
         [] {
             platform::UserDefaults::standard().setString(sendwick::baseAddressKey, QStringLiteral("https://127.0.0.1:9/"));
         },
         "Request error\tEIN enrollment check error: ", "ERROR - EIN enrollment check error: "},
        {"no upload address", [this] { server->setSessionReply("abc"); },
         "Header Upload Error\tAn error occurred uploading the header file:  No upload address came with the session.",
         "ERROR - An error occurred uploading the header file:  No upload address came with the session."},
        {"header refused", [this] { server->setHeaderReply("NO"); },
         "Upload error\tFile upload header error: the server did not accept the header file",
         "ERROR - File upload header error: the server did not accept the header file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange();
        writeFile(clientFolder, "SendwickAlerts.hold", "");
        QProcess client;
        client.setProcessChannelMode(QProcess::ForwardedChannels);
        client.setProcessEnvironment(display.environment());
        client.start(QStringLiteral(SENDWICK_SCRIPTED), {"1"});
        // A step that fails lets the client go and ends it, so that nothing outlives the test.
        const auto release = qScopeGuard([&] {
            QFile::remove(holdPath);
            if (client.state() != QProcess::NotRunning && !client.waitForFinished(10000)) {
                client.kill();
                client.waitForFinished(10000);
            }
        });
        ASSERT_TRUE(client.waitForStarted(30000));
        ASSERT_TRUE(uploader_tests::spinUntil([&] { return readText(alertsPath).endsWith('\n'); }, 60000));
        EXPECT_TRUE(readText(alertsPath).startsWith(c.alert)) << readText(alertsPath).toStdString();
        // The web engine settles after the page behind the alert has loaded.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double before = cpuSecondsOf(client.processId());
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const double after = cpuSecondsOf(client.processId());
        ASSERT_GE(before, 0);
        // A spinning watch takes a core, a redrawn bar more than one: some three seconds of CPU in
        // these three. The web engine's own threads may still be settling (much slower under the
        // sanitizers), so half a core is the bound.
        EXPECT_LT(after - before, 1.5) << "the client worked behind its alert";
        QFile::remove(holdPath);
        ASSERT_TRUE(client.waitForFinished(30000));
        EXPECT_EQ(client.exitCode(), 1);
        EXPECT_TRUE(readText(statusPath).startsWith(c.status)) << readText(statusPath).toStdString();
    }
}

// The shipped client answers its alerts only through the user, whatever the defaults file
// holds: the setting that once made them answer themselves is nothing to it.
TEST_F(SendwickProgram, TheShippedClientTakesNoPresenterFromItsDefaults)
{
    const QString noted = folder + "/alerts.txt";
    platform::UserDefaults::standard().setString(QStringLiteral("sendwickPresenterFile"), noted);
    server->setSessionReply("abc");   // the header page then ends the upload with an alert
    // Core files allowed to what the test starts: the client turns them off itself.
    rlimit core{};
    getrlimit(RLIMIT_CORE, &core);
    core.rlim_cur = core.rlim_max;
    setrlimit(RLIMIT_CORE, &core);
    QProcess client;
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QStringLiteral(SENDWICK_PATH), {"1"});
    ASSERT_TRUE(client.waitForStarted(30000));
    EXPECT_TRUE(uploader_tests::spinUntil([&] { return server->paths().contains(TestEfileServer::headerPagePath); }, 60000));
    // The alert waits for a user: nothing answers it, nothing notes it, no status is written.
    EXPECT_FALSE(client.waitForFinished(3000)) << client.readAll().toStdString();
    EXPECT_EQ(client.state(), QProcess::Running);
    if (core.rlim_max != 0) {
        QFile limits(QStringLiteral("/proc/%1/limits").arg(client.processId()));
        ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
        EXPECT_TRUE(limits.readAll().simplified().contains("Max core file size 0 0 bytes"));
    }
    EXPECT_FALSE(QFileInfo::exists(noted));
    EXPECT_FALSE(QFileInfo::exists(alertsPath));
    EXPECT_EQ(readText(statusPath), "");
    client.kill();
    client.waitForFinished(30000);
}

TEST_F(SendwickProgram, AConfigurationWithoutARequiredElementEndsAtOnce)
{
    QByteArray text = *platform::readWholeFile(*DirectoryLocations::efileClientConfigurationPath());
    text.replace("\t\t<enablelogging value=\"true\" />\r", "");
    writeFile(QFileInfo(*DirectoryLocations::efileClientConfigurationPath()).path(), "prtowlbn.CFG", text);
    const platform::ChildResult result = runSendwick();
    EXPECT_EQ(result.exitCode, 1) << result.output.toStdString();
    EXPECT_EQ(readText(statusPath), "ERROR - Error: can't load configuration file");
    EXPECT_TRUE(result.output.contains("Error: can't load configuration file")) << result.output.toStdString();
    EXPECT_TRUE(server->paths().isEmpty());
}

} // namespace
