#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// mkstemp creates the temporary file 0600; it is renamed over the old one once whole and on disk.
bool writeOwnerOnly(const QString& path, const QByteArray& data, QString* error)
{
    QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return failWith(error, QString::fromLocal8Bit(std::strerror(errno)));
    const auto fail = [&](bool stillOpen) {
        const int code = errno;
        if (stillOpen)
            ::close(fd);
        ::unlink(temporary.constData());
        return failWith(error, QString::fromLocal8Bit(std::strerror(code)));
    };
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
    if (::fsync(fd) != 0)
        return fail(true);
    if (::close(fd) != 0 || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        return fail(false);
    return true;
}

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error, FileAccess access)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir())
        return failWith(error, QStringLiteral("The folder \"%1\" does not exist.").arg(folder));
    if (access == FileAccess::OwnerOnly)
        return writeOwnerOnly(path, data, error);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failWith(error, file.errorString());
    // Qt 6.4 keeps small writes in its buffer and ignores a failing write inside commit(), so the
    // buffer is flushed here, where a failure can still cancel the replacement.
    if (file.write(data) != data.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failWith(error, reason);
    }
    if (!file.commit())
        return failWith(error, file.errorString());
    return true;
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

} // namespace platform
