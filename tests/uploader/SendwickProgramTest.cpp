// The real sendwick program, started as the program starts it, against the local e-file server:
// its web view follows the server's pages to the closing address by itself.
#include "app/base/DirectoryLocations.h"
#include "platform/ChildProcess.h"
#include "platform/UrlLoader.h"
#include "platform/UserDefaults.h"
#include "uploader/SendwickSettings.h"
#include "tests/uploader/UploaderTestSupport.h"

#include <QFileInfo>

#include <future>
#include <thread>

#include <gtest/gtest.h>

using namespace uploader_tests;
using test_servers::TestCertificate;
using test_servers::TestEfileServer;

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
        alertsPath = folder + "/alerts.txt";
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString(sendwick::baseAddressKey, server->baseUrl());
        defaults.setString(platform::UrlLoader::caBundleKey, certificate->certPath);
        defaults.setString(sendwick::presenterFileKey, alertsPath);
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
        const platform::ChildResult result = platform::runChildProcess(QStringLiteral(SENDWICK_PATH), {"1"}, options);
        EXPECT_TRUE(result.started);
        EXPECT_FALSE(result.timedOut) << result.output.toStdString();
        return result;
    }

    std::unique_ptr<TestEfileServer> server;
    QString folder;
    QString statusPath;
    QString alertsPath;
    QByteArray payload;
};

TEST_F(SendwickProgram, UploadsThePackageAndWritesTheFilingIdentifier)
{
    const QString log = *DirectoryLocations::efilingApplicationSupportDirectory() + "/Efilelog.txt";
    writeFile(*DirectoryLocations::efilingApplicationSupportDirectory(), "Efilelog.config", "1");

    const platform::ChildResult result = runSendwick();
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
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
