// The exchanges with the e-file server, each on a detached worker thread of its own. Workers
// publish a text before the flag that announces it; alerts and the end go to the main thread.
#include "uploader/EfileNavigatorController.h"

#include "platform/Files.h"
#include "uploader/PageRules.h"
#include "uploader/SendwickLog.h"
#include "uploader/webview/Multipart.h"

#include <QUrl>

#include <exception>
#include <thread>

using platform::UrlLoader;
using sendwick::OperationLog;
using sendwick::log;

namespace {

// The same text must stand in the body and in the Content-Type header; if the two differed, the
// server could not find the part.
const QByteArray kBoundary = "0xKhTmLbOuNdArY";

// Wraps the bytes as the only part of a multipart body, with two empty lines ahead of the first
// boundary. The header file and each payload chunk go out in this form.
QByteArray framed(const QByteArray& data)
{
    return webview::multipartBody(kBoundary, {{"form-data; filename=\"@\"", "application/octet-stream", data}}, "\r\n\r\n");
}

QString replyHeadersText(const UrlLoader::Headers& headers)
{
    QStringList lines;
    for (const auto& [name, value] : headers)
        lines << QString::fromUtf8(name + ": " + value);
    return lines.join(QStringLiteral("; "));
}

// The log form of a transport failure: "domain code description request".
QString failureLine(const char* operation, const UrlLoader::Result& result, const QString& url)
{
    // Error and address go in through one arg call, which fills both places in a single pass; in a
    // chain, a "%4" inside the error text would be replaced by the address.
    return QStringLiteral("+++ %1 curl %2 %3 %4").arg(QLatin1String(operation)).arg(result.transportCode)
        .arg(result.error, sendwick::redactedUrl(url));
}

// Runs the work and turns an exception into a text for onFailure; one that left a thread's
// function would end the whole program through std::terminate. Ordinary failures do not come this
// way: the work reports them itself and returns.
template <typename Work>
void runGuarded(Work work, const std::function<void(const QString&)>& onFailure)
{
    try {
        work();
    } catch (const std::exception& error) {
        onFailure(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        onFailure(QStringLiteral("An unexpected failure ended the exchange."));
    }
}

} // namespace

// Common start of the requests here; the callers add headers and body. With redirects off, a
// redirect counts as the answer itself: a chunk answered with 302 fails the test for status 200,
// and the session headers are not carried on to another address.
UrlLoader::Request EfileNavigatorController::request(const QString& url, const QByteArray& method) const
{
    UrlLoader::Request request;
    request.url = url;
    request.method = method;
    request.followRedirects = false;
    return request;
}

QString EfileNavigatorController::calculateCRCForData(const QByteArray&) const
{
    const OperationLog trace(Q_FUNC_INFO);
    return QStringLiteral("macnocrc");
}

// The detached worker holds a bare pointer to the controller and is never joined, so the
// controller must outlive it; main therefore does not delete the controller and leaves through
// _exit. The trace here ends once the thread is launched; the worker writes its own pair of lines.
void EfileNavigatorController::startEinEnrollmentCheckThread()
{
    const OperationLog trace(Q_FUNC_INFO);
    std::thread([this] { checkEinEnrollment(*this); }).detach();
}

void EfileNavigatorController::startSessionCreationThread()
{
    const OperationLog trace(Q_FUNC_INFO);
    std::thread([this] { doCreateSession(*this); }).detach();
}

// Needs a finished session: the worker reads the upload address and session key that
// doCreateSession stored.
void EfileNavigatorController::startUploadThread()
{
    const OperationLog trace(Q_FUNC_INFO);
    std::thread([this] { doUpload(*this); }).detach();
}

// Lowers the flag first, so that it speaks only for this request. When the transport fails, the
// flag stays down, m_isEinEnrolled is left untouched and the run ends through endWithFailure.
void EfileNavigatorController::checkEinEnrollment(EfileNavigatorController& c)
{
    const OperationLog trace(Q_FUNC_INFO);
    c.m_isEinEnrollmentChecked = false;
    // The path is appended without a slash, so mUrl must end in "/". For the upload address it is
    // the other way round: its paths bring their own.
    UrlLoader::Request ask = c.request(c.mUrl() + QStringLiteral("public/api/iseinenrolled.aspx"), "GET");
    if (const auto ein = text(c.m_ein))
        ask.headers.append({"ein", ein->toUtf8()});
    const UrlLoader::Result result = UrlLoader::send(ask, c.m_urlOptions);
    // A check that could not be asked is a failure, not an answer of "not enrolled".
    if (result.transportCode != 0) {
        log(failureLine(Q_FUNC_INFO, result, ask.url));
        const QString text = QStringLiteral("EIN enrollment check error: %1").arg(result.error);
        c.endWithFailure(QStringLiteral("Request error"), text, QStringLiteral("ERROR - ") + text);
        return;
    }
    const QString reply = QString::fromUtf8(result.body);
    log(QStringLiteral("%1 Connection did receive data: %2").arg(QLatin1String(Q_FUNC_INFO), reply));
    // Stored before the flag is raised; the other way round, a reader could take the result of an
    // earlier check for the new one.
    c.m_isEinEnrolled = sendwick::einIsEnrolled(reply);
    c.m_isEinEnrollmentChecked = true;
}

// An exception is kept as the internal error text, whereas a transport failure is reported at once
// through endWithFailure. In both cases m_isSessionCreated is not set.
void EfileNavigatorController::doCreateSession(EfileNavigatorController& c)
{
    const OperationLog trace(Q_FUNC_INFO);
    runGuarded([&] {
        UrlLoader::Request ask = c.request(c.mUrl() + QStringLiteral("public/api/getuploadauthorization.aspx"), "GET");
        log(QStringLiteral("%1 URL: %2").arg(QLatin1String(Q_FUNC_INFO), ask.url));
        if (const auto ein = text(c.m_ein))
            ask.headers.append({"ein", ein->toUtf8()});
        if (const auto vendor = text(c.m_vendor))
            ask.headers.append({"vendor", vendor->toUtf8()});
        ask.headers.append({"isTest", sendwick::isTestHeader(text(c.m_isTest)).toUtf8()});
        if (const auto customer = text(c.m_customerNumber))
            ask.headers.append({"customerNumber", customer->toUtf8()});
        const UrlLoader::Result result = UrlLoader::send(ask, c.m_urlOptions);
        if (result.transportCode != 0) {
            log(failureLine(Q_FUNC_INFO, result, ask.url));
            c.endWithFailure(QStringLiteral("Request error"), QStringLiteral("Session key error"),
                             QStringLiteral("ERROR - Session key error"));
            return;
        }
        // The reply carries the full key, so it is not logged as in the other exchanges; only the
        // shortened key is.
        const sendwick::SessionReply session = sendwick::parseSessionReply(QString::fromUtf8(result.body));
        if (session.sessionKey) {
            c.setMSessionKey(*session.sessionKey);
            log(QStringLiteral("session key: %1").arg(sendwick::redactedKey(*session.sessionKey)));
        }
        if (session.baseUploadUrl) {
            c.setMBaseUploadUrl(*session.baseUploadUrl);
            log(QStringLiteral("base uplaod url: %1").arg(*session.baseUploadUrl));
        }
        // Tells that a reply came, not that it held both values: a reply without an address leaves
        // the stored one as it was, and doHeaderUpload tests for a missing address itself.
        c.m_isSessionCreated = true;
    }, [&c](const QString& failure) { c.setMSessionCreationInternalError(failure); });
}

void EfileNavigatorController::doUpload(EfileNavigatorController& c)
{
    const OperationLog trace(Q_FUNC_INFO);
    // Stays false when doHeaderUpload returns false or throws, so no payload follows a header that
    // was not accepted.
    bool headerDone = false;
    runGuarded([&] { headerDone = c.doHeaderUpload(); },
               [&c](const QString& failure) { c.setMHeaderUploadInternalError(failure); });
    if (!headerDone)
        return;
    runGuarded([&] { c.doPayloadUpload(); },
               [&c](const QString& failure) { c.setMPayloadUploadInternalError(failure); });
}

// Returns true only after the server answered the header file with "OK". An unusable address is
// kept as the internal error text; an unreadable file or a refused header goes through
// exitUploadWithMessage. Nothing is sent before the address and the file have passed.
bool EfileNavigatorController::doHeaderUpload()
{
    const OperationLog trace(Q_FUNC_INFO);
    const std::optional<QString> base = baseUploadUrl();
    if (!base) {
        setMHeaderUploadInternalError(QStringLiteral("No upload address came with the session."));
        return false;
    }
    // The tax data goes only where TLS protects it.
    if (QUrl(*base).scheme() != QLatin1String("https")) {
        setMHeaderUploadInternalError(QStringLiteral("The upload address the server named is not an https address."));
        return false;
    }
    UrlLoader::Request upload = request(*base + QStringLiteral("/uploadheaderfile.ashx"), "POST");
    log(QStringLiteral("+++ %1 starting header upload to: %2").arg(QLatin1String(Q_FUNC_INFO), upload.url));
    QString error;
    const std::optional<QByteArray> data = platform::readWholeFile(mHeaderFile(), &error);
    if (!data) {
        log(QStringLiteral("+++ %1 file %2").arg(QLatin1String(Q_FUNC_INFO), error));
        exitUploadWithMessage(QStringLiteral("File upload header error: %1").arg(error));
        return false;
    }
    upload.body = framed(*data);
    if (const auto ein = text(m_ein))
        upload.headers.append({"ein", ein->toUtf8()});
    upload.headers.append({"sessionkey", mSessionKey().toUtf8()});
    upload.headers.append({"Content-Type", webview::multipartContentType(kBoundary)});
    upload.headers.append({"ClientKey", m_clientKey.toUtf8()});
    const UrlLoader::Result result = UrlLoader::send(upload, m_urlOptions);
    const QString reply = QString::fromUtf8(result.body);
    log(QStringLiteral("Connection did receive data: %1").arg(reply));
    log(QStringLiteral("Connection did receive response: %1").arg(replyHeadersText(result.replyHeaders)));
    // The whole body must equal "OK"; "ok", or "OK" with a line break after it, counts as refused.
    if (reply != QLatin1String("OK")) {
        exitUploadWithMessage(result.transportCode != 0
                                  ? QStringLiteral("File upload header error: %1").arg(result.error)
                                  : QStringLiteral("File upload header error: the server did not accept the header file"));
        return false;
    }
    m_isHeaderUploaded = true;
    return true;
}

// Sends the payload in chunks, then asks the server to finalize them. It does not examine the
// address again but relies on doHeaderUpload, which doUpload runs first, having refused a missing
// or non-https one. The early returns leave m_isPayloadUploaded untouched.
void EfileNavigatorController::doPayloadUpload()
{
    const OperationLog trace(Q_FUNC_INFO);
    const QString base = baseUploadUrl().value_or(QString());
    UrlLoader::Request chunkRequest = request(base + QStringLiteral("/uploadpayloadfilechunk.ashx"), "POST");
    log(QStringLiteral("+++ %1 starting payload upload to: %2").arg(QLatin1String(Q_FUNC_INFO), chunkRequest.url));
    UrlLoader::Headers common;
    if (const auto ein = text(m_ein))
        common.append({"ein", ein->toUtf8()});
    common.append({"sessionkey", mSessionKey().toUtf8()});
    common.append({"ClientKey", m_clientKey.toUtf8()});

    QString error;
    // Read once and as a whole, so the chunks, the count and the announced file size describe the
    // same bytes even if the file changes meanwhile.
    const std::optional<QByteArray> payload = platform::readWholeFile(mPayloadFile(), &error);
    if (!payload) {
        log(QStringLiteral("+++ %1 file %2 %3").arg(QLatin1String(Q_FUNC_INFO), error, mPayloadFile()));
        exitUploadWithMessage(QStringLiteral("File upload payload error: %1").arg(error));
        return;
    }
    const qint64 length = payload->size();
    // For 250,000 bytes the count is 3 and three chunks follow; for 204,800 bytes it is also 3,
    // but two chunks are sent. An empty payload has count 1 and goes straight to the finalize
    // request.
    const qint32 count = sendwick::chunkCount(length);
    setProgress(count, 0.1);
    log(QStringLiteral("%1 Start sending payload file; size: %2; will send number of packages: %3")
            .arg(QLatin1String(Q_FUNC_INFO)).arg(length).arg(count));

    int number = 0;
    for (const sendwick::Chunk& chunk : sendwick::chunkPlan(length)) {
        // The user closed the window or the closing address came: nothing more is sent.
        if (m_cancelled || m_cancel)
            return;
        ++number;
        setProgress(std::nullopt, number);
        const QByteArray data = payload->mid(chunk.offset, chunk.size);
        log(QStringLiteral("%1 Size of current package: %2").arg(QLatin1String(Q_FUNC_INFO)).arg(chunk.size));
        // Starts again from the common headers; appending to the last round's list would send
        // several chunkindex and Crc headers. The index counts from 0, while number counts from 1.
        chunkRequest.headers = common;
        chunkRequest.headers.append({"Content-Type", webview::multipartContentType(kBoundary)});
        chunkRequest.headers.append({"chunkindex", QByteArray::number(number - 1)});
        chunkRequest.headers.append({"Crc", calculateCRCForData(data).toUtf8()});
        chunkRequest.body = framed(data);
        const UrlLoader::Result result = UrlLoader::send(chunkRequest, m_urlOptions);
        const QString reply = QString::fromUtf8(result.body);
        log(QStringLiteral("Connection did receive data: %1").arg(reply));
        // The tests go from the outside in: transport, HTTP status, body. The first failure ends
        // the upload; no chunk is sent a second time.
        if (result.transportCode != 0) {
            log(failureLine(Q_FUNC_INFO, result, chunkRequest.url));
            exitUploadWithMessage(QStringLiteral("Payload chunk upload error: invalid response code: %1").arg(result.transportCode));
            return;
        }
        if (result.status != 200) {
            exitUploadWithMessage(QStringLiteral("Payload chunk upload error: invalid HTTP response status: %1").arg(result.status));
            return;
        }
        if (reply != QLatin1String("OK")) {
            exitUploadWithMessage(QStringLiteral("Payload chunk upload error: non-OK HTTP response"));
            return;
        }
        setProgress(std::nullopt, number);
        log(QStringLiteral("%1 package has been sent; index: %2; dataSize: %3; pos: %4")
                .arg(QLatin1String(Q_FUNC_INFO)).arg(number).arg(chunk.size).arg(chunk.offset + chunk.size));
    }
    // The loop looks at the flags only before a chunk, so a cancel during the last one is caught
    // here, before the server is asked to finalize.
    if (m_cancelled || m_cancel)
        return;
    // Brings the progress to the full count, which the loop does not reach for an exact multiple:
    // 204,800 bytes stop at 2 of 3.
    setProgress(std::nullopt, count);

    UrlLoader::Request finalize = request(base + QStringLiteral("/finalizepayloadupload.ashx"), "GET");
    if (const auto ein = text(m_ein))
        finalize.headers.append({"ein", ein->toUtf8()});
    finalize.headers.append({"sessionkey", mSessionKey().toUtf8()});
    finalize.headers.append({"filesize", QByteArray::number(length)});
    finalize.headers.append({"ClientKey", m_clientKey.toUtf8()});
    finalize.headers.append({"ChunkCount", QByteArray::number(count)});
    const UrlLoader::Result result = UrlLoader::send(finalize, m_urlOptions);
    // A finalize the server did not accept leaves the filing unfinished there.
    if (result.transportCode != 0 || result.status < 200 || result.status >= 300) {
        log(result.transportCode != 0 ? failureLine(Q_FUNC_INFO, result, finalize.url)
                                      : QStringLiteral("+++ %1 finalize answered HTTP status %2").arg(QLatin1String(Q_FUNC_INFO)).arg(result.status));
        endWithFailure(QStringLiteral("Request error"), QStringLiteral("Upload payload error"), QStringLiteral("ERROR - Upload payload error"));
        return;
    }
    m_isPayloadUploaded = true;
}

// Does not stop the caller: the upload steps must return right after it, or they would go on
// sending.
void EfileNavigatorController::exitUploadWithMessage(const QString& message)
{
    const OperationLog trace(Q_FUNC_INFO);
    log(QStringLiteral("+++ %1").arg(message));
    endWithFailure(QStringLiteral("Upload error"), message, QStringLiteral("ERROR - ") + message);
}
