/*
 * Runs one blocking https transfer per call through curl. get and send collect the answer in
 * memory and getToFile streams it to disk; both ways meet in perform and differ there only in the
 * sink they pass. A Transfer on perform's stack links curl's callbacks with the call: they gather
 * headers, count bytes and watch the cancel flag while curl_easy_perform runs on the caller's
 * thread. Failures come back in the Result with an error text.
 */
#include "platform/UrlLoader.h"

#include "platform/UserDefaults.h"

#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include <curl/curl.h>

#include <functional>
#include <mutex>

namespace platform {

namespace {

constexpr long kDefaultConnectTimeout = 15;
constexpr long kDefaultTimeout = 120;
constexpr long kDefaultStallTimeout = 60;

struct Transfer {
    std::function<bool(const char*, qint64)> sink;
    const std::atomic<bool>* cancel = nullptr;
    qint64 maxBytes = 0;
    qint64 received = 0;
    bool tooLarge = false;
    UrlLoader::Headers replyHeaders;
};

size_t onHeader(char* data, size_t size, size_t count, void* context)
{
    auto& transfer = *static_cast<Transfer*>(context);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    // A status line starts the headers of a new answer (after a redirect or a 100 Continue).
    if (line.startsWith("HTTP/"))
        transfer.replyHeaders.clear();
    const qsizetype colon = line.indexOf(':');
    // Splitting at the first colon keeps later ones in the value: "X: a:b" gives "X" and "a:b".
    // The blank line that ends the headers has no colon and is skipped.
    if (colon > 0)
        transfer.replyHeaders.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return size * count;
}

size_t onData(char* data, size_t size, size_t count, void* context)
{
    auto& transfer = *static_cast<Transfer*>(context);
    const qint64 bytes = qint64(size * count);
    // Counted before the sink sees it: with a limit of 10 and pieces of 6 bytes, the second makes
    // 12, so the sink holds 6 when curl stops. Exactly 10 bytes would pass. Returning less than
    // was offered makes curl fail with a write error, which is why tooLarge records the cause.
    transfer.received += bytes;
    if (transfer.received > transfer.maxBytes) {
        transfer.tooLarge = true;
        return 0;
    }
    return transfer.sink(data, bytes) ? size * count : 0;
}

int onProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto& transfer = *static_cast<Transfer*>(context);
    return transfer.cancel && transfer.cancel->load() ? 1 : 0;
}

long settingOr(const QString& key, long fallback)
{
    const auto value = UserDefaults::standard().integer(key);
    // A stored value of 0 or less counts as unset, so a timeout of 0 can only come from the
    // caller's Options.
    return value && *value > 0 ? long(*value) : fallback;
}

UrlLoader::Result perform(const UrlLoader::Request& request, const UrlLoader::Options& given,
                          const std::function<bool(const char*, qint64)>& sink)
{
    static std::once_flag curlReady;
    // curl's global setup has to be done before a handle is made, and once only, even when several
    // threads send at the same time.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    // An option that is set wins even when empty: an empty bundle skips the stored setting and
    // leaves curl's own default in use.
    const QString caBundle = given.caBundle ? *given.caBundle : UserDefaults::standard().stringOr(UrlLoader::caBundleKey, {});
    const long connectTimeout = given.connectTimeout ? *given.connectTimeout : settingOr(UrlLoader::connectTimeoutKey, kDefaultConnectTimeout);
    const long timeout = given.timeout ? *given.timeout : settingOr(UrlLoader::timeoutKey, kDefaultTimeout);
    const long stallTimeout = given.stallTimeout ? *given.stallTimeout : settingOr(UrlLoader::stallTimeoutKey, kDefaultStallTimeout);

    UrlLoader::Result result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("The network library could not be started.");
        return result;
    }
    Transfer transfer{sink, given.cancel, given.maxBytes, 0, false, {}};
    char message[CURL_ERROR_SIZE] = {};
    const QByteArray address = request.url.toUtf8();
    const QByteArray bundle = QFile::encodeName(caBundle);
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    const bool post = request.method == "POST";
    if (post || !request.body.isEmpty()) {
        // curl keeps a pointer to the body and does not copy it, so the request must live until
        // the transfer ends. The explicit size lets a body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    }
    if (!post && request.method != "GET")
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.constData());
    else if (!post)
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    // "Name;" is how the library sends a header with an empty value ("Name:" would drop it);
    // an empty "Expect:" keeps a large body from waiting for a 100 Continue no peer asked for.
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (value.isEmpty() ? name + ";" : name + ": " + value).constData());
    if (post || !request.body.isEmpty())
        headers = curl_slist_append(headers, "Expect:");
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, bundle.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectTimeout);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeout);
    // A peer that stops sending ends the transfer, so a worker never waits on it for ever.
    if (stallTimeout > 0) {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stallTimeout);
    }
    // Keeps curl from using signals for its timeouts, which does not go well with threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // This refuses an answer by its announced length before the body arrives; onData catches those
    // that announce none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(given.maxBytes));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tallisk");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // curl calls the progress function only when NOPROGRESS is off, so cancelling depends on this
    // line.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode code = curl_easy_perform(curl);
    // The status has to be read before the handle goes, and the header list must stay until the
    // handle no longer uses it.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    result.replyHeaders = std::move(transfer.replyHeaders);
    result.transportCode = int(code);

    // An HTTP error is no failure to curl: a 404 arrives here as CURLE_OK, and the status decides.
    if (code == CURLE_OK) {
        result.ok = result.status >= 200 && result.status < 300;
        if (!result.ok)
            result.error = QStringLiteral("The server answered with HTTP status %1.").arg(result.status);
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.cancelled = true;
        result.error = QStringLiteral("The transfer was cancelled.");
    } else if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = QStringLiteral("The answer is larger than %1 bytes.").arg(given.maxBytes);
    } else {
        result.error = QString::fromUtf8(message[0] ? message : curl_easy_strerror(code));
    }
    return result;
}

} // namespace

UrlLoader::Options UrlLoader::Options::fromDefaults()
{
    Options options;
    // All four options are filled in, so a transfer that gets them no longer reads the user
    // defaults.
    options.caBundle = UserDefaults::standard().stringOr(caBundleKey, {});
    options.connectTimeout = settingOr(connectTimeoutKey, kDefaultConnectTimeout);
    options.timeout = settingOr(timeoutKey, kDefaultTimeout);
    options.stallTimeout = settingOr(stallTimeoutKey, kDefaultStallTimeout);
    return options;
}

UrlLoader::Result UrlLoader::get(const QString& url, const Options& options)
{
    Request request;
    request.url = url;
    return send(request, options);
}

UrlLoader::Result UrlLoader::send(const Request& request, const Options& options)
{
    QByteArray body;
    Result result = perform(request, options, [&body](const char* data, qint64 size) {
        body.append(data, size);
        return true;
    });
    // The body is handed over on failure too, so it can be an error page or just the part that
    // arrived.
    result.body = std::move(body);
    return result;
}

UrlLoader::Result UrlLoader::getToFile(const QString& url, const QString& path, const Options& options)
{
    // QSaveFile writes to a scratch file and puts it at the path only on commit, so a failed
    // transfer or an error status leaves an older file there as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Result result;
        result.error = file.errorString();
        return result;
    }
    Request request;
    request.url = url;
    Result result = perform(request, options, [&file](const char* data, qint64 size) { return file.write(data, size) == size; });
    if (result.ok && (!file.flush() || !file.commit())) {
        result.ok = false;
        result.error = file.errorString();
    }
    if (!result.ok)
        file.cancelWriting();
    return result;
}

QString UrlLoader::encodePathSegment(const QString& segment)
{
    // A "/" is encoded too ("a/b c" becomes "a%2Fb%20c"), so this takes one segment and not a
    // whole path.
    return QString::fromLatin1(QUrl::toPercentEncoding(segment));
}

} // namespace platform
