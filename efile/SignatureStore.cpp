/*
 * Keeps the list of stored signatures in a property list file, each entry with a name, a title, a
 * salted hash of its PIN and the signature image as base64 text. Loading and saving share one
 * parser, so content that loading rejects is also content that saving refuses to replace. The PIN
 * and image functions work in memory only: setPin and encodeSignature make the texts, pinMatches
 * and decodeSignature read them back, and a change reaches the disk through saveSignatures.
 */
#include "efile/SignatureStore.h"

#include "base/DirectoryLocations.h"
#include "platform/Files.h"
#include "platform/Plist.h"
#include "platform/StoreFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QVariant>

namespace SignatureStore {

namespace {

// Slow enough that a stolen file does not give its PINs away in moments.
constexpr int kIterations = 120000;
// Iterations and hash length are not stored with an entry, so changing either makes the PINs
// already stored stop matching.
constexpr int kHashBytes = 32;
constexpr int kSaltBytes = 16;

QByteArray pinHash(const QString& pin, const QByteArray& salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, pin.toUtf8(), salt, kIterations, kHashBytes);
}

// For equal sizes, goes through all bytes even after a difference, so that the time taken does not
// show how much of a guess was right.
bool equalInConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

QString pathToSignatures()
{
    return DirectoryLocations::applicationSupportDirectory().value_or(QString()) + QStringLiteral("/TalliskSignatures.plist");
}

namespace {

// The entries of a signatures file; nothing, with the reason, when it is not a list of entries
// (the next write would lose anything else).
std::optional<QList<StoredSignature>> signaturesFromXml(const QByteArray& xml, QString* reason)
{
    const auto dictionaries = platform::plistDictionaries(xml, QStringLiteral("signatures"), QStringLiteral("a signature"), reason);
    if (!dictionaries)
        return std::nullopt;
    QList<StoredSignature> signatures;
    for (const QVariantMap& dict : *dictionaries) {
        // A key that has no text gives an empty string, so an incomplete entry is kept; without
        // its salt or hash, pinMatches refuses it.
        const auto text = [&dict](const char* key) { return platform::plistText(dict.value(QLatin1String(key))).value_or(QString()); };
        signatures.append({text("name"), text("title"), text("pinSalt"), text("pinHash"), text("signature")});
    }
    return signatures;
}

const platform::StoreDescription kStore{
    QStringLiteral("Stored signatures not read!"),
    QStringLiteral("The stored signatures"),
    QStringLiteral("the list of stored signatures"),
    QStringLiteral("the list of signatures starts empty"),
    QStringLiteral("no signature can be stored until it can be read"),
    {},
};

} // namespace

QList<StoredSignature> loadSignatures(const QString& path)
{
    QList<StoredSignature> signatures;
    platform::readStoreFile(path, kStore, [&signatures](const QByteArray& bytes, QString* reason) {
        auto read = signaturesFromXml(bytes, reason);
        // Filled only after a successful parse, so a failed one returns an empty list.
        if (read)
            signatures = std::move(*read);
        return read.has_value();
    });
    return signatures;
}

bool saveSignatures(const QString& path, const QList<StoredSignature>& signatures, QString* error)
{
    if (signatures.isEmpty())
        return true;
    QVariantList root;
    for (const StoredSignature& entry : signatures)
        root.append(QVariantMap{{QStringLiteral("name"), entry.name},
                                {QStringLiteral("title"), entry.title},
                                {QStringLiteral("pinSalt"), entry.pinSalt},
                                {QStringLiteral("pinHash"), entry.pinHash},
                                {QStringLiteral("signature"), entry.signature}});
    // A file in its place that does not read as signatures is the user's until it is set aside.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        // exists() follows links and is false for a dangling one, hence the isSymLink() test; such
        // a link then fails to read and is not replaced.
        QString reason;
        const std::optional<QByteArray> bytes = platform::readWholeFile(path, &reason);
        if (!bytes || !signaturesFromXml(*bytes, &reason)) {
            *error = QStringLiteral("The stored signatures \u201C%1\u201D could not be read (%2); they are not written over.")
                         .arg(path, reason);
            return false;
        }
    }
    if (!QDir().mkpath(QFileInfo(path).path())) {
        *error = QStringLiteral("The folder of \u201C%1\u201D could not be created.").arg(path);
        return false;
    }
    // Owner-only from its creation on: the file holds the signatures themselves.
    return platform::writeFileAtomically(path, platform::plistToXml(root), error, platform::FileAccess::OwnerOnly);
}

void setPin(StoredSignature& entry, const QString& pin)
{
    // A fresh random salt on each call gives two entries with the same PIN different hashes.
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    entry.pinSalt = QString::fromLatin1(salt.toBase64());
    entry.pinHash = QString::fromLatin1(pinHash(pin, salt).toBase64());
}

bool pinMatches(const StoredSignature& entry, const QString& pin)
{
    const QByteArray salt = QByteArray::fromBase64(entry.pinSalt.toLatin1());
    const QByteArray stored = QByteArray::fromBase64(entry.pinHash.toLatin1());
    // An entry without a PIN ends here, so that no PIN matches it, not even an empty one. The size
    // test also catches damaged base64, which fromBase64 skips over rather than reports.
    if (salt.isEmpty() || stored.size() != kHashBytes)
        return false;
    return equalInConstantTime(pinHash(pin, salt), stored);
}

// Makes lines of 64 characters joined by CR LF, with none after the last: 114 PNG bytes become 152
// characters, in lines of 64, 64 and 24. A null image gives empty text.
QString encodeSignature(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QByteArray base64 = png.toBase64();
    QString text;
    for (qsizetype i = 0; i < base64.size(); i += 64) {
        if (i > 0)
            text += QStringLiteral("\r\n");
        text += QString::fromLatin1(base64.mid(i, 64));
    }
    return text;
}

std::optional<QByteArray> decodeSignature(const QString& text)
{
    // The line breaks of encodeSignature must go first, because strict decoding fails on them.
    auto decoded = QByteArray::fromBase64Encoding(QString(text).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    QImage image;
    if (!decoded || decoded.decoded.isEmpty() || !image.loadFromData(decoded.decoded, "PNG"))
        return std::nullopt;
    // The image was loaded only as a test; the caller gets the stored PNG bytes unchanged.
    return decoded.decoded;
}

} // namespace SignatureStore
