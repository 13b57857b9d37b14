// The exchanges with the e-file server, run one by one against the local server.
#include "platform/widgets/ScriptedPresenter.h"
#include "uploader/EfileNavigatorController.h"
#include "tests/uploader/UploaderTestSupport.h"

#include <gtest/gtest.h>

using namespace uploader_tests;
using test_servers::TestCertificate;
using test_servers::TestEfileServer;
using test_servers::TestRequest;

namespace {

// A fixed key lets the tests compare the ClientKey header of the header request and of each chunk
// with an exact value.
const QString kClientKey = QStringLiteral("TST00000000-1111-2222-3333-444444444444");

// Each test calls the controller's steps directly and in order, so no page has to load between
// them. A step's outcome is read from four places: the controller's flags, the requests the server
// recorded, the presenter's alerts and the status file.
class Connectivity : public ::testing::Test {
public:   // the table rows below arrange the fixture
    void SetUp() override { prepare(); }

    // A fresh server, controller and status file (also for each row of a table).
    void prepare()
    {
        // The folders are reset before the controller is built, so it starts without leftovers of
        // an earlier row. A failed ASSERT in here returns from this function only; the calling
        // test goes on.
        testing_support::resetUserFolders();
        presenter.clear();
        exits.clear();
        // 250000 bytes take three chunks, and as they do not divide evenly by three, the chunks
        // cannot all be the same size.
        payload = randomBytes(250000);
        owned = std::make_unique<EfileNavigatorController>();
        const TestCertificate* certificate = TestCertificate::shared();
        ASSERT_TRUE(certificate);
        server = std::make_unique<TestEfileServer>(*certificate);
        ASSERT_TRUE(server->start());
        folder = testing_support::makeTempFolder(QStringLiteral("upload"));
        statusPath = writeFile(folder, "efileResponse.txt", "");

        platform::UrlLoader::Options options;
        // The requests go over https, so the loader is given the test certificate to verify the
        // local server against.
        options.caBundle = certificate->certPath;
        controller().setUrlOptions(options);
        controller().setClientKey(kClientKey);
        // An exit is noted instead of ending the test process, so the tests can still look at the
        // controller, the status file and the server afterwards.
        controller().setExitSink([this](int code) { exits.push_back(code); });
        controller().setMUrl(server->baseUrl());
        controller().setMEin("12-3456789");
        controller().setMVendor("ZEL318");
        // This text is translated on the way out: "false" reaches the server as the isTest header
        // "0".
        controller().setMIsTest("false");
        controller().setMCustomerNumber("");
        controller().setMHeaderFile(writeFile(folder, "header.xml", "<header/>"));
        controller().setMPayloadFile(writeFile(folder, "payload.zip", payload));
        // The status file exists and is empty at this point, so text found in it later was written
        // by the step under test.
        controller().setOutputFilePath(statusPath);
    }

    // Uploads need a session first. A reply without a usable upload address still counts as a
    // created session; that lack shows only in the header step.
    void createSession()
    {
        EfileNavigatorController::doCreateSession(controller());
        ASSERT_TRUE(controller().mIsSessionCreated());
    }
    QString status() const { return readText(statusPath); }
    // A failure must show the same text in one critical alert and in the status file, and ask for
    // exit status 1 exactly once. The size is asserted first because the lines after it index the
    // alert.
    void expectFailure(const QString& title, const QString& text, const QString& statusText)
    {
        ASSERT_EQ(presenter.alerts().size(), 1u);
        EXPECT_EQ(presenter.alerts()[0].title, title);
        EXPECT_EQ(presenter.alerts()[0].text, text);
        EXPECT_EQ(presenter.alerts()[0].style, platform::AlertStyle::Critical);
        EXPECT_EQ(status(), statusText);
        EXPECT_EQ(exits, std::vector<int>{1});
    }

    QByteArray payload;
    // The presenter and the server are declared before the controller, so they are destroyed after
    // it.
    platform::ScriptedPresenter presenter;
    std::unique_ptr<TestEfileServer> server;
    std::unique_ptr<EfileNavigatorController> owned;
    EfileNavigatorController& controller() { return *owned; }
    QString folder;
    QString statusPath;
    std::vector<int> exits;
};

TEST_F(Connectivity, EinCheckAndSessionSendTheirHeadersAndReadTheAnswers)
{
    server->setEinReply("3 enrolled");
    EfileNavigatorController::checkEinEnrollment(controller());
    EXPECT_TRUE(controller().mIsEinEnrollmentChecked());
    EXPECT_TRUE(controller().mIsEinEnrolled());
    // The second check runs on the same controller, which shows that a later answer replaces the
    // earlier one.
    server->setEinReply("0");
    EfileNavigatorController::checkEinEnrollment(controller());
    EXPECT_FALSE(controller().mIsEinEnrolled());
    EXPECT_EQ(server->requestsFor(TestEfileServer::einPath)[0].header("ein"), "12-3456789");

    createSession();
    EXPECT_EQ(controller().mSessionKey(), "SESSIONKEY-0042");
    // value(0) gives an empty request when none arrived, so the comparisons below fail instead of
    // reading past the list.
    const TestRequest session = server->requestsFor(TestEfileServer::sessionPath).value(0);
    EXPECT_EQ(session.header("ein"), "12-3456789");
    EXPECT_EQ(session.header("vendor"), "ZEL318");
    EXPECT_EQ(session.header("isTest"), "0");
    EXPECT_TRUE(presenter.alerts().empty());
    EXPECT_TRUE(exits.empty());
}

TEST_F(Connectivity, HeaderThenPayloadInChunksThenFinalize)
{
    createSession();
    EfileNavigatorController::doUpload(controller());
    EXPECT_TRUE(controller().mIsHeaderUploaded());
    EXPECT_TRUE(controller().mIsPayloadUploaded());
    EXPECT_TRUE(exits.empty());

    const TestRequest header = server->requestsFor(TestEfileServer::headerPath).value(0);
    EXPECT_EQ(header.header("sessionkey"), "SESSIONKEY-0042");
    EXPECT_EQ(header.header("ClientKey"), kClientKey.toUtf8());
    EXPECT_EQ(header.header("Content-Type"), "multipart/form-data; boundary=0xKhTmLbOuNdArY");
    ASSERT_EQ(header.parts.size(), 1);
    EXPECT_EQ(header.parts[0].content, "<header/>");

    const QList<TestRequest> chunks = server->requestsFor(TestEfileServer::chunkPath);
    ASSERT_EQ(chunks.size(), 3);
    QByteArray joined;
    for (int i = 0; i < chunks.size(); ++i) {
        SCOPED_TRACE(i);
        // The index counts from 0, so the three chunks carry 0, 1 and 2 while the finalize reports
        // a ChunkCount of 3.
        EXPECT_EQ(chunks[i].header("chunkindex"), QByteArray::number(i));
        EXPECT_EQ(chunks[i].header("Crc"), "macnocrc");
        EXPECT_EQ(chunks[i].header("ein"), "12-3456789");
        EXPECT_EQ(chunks[i].header("ClientKey"), kClientKey.toUtf8());
        ASSERT_EQ(chunks[i].parts.size(), 1);
        EXPECT_EQ(chunks[i].parts[0].contentType, "application/octet-stream");
        joined += chunks[i].parts[0].content;
    }
    // The parts are joined in order of arrival, so equality shows that no byte was lost, repeated
    // or moved.
    EXPECT_EQ(joined, payload);
    const TestRequest finalize = server->requestsFor(TestEfileServer::finalizePath).value(0);
    EXPECT_EQ(finalize.header("filesize"), "250000");
    EXPECT_EQ(finalize.header("ChunkCount"), "3");
    // mid(1) drops the session request. No EIN check ran here, so the rest is exactly one header,
    // three chunks and one finalize.
    EXPECT_EQ(server->paths().mid(1), (QStringList{TestEfileServer::headerPath, TestEfileServer::chunkPath, TestEfileServer::chunkPath,
                                                   TestEfileServer::chunkPath, TestEfileServer::finalizePath}));
}

TEST_F(Connectivity, AnEmptyPayloadSendsOnlyTheFinalize)
{
    controller().setMPayloadFile(writeFile(folder, "empty.zip", {}));
    createSession();
    EfileNavigatorController::doUpload(controller());
    EXPECT_TRUE(controller().mIsPayloadUploaded());
    EXPECT_TRUE(server->requestsFor(TestEfileServer::chunkPath).isEmpty());
    const TestRequest finalize = server->requestsFor(TestEfileServer::finalizePath).value(0);
    EXPECT_EQ(finalize.header("filesize"), "0");
    // The count is 1 even though no chunk was sent; the filesize of 0 tells the server that the
    // payload is empty.
    EXPECT_EQ(finalize.header("ChunkCount"), "1");
}

TEST_F(Connectivity, EachUploadFailureEndsTheProgramWithItsText)
{
    struct Case {
        const char* name;
        std::function<void(Connectivity&)> arrange;
        // Left empty where the end of the message is not fixed; then only its beginning is
        // checked.
        QString text;
    };
    // The first two rows show that a chunk needs both a 200 status and the exact body "OK": 500
    // with "OK" fails on the second chunk, and 200 with "OK\r\n" fails on the first.
    const std::vector<Case> cases = {
        {"chunk status", [](Connectivity& t) { t.server->setChunkReply(1, 500, "OK"); },
         "Payload chunk upload error: invalid HTTP response status: 500"},
        {"chunk text", [](Connectivity& t) { t.server->setChunkReply(0, 200, "OK\r\n"); },
         "Payload chunk upload error: non-OK HTTP response"},
        {"header refused", [](Connectivity& t) { t.server->setHeaderReply("FAIL"); },
         "File upload header error: the server did not accept the header file"},
        {"payload missing", [](Connectivity& t) { t.controller().setMPayloadFile(t.folder + "/gone.zip"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        createSession();
        // Arranged after prepare(), which replaces the server and sets the payload path again and
        // would undo the row's change.
        c.arrange(*this);
        EfileNavigatorController::doUpload(controller());
        // With no fixed text, the alert's own text becomes the expected one, so the status file is
        // still held to match it.
        const QString text = c.text.isEmpty() && !presenter.alerts().empty() ? presenter.alerts()[0].text : c.text;
        if (c.text.isEmpty()) {
            EXPECT_TRUE(text.startsWith("File upload payload error: ")) << text.toStdString();
        }
        expectFailure("Upload error", text, "ERROR - " + text);
        EXPECT_FALSE(controller().mIsPayloadUploaded());
        EXPECT_TRUE(server->requestsFor(TestEfileServer::finalizePath).isEmpty());
    }

    // The header reaches the server; then the server is gone before the first chunk.
    prepare();
    createSession();
    // The two halves of doUpload are called separately so that the server can be removed between
    // them.
    ASSERT_TRUE(controller().doHeaderUpload());
    server.reset();
    controller().doPayloadUpload();
    expectFailure("Upload error", "Payload chunk upload error: invalid response code: 7",
                  "ERROR - Payload chunk upload error: invalid response code: 7");
}

TEST_F(Connectivity, RequestFailuresOfEinSessionAndFinalize)
{
    // The EIN check that cannot reach the server is a failure, not "not enrolled".
    controller().setMUrl("https://127.0.0.1:1/");
    EfileNavigatorController::checkEinEnrollment(controller());
    EXPECT_FALSE(controller().mIsEinEnrollmentChecked());
    // The message's ending is not fixed here, so the checks are written out with a prefix instead
    // of going through expectFailure.
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].title, "Request error");
    EXPECT_TRUE(status().startsWith("ERROR - EIN enrollment check error: ")) << status().toStdString();
    EXPECT_EQ(exits, std::vector<int>{1});

    prepare();
    controller().setMUrl("https://127.0.0.1:1/");
    EfileNavigatorController::doCreateSession(controller());
    expectFailure("Request error", "Session key error", "ERROR - Session key error");

    prepare();
    server->setFinalizeStatus(500);
    createSession();
    EfileNavigatorController::doUpload(controller());
    expectFailure("Request error", "Upload payload error", "ERROR - Upload payload error");
    // Header and chunks were accepted, yet the payload counts as uploaded only once the finalize
    // succeeds.
    EXPECT_FALSE(controller().mIsPayloadUploaded());
}

TEST_F(Connectivity, TheHeaderStepNeedsAnHttpsUploadAddress)
{
    // The first reply holds no address at all; the second holds one, but with http.
    for (const QByteArray& reply : {QByteArray("abc"), QByteArray("KEY|http://127.0.0.1:9/upload")}) {
        SCOPED_TRACE(reply.toStdString());
        prepare();
        server->setSessionReply(reply);
        createSession();
        EfileNavigatorController::doUpload(controller());
        // The error is kept in the controller instead of being raised, so doUpload returns with no
        // alert and no exit.
        EXPECT_FALSE(controller().mHeaderUploadInternalError().isEmpty());
        EXPECT_FALSE(controller().mIsHeaderUploaded());
        EXPECT_TRUE(server->requestsFor(TestEfileServer::headerPath).isEmpty());
        EXPECT_TRUE(presenter.alerts().empty());   // the header page's rule ends the program
        EXPECT_TRUE(exits.empty());
    }
}

TEST_F(Connectivity, AClosedWindowStopsTheChunksAndTheFinalize)
{
    createSession();
    // The cancel is set while the first chunk is being answered, and that answer is a good one, so
    // the flag alone stops the other two chunks.
    server->http().route("POST", TestEfileServer::chunkPath, [this](const TestRequest&) {
        controller().setCancelled(true);
        return test_servers::TestResponse{200, "OK"};
    });
    EfileNavigatorController::doUpload(controller());
    EXPECT_EQ(server->requestsFor(TestEfileServer::chunkPath).size(), 1);
    EXPECT_TRUE(server->requestsFor(TestEfileServer::finalizePath).isEmpty());
    EXPECT_FALSE(controller().mIsPayloadUploaded());
    // Cancelling is not treated as a failure: no exit status is asked for.
    EXPECT_TRUE(exits.empty());
}

} // namespace
