#pragma once
// What the upload client reads from addresses and from the server's short answers.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace sendwick {

// Last path part, split at "?": at least two pieces, the first exactly the page's name.
bool isHeaderUploadUrl(const QString& url);
bool isPayloadUploadUrl(const QString& url);

struct ClosingAddress {
    QString identifier;   // the filing identifier, empty when none came
    double amount = 0;
    bool completed = false;
};
// The closing address: a last path part beginning "closeme"; nothing for any other address.
std::optional<ClosingAddress> closingAddress(const QString& url);
// "KFID = <id>, Invoice = <amount, two decimals>", in every locale.
QString closingStatus(const ClosingAddress& closing);

// Argument 1 names the server when it begins with "http"; otherwise the default base address.
QString baseAddressFromArgument(const std::optional<QString>& argument, const QString& defaultBase);
// The logging switch file's content: exactly "1" is on.
bool loggingSwitchIsOn(const std::optional<QByteArray>& content);

// The EIN check's answer: enrolled when its leading integer is not 0.
bool einIsEnrolled(const QString& reply);
struct SessionReply {
    std::optional<QString> sessionKey;
    std::optional<QString> baseUploadUrl;
};
// "KEY|URL": exactly two parts, each stored only when not empty.
SessionReply parseSessionReply(const QString& reply);
// The "isTest" header: "1" only for the configuration value "true".
QString isTestHeader(const std::optional<QString>& isTest);

inline constexpr qint64 kChunkSize = 102400;
struct Chunk {
    qint64 offset;
    qint64 size;
};
std::vector<Chunk> chunkPlan(qint64 length);
// The count the server expects: length / 102,400 + 1 (one more than sent for exact multiples).
qint32 chunkCount(qint64 length);

// Log forms that keep the session key out of the log.
QString redactedKey(const QString& key);
QString redactedUrl(const QString& url);

} // namespace sendwick
