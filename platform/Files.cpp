#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform {

namespace {
bool failWith(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}
} // namespace

bool isSafeFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == '/' || c == '\\' || c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            return false;
    }
    return true;
}

std::optional<QString> findFileIgnoringCase(const QString& folder, const QString& name)
{
    if (!isSafeFileName(name))
        return std::nullopt;
    const QDir dir(folder);
    // Joined by hand: QDir::filePath answers a name that begins with ":" as it stands (a Qt resource).
    const QString exact = dir.path() + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact))
        return exact;
    // Sorted by name, so that of two entries differing only in case the same one always wins.
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.path() + QLatin1Char('/') + entry;
    }
    return std::nullopt;
}

namespace {

// The scratch copy beside a file carries a marker no user types after a name, so that the start's
// clean-up of killed writes (StoreFiles) can tell it from a user's own copy such as
// "Companies.plist.backup".
constexpr char kScratchMarker[] = ".writing-";

QByteArray scratchName(const QByteArray& path)
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = path + kScratchMarker;
    for (int i = 0; i < 6; ++i)
        name += kChars[QRandomGenerator::global()->bounded(int(sizeof kChars - 1))];
    return name;
}

// Created with `mode` less the umask, under a name no other file has.
int createScratch(const QByteArray& path, mode_t mode, QByteArray* scratch)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = scratchName(path);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) {
            *scratch = name;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Gives a whole unnamed file its scratch name beside `path`.
bool linkUnnamed(int fd, const QByteArray& path, QByteArray* scratch)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = scratchName(path);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            *scratch = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// The file a shared write replaces: a link is written through, as users link a store elsewhere.
QString linkTarget(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// The scratch copy is renamed over the old file once whole and on disk. An owner-only copy is
// 0600 from its creation on; a shared one takes the mode of the file it replaces.
bool writeWhole(const QString& target, const QByteArray& data, QString* error, FileAccess access)
{
    const QString path = access == FileAccess::Shared ? linkTarget(target) : target;
    const QByteArray native = QFile::encodeName(path);
    struct stat existing {};
    const bool replaces = ::stat(native.constData(), &existing) == 0;
    // A file the user made read-only is not replaced behind their back.
    if (access == FileAccess::Shared && replaces && S_ISREG(existing.st_mode) && ::access(native.constData(), W_OK) != 0)
        return failWith(error, QStringLiteral("The file \"%1\" is not writable.").arg(path));
    // A shared write starts in an unnamed file of the folder where the file system offers one,
    // so that a write killed half way leaves nothing in a folder no start cleans (forms, fonts).
    QByteArray temporary;
    int fd = -1;
    if (access == FileAccess::Shared)
        fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    const bool unnamed = fd >= 0;
    if (!unnamed)
        fd = createScratch(native, access == FileAccess::OwnerOnly ? 0600 : 0666, &temporary);
    if (fd < 0)
        return failWith(error, QString::fromLocal8Bit(std::strerror(errno)));
    // Held until the copy has its name, so that the start of another run never takes a write
    // still going on for a killed one's leftover (StoreFiles).
    ::flock(fd, LOCK_EX | LOCK_NB);
    const auto fail = [&](bool stillOpen) {
        const int code = errno;
        if (stillOpen)
            ::close(fd);
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
        return failWith(error, QString::fromLocal8Bit(std::strerror(code)));
    };
    if (access == FileAccess::Shared && replaces && S_ISREG(existing.st_mode) && ::fchmod(fd, existing.st_mode & 07777) != 0)
        return fail(true);
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return fail(true);
        }
        done += n;
    }
    if (::fsync(fd) != 0 || (unnamed && !linkUnnamed(fd, native, &temporary)))
        return fail(true);
    if (::rename(temporary.constData(), native.constData()) != 0)
        return fail(true);
    // The data are on disk already (fsync); the close ends the lock.
    ::close(fd);
    return true;
}

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error, FileAccess access)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir())
        return failWith(error, QStringLiteral("The folder \"%1\" does not exist.").arg(folder));
    return writeWhole(path, data, error, access);
}

std::optional<QByteArray> readWholeFile(const QString& path, QString* error)
{
    if (QFileInfo(path).isDir()) {
        failWith(error, QStringLiteral("\"%1\" is a folder.").arg(path));
        return std::nullopt;
    }
    QFile file(path);
    QByteArray data;
    if (file.open(QIODevice::ReadOnly))
        data = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        failWith(error, file.errorString());
        return std::nullopt;
    }
    return data;
}

std::optional<FileStamp> fileStamp(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return FileStamp{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size), ns(info.st_mtim), ns(info.st_ctim)};
}

bool isOnSharedFileSystem(const QString& path)
{
    struct statfs info {};
    if (::statfs(QFile::encodeName(path).constData(), &info) != 0)
        return true;
    // The magic numbers of the kernel's network and cluster file systems, and of FUSE.
    constexpr unsigned long kShared[] = {
        0x6969,       // NFS
        0x517B,       // SMB
        0xFF534D42,   // CIFS
        0xFE534D42,   // SMB2
        0x73757245,   // Coda
        0x5346414F,   // AFS
        0x6B414653,   // kAFS
        0x00C36400,   // Ceph
        0x01021997,   // 9P
        0x01161970,   // GFS2
        0x7461636F,   // OCFS2
        0x0BD00BD0,   // Lustre
        0x65735546,   // FUSE (sshfs and the like)
    };
    const auto type = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFUL;
    return std::find(std::begin(kShared), std::end(kShared), type) != std::end(kShared);
}

} // namespace platform
