/*
 * Runs UrlLoader against local HTTPS servers to pin down when a transfer counts as successful,
 * what becomes of its target file, which servers it accepts and what ends a transfer that hangs.
 * The UrlLoading fixture starts a TestHttpsServer with the shared test certificate and puts that
 * certificate into `trusted` as the CA bundle. Tests set up a path on the server, request it with
 * `trusted` or a copy with one setting changed, and compare the result with what the server saw.
 * Where this thread has to act during a transfer, the request runs on a second thread.
 */
#include "platform/Files.h"
#include "platform/UrlLoader.h"
#include "platform/UserDefaults.h"
#include "tests/common/TestSupport.h"
#include "tests/servers/TestHttpsServer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSslKey>
#include <QSslServer>

#include <future>

using namespace platform;
using test_servers::TestCertificate;
using test_servers::TestHttpsServer;

namespace {

class UrlLoading : public ::testing::Test {
protected:
    // The certificate comes first because both the server and the options are built from it. A
    // failed ASSERT in here also keeps the test body from running, so tests can use `server`
    // without a check.
    void SetUp() override
    {
        testing_support::resetUserFolders();
        certificate = TestCertificate::shared();
        ASSERT_TRUE(certificate) << "openssl could not make a test certificate";
        server = std::make_unique<TestHttpsServer>(*certificate);
        ASSERT_TRUE(server->start());
        trusted.caBundle = certificate->certPath;
    }
    QString url(const QString& path) const { return server->baseUrl() + path; }

    // Points to the shared certificate, which the fixture does not own or delete.
    const TestCertificate* certificate = nullptr;
    std::unique_ptr<TestHttpsServer> server;
    UrlLoader::Options trusted;
};

TEST_F(UrlLoading, AnswersTheBodyOnlyForA2xxStatusAndAWholeBody)
{
    // The length is given because the body holds a zero byte, where a plain C string would end: 14
    // characters of text and two more bytes make 16.
    const QByteArray body("release index \x00\xff", 16);
    server->serve("/index.xml", body);
    server->serve("/gone.zip", "nothing here", 404);
    server->serve("/broken", "oops", 500);
    server->serveCut("/cut.zip", QByteArray(50000, 'z'), 1000);

    const auto good = UrlLoader::get(url("/index.xml"), trusted);
    EXPECT_TRUE(good.ok);
    EXPECT_EQ(good.status, 200);
    EXPECT_EQ(good.body, body);

    struct Case { const char* path; long status; };
    // The cut answer shows why the status alone does not decide success: 200 arrives, but the body
    // stops short. Nothing was set up for "/unknown", so the server answers 404 by itself.
    for (const Case c : {Case{"/gone.zip", 404}, Case{"/broken", 500}, Case{"/cut.zip", 200}, Case{"/unknown", 404}}) {
        SCOPED_TRACE(c.path);
        const auto failed = UrlLoader::get(url(QString::fromLatin1(c.path)), trusted);
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(failed.status, c.status);
        EXPECT_FALSE(failed.error.isEmpty());
    }
}

TEST_F(UrlLoading, AFileIsReplacedOnlyByACompleteAnswer)
{
    const QString path = testing_support::makeTempFolder(QStringLiteral("get")) + "/941.YDL.ZIP";
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    server->serve("/new.zip", "new bytes");
    server->serve("/gone.zip", "not found page", 404);
    server->serveCut("/cut.zip", QByteArray(50000, 'z'), 1000);

    // The failing downloads run first, while the old content is still there to be lost.
    // "/gone.zip" does bring a body, the text of an error page, and that must not land in the
    // file.
    for (const char* failing : {"/gone.zip", "/cut.zip"}) {
        EXPECT_FALSE(UrlLoader::getToFile(url(QString::fromLatin1(failing)), path, trusted).ok) << failing;
        EXPECT_EQ(readWholeFile(path), "old") << failing;
    }
    const auto result = UrlLoader::getToFile(url("/new.zip"), path, trusted);
    EXPECT_TRUE(result.ok);
    // The bytes went to the file and are not handed back a second time.
    EXPECT_TRUE(result.body.isEmpty());
    EXPECT_EQ(readWholeFile(path), "new bytes");
}

// A download that the disk cannot hold, or whose program is killed while it writes, leaves the
// file before.
TEST(UrlLoadingFaults, ADownloadOnAFullDiskKeepsTheFileBefore)
{
    const TestCertificate* certificate = TestCertificate::shared();
    ASSERT_TRUE(certificate) << "openssl could not make a test certificate";
    UrlLoader::Options trusted;
    trusted.caBundle = certificate->certPath;
    const QString path = testing_support::makeTempFolder(QStringLiteral("getfull")) + "/941.YDL.ZIP";
    ASSERT_TRUE(writeFileAtomically(path, "old"));
    const auto download = [&] {
        // The child serves itself, and this process runs no server: a thread busy here at the
        // fork could hold an allocator lock that the child would wait for forever (the sanitizer
        // build's allocator does not take its locks over a fork).
        TestHttpsServer own(*certificate);
        // A server that does not start is reported as true, like a download that worked, so it
        // cannot pass for the failure this test waits for.
        if (!own.start())
            return true;
        own.serve("/large.zip", QByteArray(200 << 10, 'z'));
        const auto result = UrlLoader::getToFile(own.baseUrl() + "/large.zip", path, trusted);
        // False needs both a failed download and an error text, so a silent failure does not count
        // as the expected one.
        return result.ok || result.error.isEmpty();
    };
    // The answer is 204800 bytes and the limit handed to both helpers is 16384, so the fault
    // strikes in the middle of the download. The old content has to survive each of them.
    EXPECT_EQ(testing_support::runOnFullDisk(16 << 10, download), testing_support::ChildOutcome::Failed);
    EXPECT_EQ(readWholeFile(path), "old");
    EXPECT_EQ(testing_support::runKilledDuringWrite(16 << 10, download), testing_support::ChildOutcome::Killed);
    EXPECT_EQ(readWholeFile(path), "old");
}

TEST_F(UrlLoading, TheServerIsTrustedOnlyThroughTheCABundleAndOnlyForItsOwnName)
{
    server->serve("/index.xml", "index");
    // A sound certificate in itself, but not the one the server shows.
    const auto other = TestCertificate::make(testing_support::makeTempFolder(QStringLiteral("other")));
    ASSERT_TRUE(other);

    UrlLoader::Options system;
    system.caBundle = QString();   // the system's bundle, which does not hold the test certificate
    UrlLoader::Options wrongCA;
    wrongCA.caBundle = other->certPath;
    EXPECT_FALSE(UrlLoader::get(url("/index.xml"), system).ok);
    EXPECT_FALSE(UrlLoader::get(url("/index.xml"), wrongCA).ok);
    // The certificate names 127.0.0.1 only.
    EXPECT_FALSE(UrlLoader::get(QStringLiteral("https://localhost:%1/index.xml").arg(server->port()), trusted).ok);
    // Plain HTTP is never spoken.
    const auto plain = UrlLoader::get(QStringLiteral("http://127.0.0.1:%1/index.xml").arg(server->port()), trusted);
    EXPECT_FALSE(plain.ok);
    // Status 0 means that no HTTP answer was received at all.
    EXPECT_EQ(plain.status, 0);
    // The refused attempts end before a request is sent, so the server has seen no path or header
    // from them.
    EXPECT_EQ(server->requests(), QStringList{});

    // Without a bundle in the options, the user default names it.
    UserDefaults::standard().setString(UrlLoader::caBundleKey, certificate->certPath);
    EXPECT_EQ(UrlLoader::get(url("/index.xml")).body, "index");
    EXPECT_EQ(UrlLoader::Options::fromDefaults().caBundle, certificate->certPath);
}

TEST_F(UrlLoading, CancelTimeoutAndSizeLimitEndATransfer)
{
    server->serve("/slow", "late");
    server->serve("/big", QByteArray(5000, 'b'));
    server->hold("/slow");

    // Atomic because this thread sets the flag while the transfer's thread reads it. The options
    // hold only its address, so it has to outlive the transfer.
    std::atomic<bool> cancel{false};
    UrlLoader::Options cancellable = trusted;
    cancellable.cancel = &cancel;
    auto pending = std::async(std::launch::async, [&] { return UrlLoader::get(url("/slow"), cancellable); });
    // Waiting for the server to hold the request makes sure that the flag stops a running transfer
    // and not one that has yet to begin.
    ASSERT_TRUE(server->waitForHeldRequest("/slow"));
    cancel = true;
    const auto cancelled = pending.get();
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(cancelled.cancelled);

    UrlLoader::Options quick = trusted;
    // The path is still held, so the time limit is what ends this transfer. It must fail without
    // being reported as cancelled, which is kept for the caller's own flag.
    quick.timeout = 1;
    const auto late = UrlLoader::get(url("/slow"), quick);
    EXPECT_FALSE(late.ok);
    EXPECT_FALSE(late.cancelled);
    server->release("/slow");

    UrlLoader::Options small = trusted;
    // The limit is inclusive: a body of 5000 bytes fails at 4999 and passes at 5000.
    small.maxBytes = 4999;
    EXPECT_FALSE(UrlLoader::get(url("/big"), small).ok);
    small.maxBytes = 5000;
    EXPECT_TRUE(UrlLoader::get(url("/big"), small).ok);
}

TEST_F(UrlLoading, SendsMethodHeadersAndBodyAndAnswersTheReplyHeaders)
{
    // The reply uses 201 to show that success is not tied to 200, and repeats the body so that its
    // whole length is checked on the way back.
    server->route("POST", "/upload", [](const test_servers::TestRequest& request) {
        test_servers::TestResponse response{201, "got " + request.body};
        response.headers = {{"X-Kind", "chunk"}};
        return response;
    });
    UrlLoader::Request request;
    request.url = url("/upload");
    request.method = "POST";
    request.headers = {{"ein", "12-3456789"}, {"customerNumber", ""}, {"Content-Type", "application/octet-stream"}};
    request.body = QByteArray(300000, 'p');   // large enough that the library would ask for 100 Continue
    const auto sent = UrlLoader::send(request, trusted);
    EXPECT_TRUE(sent.ok) << sent.error.toStdString();
    EXPECT_EQ(sent.status, 201);
    EXPECT_EQ(sent.body, "got " + request.body);
    EXPECT_TRUE(sent.replyHeaders.contains(QPair<QByteArray, QByteArray>("X-Kind", "chunk")));

    const auto received = server->receivedRequests();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].header("ein"), "12-3456789");
    // An Expect header would make the client wait for an interim reply before sending the body.
    EXPECT_FALSE(received[0].header("Expect"));
    EXPECT_FALSE(received[0].header("vendor"));            // never given, never sent
}

// The test server's library drops a header without a value, so this one reads the bytes as sent.
TEST_F(UrlLoading, AnEmptyHeaderValueIsSentEmpty)
{
    QSslServer raw;
    QSslConfiguration tls;
    tls.setLocalCertificate(QSslCertificate::fromPath(certificate->certPath).value(0));
    QFile keyFile(certificate->keyPath);
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    // The key is read as an elliptic-curve key, so it has to match the kind the test certificate
    // is made with.
    tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
    raw.setSslConfiguration(tls);
    ASSERT_TRUE(raw.listen(QHostAddress::LocalHost));
    QByteArray seen;
    QObject::connect(&raw, &QTcpServer::pendingConnectionAvailable, [&] {
        QTcpSocket* socket = raw.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, [&seen, socket] {
            // The request may arrive in several pieces. They are gathered until the blank line
            // that ends the headers, and only then is the reply sent.
            seen += socket->readAll();
            if (seen.contains("\r\n\r\n"))
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        });
    });
    UrlLoader::Request request;
    request.url = QStringLiteral("https://127.0.0.1:%1/session").arg(raw.serverPort());
    request.headers = {{"customerNumber", ""}, {"vendor", "ZEL318"}};
    // send() blocks until the reply is in, while the raw server's sockets need this thread's event
    // loop to produce it. The request therefore runs on another thread and this one keeps handling
    // events; called directly, it would wait for a reply that could not come.
    auto pending = std::async(std::launch::async, [&] { return UrlLoader::send(request, trusted); });
    while (pending.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        QCoreApplication::processEvents();
    EXPECT_TRUE(pending.get().ok);
    // HTTP leaves the space after the colon optional, so both forms count as an empty value.
    EXPECT_TRUE(seen.contains("\r\ncustomerNumber:\r\n") || seen.contains("\r\ncustomerNumber: \r\n")) << seen.toStdString();
    EXPECT_TRUE(seen.contains("\r\nvendor: ZEL318\r\n"));
}

TEST_F(UrlLoading, ARedirectIsTheAnswerWhenNotFollowedAndAStalledPeerEndsTheTransfer)
{
    server->route("GET", "/moved", [this](const test_servers::TestRequest&) {
        test_servers::TestResponse response{302, "moved"};
        response.headers = {{"Location", url("/there").toUtf8()}};
        return response;
    });
    server->serve("/there", "arrived");
    UrlLoader::Request request;
    request.url = url("/moved");
    EXPECT_EQ(UrlLoader::send(request, trusted).body, "arrived");
    // Redirects are followed unless this is switched off. Then the 302 is itself the answer: not
    // ok, since it is no 2xx, but with its status and body still handed over.
    request.followRedirects = false;
    const auto kept = UrlLoader::send(request, trusted);
    EXPECT_FALSE(kept.ok);
    EXPECT_EQ(kept.status, 302);
    EXPECT_EQ(kept.body, "moved");

    server->serve("/stalled", "late");
    server->hold("/stalled");
    UrlLoader::Options impatient = trusted;
    impatient.stallTimeout = 1;
    request.url = url("/stalled");
    const auto stalled = UrlLoader::send(request, impatient);
    server->release("/stalled");
    EXPECT_FALSE(stalled.ok);
    EXPECT_EQ(stalled.status, 0);
    // The transport code tells a broken transfer from a server's refusal, which would carry an
    // HTTP status instead.
    EXPECT_NE(stalled.transportCode, 0);
    EXPECT_FALSE(stalled.error.isEmpty());
}

TEST(UrlLoader, APathSegmentIsPercentEncoded)
{
    EXPECT_EQ(UrlLoader::encodePathSegment("941.YDL"), "941.YDL");
    EXPECT_EQ(UrlLoader::encodePathSegment("1099-NEC PAYER.YDL"), "1099-NEC%20PAYER.YDL");
    // A slash, question mark or hash in a name would otherwise start a new path level, a query or
    // a fragment. The percent sign is encoded too, or "d%e" could be taken for an escape.
    EXPECT_EQ(UrlLoader::encodePathSegment("a/b?c#d%e"), "a%2Fb%3Fc%23d%25e");
}

} // namespace
