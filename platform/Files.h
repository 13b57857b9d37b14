#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

// A name taken from data (form file, zip entry, configuration) is one plain file name:
// not empty, not "." or "..", no "/" or "\\", no NUL and no control characters.
bool isSafeFileName(const QString& name);
// The path of `name` inside `folder`, matched without regard to letter case (exact match first).
// Nothing when the name is unsafe or no entry matches.
std::optional<QString> findFileIgnoringCase(const QString& folder, const QString& name);
// Who may read a file written whole: Shared keeps the mode of the file it replaces (a new file
// gets the usual one); OwnerOnly makes it 0600 from its creation on, so no other user ever opens
// it, not even the unfinished copy a killed write leaves behind.
enum class FileAccess { Shared, OwnerOnly };
// Writes the whole file or nothing, through a scratch copy "<path>.writing-XXXXXX" beside it that
// replaces the file once whole and on disk. On failure `error` gets the reason.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr,
                         FileAccess access = FileAccess::Shared);
std::optional<QByteArray> readWholeFile(const QString& path, QString* error = nullptr);
// What tells one state of a file from another without reading it: the file itself (device and
// inode), its size and its change times. Equal stamps mean the bytes read before still stand.
struct FileStamp {
    quint64 device = 0, inode = 0;
    qint64 size = 0, modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
// Nothing when the path names no file that can be stat-ed.
std::optional<FileStamp> fileStamp(const QString& path);
// Whether the file lies on a file system shared over a network (NFS, SMB, AFS, FUSE mounts and
// the like), where another machine may change it and a stamp can be read from a cache: what was
// read of it is only good for as long as the file stays open. Unknown counts as shared.
bool isOnSharedFileSystem(const QString& path);

} // namespace platform
