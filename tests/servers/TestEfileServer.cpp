/*
 * Plays the e-file service on top of TestHttpsServer: the constructor registers one handler per
 * path, and the handlers look up their answers in a shared Replies object when a request arrives.
 * A setter therefore takes effect from the next lookup on, even while the server runs. Handlers
 * run on the server's threads and setters on the test's, so both lock the same mutex. start()
 * comes before the addresses are used, because the port is known only then.
 */
#include "tests/servers/TestEfileServer.h"

#include <map>
#include <mutex>

namespace test_servers {

// The changeable answers, preset to a filing that goes through. `session` stays empty until
// start() can name the port. The fields are read and written under `mutex`.
struct TestEfileServer::Replies {
    std::mutex mutex;
    QByteArray ein = "1";
    QByteArray session;
    QByteArray header = "OK";
    // Chunk index to status and body; an index without an entry is answered with 200 "OK".
    std::map<int, std::pair<int, QByteArray>> chunks;
    int finalizeStatus = 200;
    QString closing = QStringLiteral("closeme&kfid=K123&inv=45.5");
};

namespace {

TestResponse html(const QString& body)
{
    TestResponse response{200, body.toUtf8()};
    response.contentType = QStringLiteral("text/html");
    return response;
}

TestResponse text(int status, const QByteArray& body)
{
    TestResponse response{status, body};
    response.contentType = QStringLiteral("text/plain");
    return response;
}

} // namespace

TestEfileServer::TestEfileServer(const TestCertificate& certificate)
    : m_http(certificate), m_replies(std::make_shared<Replies>())
{
    // The handlers capture this copy and so share ownership. m_replies is declared after m_http
    // and destroyed before it, so a handler still running at that moment needs its own hold on the
    // object.
    const auto replies = m_replies;
    // Takes a pointer to member instead of a value, so the field is read per request:
    // fixed(&Replies::ein) answers "1" until setEinReply() changes it.
    const auto fixed = [replies](QByteArray Replies::*field) {
        return [replies, field](const TestRequest&) {
            std::lock_guard lock(replies->mutex);
            return text(200, (*replies).*field);
        };
    };
    m_http.route("GET", einPath, fixed(&Replies::ein));
    m_http.route("GET", sessionPath, fixed(&Replies::session));
    m_http.route("POST", headerPath, fixed(&Replies::header));
    m_http.route("POST", chunkPath, [replies](const TestRequest& request) {
        // A request without the header counts as index -1 and gets the default answer, unless a
        // test has set one for -1.
        const int index = request.header("chunkindex").value_or("-1").toInt();
        std::lock_guard lock(replies->mutex);
        const auto it = replies->chunks.find(index);
        return it == replies->chunks.end() ? text(200, "OK") : text(it->second.first, it->second.second);
    });
    m_http.route("GET", finalizePath, [replies](const TestRequest&) {
        std::lock_guard lock(replies->mutex);
        return text(replies->finalizeStatus, "OK");
    });
    m_http.route("GET", loginPath, [](const TestRequest&) {
        // This script runs on loading and hands the query on without its question mark: "?a=b"
        // leads to "uploadheader.aspx?s=a=b". The header and history pages only define submit()
        // and stay until it is called.
        return html(QStringLiteral("<html><head><title>Log in</title></head><body><script>"
                                   "location.href = \"uploadheader.aspx?s=\" + location.search.substring(1);"
                                   "</script></body></html>"));
    });
    m_http.route("GET", headerPagePath, [](const TestRequest&) {
        return html(QStringLiteral("<html><head><title>Filing header</title></head><body><script>"
                                   "function submit() { location.href = \"uploadhistory.aspx?s=1\"; }"
                                   "</script></body></html>"));
    });
    // The closing address goes unescaped into a double-quoted script string, so it must not
    // contain a double quote. The page is built per request, after the setter's last change.
    m_http.route("GET", historyPagePath, [replies](const TestRequest&) {
        std::lock_guard lock(replies->mutex);
        return html(QStringLiteral("<html><head><title>Upload history</title></head><body><script>"
                                   "function submit() { location.href = \"%1\"; }"
                                   "</script></body></html>").arg(replies->closing));
    });
    m_http.route("GET", notEnrolledPath, [](const TestRequest&) {
        return html(QStringLiteral("<html><head><title>Not enrolled</title></head><body>Not enrolled</body></html>"));
    });
}

TestEfileServer::~TestEfileServer() = default;

bool TestEfileServer::start()
{
    if (!m_http.start())
        return false;
    // Needs the port, so it follows m_http.start(). It also replaces a session reply set earlier;
    // a test that wants another one sets it after start().
    setSessionReply("SESSIONKEY-0042|" + uploadBaseUrl().toUtf8());
    return true;
}

QString TestEfileServer::baseUrl() const { return m_http.baseUrl() + "/"; }
QString TestEfileServer::uploadBaseUrl() const { return m_http.baseUrl() + "/upload"; }

void TestEfileServer::setEinReply(const QByteArray& reply)
{
    std::lock_guard lock(m_replies->mutex);
    m_replies->ein = reply;
}

void TestEfileServer::setSessionReply(const QByteArray& reply)
{
    std::lock_guard lock(m_replies->mutex);
    m_replies->session = reply;
}

void TestEfileServer::setHeaderReply(const QByteArray& reply)
{
    std::lock_guard lock(m_replies->mutex);
    m_replies->header = reply;
}

void TestEfileServer::setChunkReply(int index, int status, const QByteArray& reply)
{
    std::lock_guard lock(m_replies->mutex);
    // Setting the same index again replaces its earlier answer.
    m_replies->chunks[index] = {status, reply};
}

void TestEfileServer::setFinalizeStatus(int status)
{
    std::lock_guard lock(m_replies->mutex);
    m_replies->finalizeStatus = status;
}

void TestEfileServer::setClosingAddress(const QString& relative)
{
    std::lock_guard lock(m_replies->mutex);
    m_replies->closing = relative;
}

void TestEfileServer::holdHeader() { m_http.hold(headerPath); }
void TestEfileServer::releaseHeader() { m_http.release(headerPath); }

// Filters a copy of the server's log. A held request is found too, since it is logged before it
// starts to wait.
QList<TestRequest> TestEfileServer::requestsFor(const QString& path) const
{
    QList<TestRequest> found;
    for (const TestRequest& request : m_http.receivedRequests()) {
        if (request.path == path)
            found << request;
    }
    return found;
}

QStringList TestEfileServer::paths() const
{
    QStringList paths;
    for (const TestRequest& request : m_http.receivedRequests())
        paths << request.path;
    return paths;
}

} // namespace test_servers
