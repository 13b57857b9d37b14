#pragma once
// Zip archives through libzip: reading traditional (PKWARE) and WinZip AES encryption, writing
// plain or encrypted archives. Archives come from outside (servers, other people's portable
// files), so no entry is ever written outside the folder it is unpacked into.
#include <QByteArray>
#include <QString>
#include <functional>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform {

enum class ZipEncryption { Aes256, TraditionalPkware };

struct ZipItem {
    QString name;       // entry name as stored, "/" between folders
    QByteArray data;
};

// The entry names of an archive, in archive order.
std::optional<QStringList> zipEntryNames(const QString& archive, QString* error = nullptr);

// An entry is unpacked only when its name stays inside the folder: relative, no ".." part, no
// "\\", no control characters. Entries ending in "/" are folders.
bool isSafeZipEntryName(const QString& name);

// What an unpacked archive may hold. The caps keep a small archive from filling the disk.
struct UnzipLimits {
    qsizetype maxEntries = 10000;
    qint64 maxTotalBytes = qint64(1) << 30;   // unpacked, all entries together
    bool singleFileNamesOnly = false;          // flat archives: each entry one regular file
};

// Unpacks every entry into `folder` (made when missing), overwriting files of the same names.
// With an unsafe entry name, or an archive beyond the limits, nothing is written; an entry that
// fails (wrong password, damaged data, more bytes than the cap) is not written, and the entries
// before it stay. An empty password opens plain entries only.
bool unzipArchive(const QString& archive, const QString& folder, const QString& password = {},
                  QString* error = nullptr, const UnzipLimits& limits = {});

// The bytes of one entry, found by name without regard to letter case. Nothing when it is
// missing, larger than `maxBytes`, or cannot be decrypted with `password` (or fails its check).
std::optional<QByteArray> readZipEntry(const QString& archive, const QString& entryName,
                                       const QString& password = {}, QString* error = nullptr,
                                       qint64 maxBytes = qint64(256) << 20);

// Writes an archive of the items. `archive` is replaced only when the whole new archive is
// written; after a failure the previous file is as it was.
// With a password every file entry is encrypted.
bool writeZip(const QString& archive, const std::vector<ZipItem>& items, const QString& password = {},
              ZipEncryption encryption = ZipEncryption::Aes256, QString* error = nullptr);

// Archives the files below `folder` under names relative to it (the folder itself is not an
// entry), in name order. Replaces `archive` only when the whole new archive is written.
// `progress`, when given, hears the share written (0 to 1) as the archive is written.
bool zipFolder(const QString& folder, const QString& archive, const QString& password = {},
               ZipEncryption encryption = ZipEncryption::Aes256, QString* error = nullptr,
               const std::function<void(double done)>& progress = {});

} // namespace platform
