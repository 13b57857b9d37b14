#pragma once
// Synchronous HTTPS requests through libcurl. The peer's certificate and host name are always
// verified; the trusted certificates are the system's bundle unless the user default
// "urlCABundlePath" names a PEM file. Safe to call on a worker thread when every setting the
// call needs is given in its options (read them on the main thread with fromDefaults()).
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <optional>

namespace platform {

class UrlLoader {
public:
    static inline const QString caBundleKey = QStringLiteral("urlCABundlePath");
    static inline const QString connectTimeoutKey = QStringLiteral("urlConnectTimeout");   // seconds
    static inline const QString timeoutKey = QStringLiteral("urlTimeout");                 // seconds, whole request
    static inline const QString stallTimeoutKey = QStringLiteral("urlStallTimeout");       // seconds without a byte

    struct Options {
        std::optional<QString> caBundle;      // nothing: the setting; an empty text: the system bundle
        std::optional<long> connectTimeout;   // nothing: the setting, else 15 s
        std::optional<long> timeout;          // nothing: the setting, else 120 s
        std::optional<long> stallTimeout;     // nothing: the setting, else 60 s
        const std::atomic<bool>* cancel = nullptr;   // set: the transfer stops as cancelled
        qint64 maxBytes = qint64(256) << 20;  // a larger body is a failure

        // Every setting read now, so a worker thread never reads the user defaults.
        static Options fromDefaults();
    };

    struct Result {
        bool ok = false;          // the whole body arrived with a 2xx status
        bool cancelled = false;
        long status = 0;          // the HTTP status; 0 when no answer arrived
        QByteArray body;          // get() and send()
        QString error;            // why not ok; never holds a secret of the request
        int transportCode = 0;    // the network library's failure code; 0 when an answer arrived
        QList<QPair<QByteArray, QByteArray>> replyHeaders;   // of the last answer, in order
    };

    using Headers = QList<QPair<QByteArray, QByteArray>>;
    struct Request {
        QString url;
        QByteArray method = "GET";
        Headers headers;              // sent as given; one with an empty value is sent empty
        QByteArray body;              // sent when not empty, or whenever the method is POST
        bool followRedirects = true;  // off: a 3xx answer is the answer
    };

    // GET into memory. Redirects are followed (HTTPS only, at most 5).
    static Result get(const QString& url, const Options& options);
    static Result get(const QString& url) { return get(url, Options()); }
    // Any method with headers and a body, into memory.
    static Result send(const Request& request, const Options& options);
    // GET into `path`, which is replaced only when the whole body arrived with a 2xx status;
    // otherwise it is left as it was.
    static Result getToFile(const QString& url, const QString& path, const Options& options);
    static Result getToFile(const QString& url, const QString& path) { return getToFile(url, path, Options()); }

    // One path segment of an address: every byte but unreserved characters percent-encoded.
    static QString encodePathSegment(const QString& segment);
};

} // namespace platform
