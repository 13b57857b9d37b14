#pragma once
// The tests' e-file server: the upload client's API and the server pages, whose scripts lead the
// web view from the login page through the header and history pages to the closing address
// without a user. Every answer can be changed by the test.
#include "tests/servers/TestHttpsServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace test_servers {

class TestEfileServer {
public:
    explicit TestEfileServer(const TestCertificate& certificate);
    ~TestEfileServer();

    bool start();
    // "https://127.0.0.1:<port>/": the base the client appends its paths to.
    QString baseUrl() const;
    // Where the session sends the uploads: "https://127.0.0.1:<port>/upload".
    QString uploadBaseUrl() const;
    TestHttpsServer& http() { return m_http; }

    void setEinReply(const QByteArray& reply);          // "1"
    void setSessionReply(const QByteArray& reply);      // "SESSIONKEY-0042|<upload base>"
    void setHeaderReply(const QByteArray& reply);       // "OK"
    void setChunkReply(int index, int status, const QByteArray& reply);   // 200 "OK" for the others
    void setFinalizeStatus(int status);                 // 200
    void setClosingAddress(const QString& relative);    // "closeme&kfid=K123&inv=45.5"
    // The header upload's answer waits until releaseHeader() (or stop).
    void holdHeader();
    void releaseHeader();

    static inline const QString einPath = QStringLiteral("/public/api/iseinenrolled.aspx");
    static inline const QString sessionPath = QStringLiteral("/public/api/getuploadauthorization.aspx");
    static inline const QString headerPath = QStringLiteral("/upload/uploadheaderfile.ashx");
    static inline const QString chunkPath = QStringLiteral("/upload/uploadpayloadfilechunk.ashx");
    static inline const QString finalizePath = QStringLiteral("/upload/finalizepayloadupload.ashx");
    static inline const QString loginPath = QStringLiteral("//public/server/login.aspx");
    static inline const QString headerPagePath = QStringLiteral("//public/server/uploadheader.aspx");
    static inline const QString historyPagePath = QStringLiteral("//public/server/uploadhistory.aspx");
    static inline const QString notEnrolledPath = QStringLiteral("//public/error/einnotenrolled_mac.aspx");

    // The requests of one path, in arrival order.
    QList<TestRequest> requestsFor(const QString& path) const;
    // The paths asked for, in arrival order.
    QStringList paths() const;

private:
    struct Replies;
    TestHttpsServer m_http;
    std::shared_ptr<Replies> m_replies;
};

} // namespace test_servers
