#pragma once
// A local HTTPS server for tests: 127.0.0.1 on a free port, a certificate made at test time,
// answers the test sets per path, answers that stop half-way, answers held until the test lets
// them go, and a log of what was asked.
#include <QByteArray>
#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace test_servers {

// A self-signed certificate for the address 127.0.0.1 only, made with the openssl program. Its
// certificate file is also the CA bundle a client needs to trust it.
struct TestCertificate {
    QString certPath;
    QString keyPath;

    // A new certificate and key in `folder`; nothing when openssl is missing or fails.
    static std::optional<TestCertificate> make(const QString& folder);
    // One certificate per test program, made on first use (null when it could not be made).
    static const TestCertificate* shared();
};

// One part of a multipart/form-data body, as the server library parsed it.
struct TestPart {
    QString name;
    QString filename;
    QString contentType;
    QByteArray content;
};

struct TestRequest {
    QString method;
    QString path;        // decoded
    QString target;      // as sent, percent-encoding included
    QByteArray body;     // empty for a multipart body: see parts
    QList<QPair<QByteArray, QByteArray>> headers;   // names as sent
    QList<TestPart> parts;

    // The first header of that name (any case); nothing when it was not sent.
    std::optional<QByteArray> header(const QByteArray& name) const;
};

struct TestResponse {
    int status = 200;
    QByteArray body;
    QString contentType = QStringLiteral("application/octet-stream");
    // 0 or more: the connection closes after that many bytes of a body announced at full length.
    qint64 cutAfter = -1;
    QList<QPair<QByteArray, QByteArray>> headers = {};   // sent besides the usual ones
};

using TestHandler = std::function<TestResponse(const TestRequest&)>;

class TestHttpsServer {
public:
    explicit TestHttpsServer(const TestCertificate& certificate);
    ~TestHttpsServer();   // stops, letting held answers go

    bool start();
    void stop();
    int port() const;
    QString baseUrl() const;   // "https://127.0.0.1:<port>"

    // Answers for one path (decoded, "/a b.txt"); a path with no answer gets 404.
    void route(const QString& method, const QString& path, TestHandler handler);
    void serve(const QString& path, const QByteArray& body, int status = 200);
    void serveCut(const QString& path, const QByteArray& body, qint64 cutAfter);
    void removeRoute(const QString& method, const QString& path);

    // Requests for `path` wait until release(path) (or stop()).
    void hold(const QString& path);
    void release(const QString& path);
    // True once a request for the held `path` is waiting; false after `timeoutMs`.
    bool waitForHeldRequest(const QString& path, int timeoutMs = 10000);

    // "METHOD target" of every request, in arrival order.
    QStringList requests() const;
    // Every request whole (headers and parts too), in arrival order.
    QList<TestRequest> receivedRequests() const;
    void clearRequests();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace test_servers
