#pragma once
// multipart/form-data bodies, built in one allocation.
#include <QByteArray>
#include <QList>

namespace webview {

struct MultipartPart {
    QByteArray disposition;   // the Content-Disposition value: form-data; name="..."; filename="..."
    QByteArray contentType;   // no Content-Type line when empty
    QByteArray data;
};

// `preamble`, then each part opened by "--boundary", then the closing "--boundary--" line.
QByteArray multipartBody(const QByteArray& boundary, const QList<MultipartPart>& parts,
                         const QByteArray& preamble = {});
QByteArray multipartContentType(const QByteArray& boundary);

} // namespace webview
