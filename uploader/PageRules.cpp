/*
 * Reads meaning out of addresses and short server replies, and works out how a payload is split.
 * The functions keep no state between calls: each takes a text or a length and returns a value.
 * Input of an unexpected shape gives false, an empty optional or a default instead of an error.
 * The upload worker takes its session values from parseSessionReply and its chunks from chunkPlan,
 * while chunkCount supplies the number it announces.
 */
#include "uploader/PageRules.h"

#include <QRegularExpression>

namespace sendwick {

namespace {

QString lastPathPart(const QString& url) { return url.section(QLatin1Char('/'), -1); }

// The "?" is required: "uploadheader.aspx" alone is one piece and fails, "uploadheader.aspx?"
// gives two and passes.
bool isPage(const QString& url, QLatin1String name)
{
    const QStringList pieces = lastPathPart(url).split(QLatin1Char('?'));
    return pieces.size() >= 2 && pieces[0] == name;
}

// The leading decimal number of a text after blanks; 0 when it does not begin with one.
double leadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?))"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

} // namespace

bool isHeaderUploadUrl(const QString& url) { return isPage(url, QLatin1String("uploadheader.aspx")); }
bool isPayloadUploadUrl(const QString& url) { return isPage(url, QLatin1String("uploadhistory.aspx")); }

// Goes by position among the parts between "&": "closeme?a=1&kfid=77&amt=12.50" gives identifier
// 77, amount 12.5 and completed. Without a kfid in second place the third part is ignored; the
// name in the third is not looked at.
std::optional<ClosingAddress> closingAddress(const QString& url)
{
    const QString last = lastPathPart(url);
    if (!last.startsWith(QLatin1String("closeme")))
        return std::nullopt;
    const QStringList parts = last.split(QLatin1Char('&'));
    ClosingAddress closing;
    bool found = false;
    if (parts.size() > 1) {
        const QStringList pieces = parts[1].split(QLatin1Char('='));
        if (pieces.size() >= 2 && pieces[0].compare(QLatin1String("kfid"), Qt::CaseInsensitive) == 0) {
            closing.identifier = pieces[1];
            found = true;
        }
    }
    if (parts.size() > 2 && found) {
        closing.completed = true;
        const QStringList pieces = parts[2].split(QLatin1Char('='));
        if (pieces.size() >= 2)
            closing.amount = leadingNumber(pieces[1]);
    }
    return closing;
}

QString closingStatus(const ClosingAddress& closing)
{
    return QStringLiteral("KFID = %1, Invoice = %2").arg(closing.identifier, QString::number(closing.amount, 'f', 2));
}

QString baseAddressFromArgument(const std::optional<QString>& argument, const QString& defaultBase)
{
    return argument && argument->startsWith(QLatin1String("http")) ? *argument : defaultBase;
}

bool loggingSwitchIsOn(const std::optional<QByteArray>& content)
{
    return content && QString::fromLatin1(*content) == QLatin1String("1");
}

bool einIsEnrolled(const QString& reply)
{
    static const QRegularExpression integer(QStringLiteral(R"(^\s*([+-]?\d+))"));
    const QRegularExpressionMatch match = integer.match(reply);
    if (!match.hasMatch())
        return false;
    // Any digit other than 0 makes the value non-zero, however long the number.
    return match.captured(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
}

// "K|" stores only the key and "|U" only the address; "K" or "K|U|x" stores nothing.
SessionReply parseSessionReply(const QString& reply)
{
    SessionReply session;
    const QStringList parts = reply.split(QLatin1Char('|'));
    if (parts.size() != 2)
        return session;
    if (!parts[0].isEmpty())
        session.sessionKey = parts[0];
    if (!parts[1].isEmpty())
        session.baseUploadUrl = parts[1];
    return session;
}

QString isTestHeader(const std::optional<QString>& isTest)
{
    return isTest && *isTest == QLatin1String("true") ? QStringLiteral("1") : QStringLiteral("0");
}

// 250,000 bytes give chunks of 102,400, 102,400 and 45,200, the last cut to what remains. Length 0
// gives an empty plan.
std::vector<Chunk> chunkPlan(qint64 length)
{
    std::vector<Chunk> chunks;
    for (qint64 offset = 0; offset < length; offset += kChunkSize)
        chunks.push_back({offset, std::min(kChunkSize, length - offset)});
    return chunks;
}

qint32 chunkCount(qint64 length) { return qint32(length / kChunkSize + 1); }

// A key of up to four characters is hidden whole, as its first four would be all of it.
QString redactedKey(const QString& key)
{
    return key.size() <= 4 ? QStringLiteral("…") : key.left(4) + QStringLiteral("…");
}

QString redactedUrl(const QString& url)
{
    const qsizetype query = url.indexOf(QLatin1Char('?'));
    return query < 0 ? url : url.left(query + 1) + QStringLiteral("…");
}

} // namespace sendwick
