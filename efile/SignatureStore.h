#pragma once
// The stored signatures of 94x returns: "TalliskSignatures.plist" in the program's support
// folder, an array of entries in the order they were made. An entry keeps the signer's name
// and title, the drawn signature as base64 PNG (CR LF after every 64 characters) and a salted
// slow hash of its four-character PIN, never the PIN itself. No widgets here.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>

struct StoredSignature {
    QString name;
    QString title;
    QString pinSalt;     // base64 of random bytes, one salt per entry
    QString pinHash;     // base64 of PBKDF2-HMAC-SHA256 over the PIN's UTF-8 bytes
    QString signature;   // base64 PNG, line-broken; may be empty in a damaged file
    bool operator==(const StoredSignature&) const = default;
};

namespace SignatureStore {

// A PIN is any four characters.
inline constexpr qsizetype kPinLength = 4;

QString pathToSignatures();
// The entries of the file; an empty list when it is missing. A file that does not read as a list
// of signatures is kept aside (or, when it cannot be read at all, left in place), logged and told
// by one alert; the list is then empty.
QList<StoredSignature> loadSignatures(const QString& path);
// Writes the whole list (owner-only, replaced whole) after making the folder; an empty list is
// never written, nor one over a file that does not read as signatures. False with the reason
// otherwise.
bool saveSignatures(const QString& path, const QList<StoredSignature>& signatures, QString* error);

// Sets a new salt and the hash of the PIN.
void setPin(StoredSignature& entry, const QString& pin);
// Whether the PIN is the entry's, compared in constant time.
bool pinMatches(const StoredSignature& entry, const QString& pin);

// The PNG of the image in base64 with CR LF after every 64 characters.
QString encodeSignature(const QImage& image);
// The PNG bytes of a stored signature; nothing when they are not a readable image.
std::optional<QByteArray> decodeSignature(const QString& text);

} // namespace SignatureStore
