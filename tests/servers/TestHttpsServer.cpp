/*
 * Runs an httplib TLS server on a thread of its own and sends each GET, POST and PUT through
 * State::answer(), which logs the request, holds it if the test asked for that, and then calls the
 * handler registered for its method and path. Test threads and server threads meet in State, under
 * one mutex and one condition variable. The order is construct, start(), use, stop(); routes and
 * holds may change while the server runs.
 */
#include "tests/servers/TestHttpsServer.h"

#include "platform/ChildProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace test_servers {

// Clients check an IP address against the subject alternative names, hence the -addext entry
// besides the common name. -nodes leaves the key without a passphrase, so the server can load it
// unattended.
std::optional<TestCertificate> TestCertificate::make(const QString& folder)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty() || !QDir().mkpath(folder))
        return std::nullopt;
    TestCertificate made{folder + "/cert.pem", folder + "/key.pem"};
    const auto result = platform::runChildProcess(
        openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                  "-keyout", made.keyPath, "-out", made.certPath, "-days", "2", "-subj", "/CN=127.0.0.1",
                  "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!result.started || result.exitCode != 0 || !QFileInfo::exists(made.certPath))
        return std::nullopt;
    return made;
}

const TestCertificate* TestCertificate::shared()
{
    // A function static, so the folder and the files in it last until the program ends and are
    // removed then. It precedes the certificate, which is made inside it.
    static QTemporaryDir folder(QDir::tempPath() + "/tallisk-cert-XXXXXX");
    // Initialised once, even with several threads calling; a failure is remembered as well and not
    // tried again.
    static const std::optional<TestCertificate> certificate =
        folder.isValid() ? make(folder.path()) : std::nullopt;
    return certificate ? &*certificate : nullptr;
}

std::optional<QByteArray> TestRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

// `mutex` guards the members from `routes` to `stopping`. `port` is written before the server
// thread starts.
struct TestHttpsServer::State {
    explicit State(const TestCertificate& certificate)
        : server(QFile::encodeName(certificate.certPath).constData(), QFile::encodeName(certificate.keyPath).constData())
    {
    }

    httplib::SSLServer server;
    std::thread thread;
    int port = -1;

    mutable std::mutex mutex;
    // Signals both ways, a request beginning to wait and a hold being lifted, so notifications go
    // to all waiters and each checks its own condition.
    std::condition_variable changed;
    std::map<std::pair<QString, QString>, TestHandler> routes;
    std::set<QString> held;
    // A multiset, because several requests for one path can be held at the same time.
    std::multiset<QString> waiting;
    QStringList log;
    QList<TestRequest> received;
    bool stopping = false;

    // Called on the server library's threads, possibly several at once; the lock covers the shared
    // state but not the handler's work.
    void answer(const httplib::Request& req, httplib::Response& res)
    {
        TestRequest request{QString::fromStdString(req.method), QString::fromStdString(req.path),
                            QString::fromStdString(req.target), QByteArray::fromStdString(req.body), {}, {}};
        for (const auto& [name, value] : req.headers)
            request.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
        for (const auto& [key, file] : req.files)
            request.parts.append({QString::fromStdString(file.name), QString::fromStdString(file.filename),
                                  QString::fromStdString(file.content_type), QByteArray::fromStdString(file.content)});
        TestHandler handler;
        {
            std::unique_lock lock(mutex);
            // Logged before the hold and before the lookup, so held requests and those ending in
            // 404 are on record as well.
            log << request.method + " " + request.target;
            received << request;
            if (held.count(request.path)) {
                waiting.insert(request.path);
                changed.notify_all();
                // The wait gives up the mutex, without which release() and stop() could never
                // change what it waits for.
                changed.wait(lock, [&] { return stopping || !held.count(request.path); });
                // Erases through an iterator to take out one entry: with two requests waiting,
                // erasing by value would drop both.
                waiting.erase(waiting.find(request.path));
            }
            // Looked up after the wait, so a route set while the request was held decides its
            // answer.
            const auto it = routes.find({request.method, request.path});
            // Copied so that it can run without the lock: a handler may then call route() or
            // requests() without blocking on a mutex its own thread holds, and a slow one does not
            // stop the others.
            if (it != routes.end())
                handler = it->second;
        }
        if (!handler) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        const TestResponse response = handler(request);
        res.status = response.status;
        for (const auto& [name, value] : response.headers)
            res.set_header(name.toStdString(), value.toStdString());
        const std::string type = response.contentType.toStdString();
        if (response.cutAfter < 0) {
            res.set_content(response.body.toStdString(), type.c_str());
            return;
        }
        const QByteArray body = response.body;
        // Capped at the body's size: a cutAfter of 10 on 4 bytes gives 4.
        const size_t cut = size_t(std::min<qint64>(response.cutAfter, body.size()));
        // The full size is announced but less is sent: for 100 bytes with cutAfter 30, the header
        // says 100, 30 bytes go out, and returning false ends the transfer. The body is captured
        // by value because the provider runs after answer() has returned.
        res.set_content_provider(size_t(body.size()), type.c_str(),
                                 [body, cut](size_t offset, size_t, httplib::DataSink& sink) {
                                     // Also keeps the unsigned `cut - offset` from wrapping round.
                                     if (offset < cut)
                                         sink.write(body.constData() + offset, cut - offset);
                                     return false;   // the rest never comes: the connection closes
                                 });
    }
};

TestHttpsServer::TestHttpsServer(const TestCertificate& certificate)
    : d(std::make_unique<State>(certificate))
{
    const auto dispatch = [this](const httplib::Request& req, httplib::Response& res) { d->answer(req, res); };
    // The patterns match every path; which paths exist is decided by the `routes` table in
    // answer(), so it can change at run time.
    d->server.Get(".*", dispatch);
    d->server.Post(".*", dispatch);
    d->server.Put(".*", dispatch);
}

// The thread has to be joined before State is destroyed, since it works on State's server.
TestHttpsServer::~TestHttpsServer() { stop(); }

bool TestHttpsServer::start()
{
    // False when the certificate or key could not be loaded.
    if (!d->server.is_valid())
        return false;
    // Bound here and not on the thread, so port() and baseUrl() are right as soon as start()
    // returns.
    d->port = d->server.bind_to_any_port("127.0.0.1");
    if (d->port <= 0)
        return false;
    d->thread = std::thread([this] { d->server.listen_after_bind(); });
    return true;
}

// Held requests are let go first; otherwise join() would wait for a handler that nobody wakes. A
// second call finds no joinable thread and does nothing more. `stopping` stays set, so holds have
// no effect afterwards.
void TestHttpsServer::stop()
{
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->changed.notify_all();
    if (d->thread.joinable()) {
        d->server.stop();
        d->thread.join();
    }
}

int TestHttpsServer::port() const { return d->port; }

// Meaningful only after a successful start(); before that the port is -1.
QString TestHttpsServer::baseUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(d->port); }

// Replaces an earlier handler for the same method and path. A request that has already copied the
// old one finishes with it.
void TestHttpsServer::route(const QString& method, const QString& path, TestHandler handler)
{
    std::lock_guard lock(d->mutex);
    d->routes[{method, path}] = std::move(handler);
}

void TestHttpsServer::serve(const QString& path, const QByteArray& body, int status)
{
    route(QStringLiteral("GET"), path, [body, status](const TestRequest&) { return TestResponse{status, body}; });
}

void TestHttpsServer::serveCut(const QString& path, const QByteArray& body, qint64 cutAfter)
{
    // The response carries the whole body plus the limit; the cutting itself happens in answer().
    route(QStringLiteral("GET"), path, [body, cutAfter](const TestRequest&) {
        TestResponse response{200, body};
        response.cutAfter = cutAfter;
        return response;
    });
}

void TestHttpsServer::removeRoute(const QString& method, const QString& path)
{
    std::lock_guard lock(d->mutex);
    d->routes.erase({method, path});
}

void TestHttpsServer::hold(const QString& path)
{
    std::lock_guard lock(d->mutex);
    d->held.insert(path);
}

void TestHttpsServer::release(const QString& path)
{
    {
        std::lock_guard lock(d->mutex);
        d->held.erase(path);
    }
    // Wakes the waiters of every path; those whose path is still held go back to waiting.
    d->changed.notify_all();
}

// The path must be held before the request arrives, or the request passes without being counted
// and this runs into the timeout. A request already waiting makes it return at once.
bool TestHttpsServer::waitForHeldRequest(const QString& path, int timeoutMs)
{
    std::unique_lock lock(d->mutex);
    return d->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return d->waiting.count(path) > 0; });
}

// Returns a copy made under the lock, so the caller can go through it while further requests
// arrive.
QStringList TestHttpsServer::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->log;
}

QList<TestRequest> TestHttpsServer::receivedRequests() const
{
    std::lock_guard lock(d->mutex);
    return d->received;
}

// Empties both records together so that their entries keep matching; routes and holds stay.
void TestHttpsServer::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->log.clear();
    d->received.clear();
}

} // namespace test_servers
