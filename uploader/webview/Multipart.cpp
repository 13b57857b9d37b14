/*
 * Builds a multipart body in memory, adding up its size first so that the appends fit into the one
 * reserved block.
 */
#include "uploader/webview/Multipart.h"

namespace webview {

QByteArray multipartBody(const QByteArray& boundary, const QList<MultipartPart>& parts, const QByteArray& preamble)
{
    static const QByteArray disposition("Content-Disposition: ");
    static const QByteArray type("Content-Type: ");
    // The 6 is the two "--" and the line end of the closing line. In the loop, 4 is the "--" and
    // line end of an opening line, and each 2 a further line end. A change to the appended text
    // needs the same change here.
    qsizetype size = preamble.size() + boundary.size() + 6;
    for (const MultipartPart& part : parts)
        size += boundary.size() + 4 + disposition.size() + part.disposition.size() + 2
                + (part.contentType.isEmpty() ? 0 : type.size() + part.contentType.size() + 2) + 2 + part.data.size() + 2;
    QByteArray body;
    body.reserve(size);
    body += preamble;
    for (const MultipartPart& part : parts) {
        body += "--" + boundary + "\r\n";
        body += disposition + part.disposition + "\r\n";
        if (!part.contentType.isEmpty())
            body += type + part.contentType + "\r\n";
        body += "\r\n";
        body += part.data;
        body += "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

QByteArray multipartContentType(const QByteArray& boundary)
{
    return "multipart/form-data; boundary=" + boundary;
}

} // namespace webview
