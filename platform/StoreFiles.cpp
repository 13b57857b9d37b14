/*
 * Keeps a store from writing over a file it could not make sense of, and clears away scratch
 * copies of writes that never ended. readStoreFile reads the bytes and hands them to the store's
 * own parser; when either step fails, keepUnreadableStoreFile chooses between moving the file
 * aside and leaving it, and the alert follows. A store must heed the returned state, since Kept
 * means the old file is still at its path. removeUnfinishedWrites stands apart and relies on file
 * locks to spot writers still at work.
 */
#include "platform/StoreFiles.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Presenter.h"
#include "platform/SystemLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

bool setAsideUnreadableFile(const QString& path, const QString& reason, const QString& contents, QString* aside)
{
    const QFileInfo info(path);
    // Only the last suffix is split off, so "a.b.plist" becomes "a.b-unreadable-<time>.plist";
    // another one within the same second gets "-2" before the suffix.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-unreadable-")
                       + now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = stem + suffix;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + QStringLiteral("-%1").arg(n) + suffix;
    // QFile::rename does not replace an existing target, so a name taken since the check above
    // makes this fail instead of costing a file.
    if (!QFile::rename(path, target)) {
        systemLog(QStringLiteral("%1 could not be read (%2) nor moved aside; it is left as it is and will not be "
                                 "overwritten.").arg(info.fileName(), reason));
        return false;
    }
    systemLog(QStringLiteral("%1 could not be read (%2); it was kept as %3 and %4 starts empty.")
                  .arg(info.fileName(), reason, target, contents));
    if (aside)
        *aside = target;
    return true;
}

StoreFileState readStoreFile(const QString& path, const StoreDescription& store,
                             const std::function<bool(const QByteArray& bytes, QString* reason)>& take)
{
    // exists() follows links, so a link whose target is gone needs the second test to avoid being
    // reported as Missing.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return StoreFileState::Missing;
    QString reason;
    const std::optional<QByteArray> bytes = readWholeFile(path, &reason);
    if (bytes && take(*bytes, &reason))
        return StoreFileState::Read;
    const auto [state, text] = keepUnreadableStoreFile(path, store, bytes.has_value(), reason);
    Presenter::shared().alert(store.title, text, {QStringLiteral("OK")});
    return state;
}

std::pair<StoreFileState, QString> keepUnreadableStoreFile(const QString& path, const StoreDescription& store,
                                                           bool readable, QString reason)
{
    // What cannot be read is never written over.
    QString aside;
    StoreFileState state = StoreFileState::SetAside;
    if (!readable) {
        systemLog(QStringLiteral("%1 could not be read (%2); it is left as it is and will not be overwritten.")
                      .arg(QFileInfo(path).fileName(), reason));
        state = StoreFileState::Kept;
    } else if (!setAsideUnreadableFile(path, reason, store.contents, &aside)) {
        state = StoreFileState::Kept;
    }
    const QString kept = state == StoreFileState::Kept
        ? QStringLiteral("It is left as it is, and %1.").arg(store.whileKept)
        : QStringLiteral("It was kept as \"%1\", and %2.").arg(QFileInfo(aside).fileName(), store.startsEmpty);
    // Done after the logging, so just the alert loses the full stop: "bad header." reads "(bad
    // header)" there.
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    QString text = QStringLiteral("%1 \"%2\" could not be read (%3). %4").arg(store.name, path, reason, kept);
    if (!store.note.isEmpty())
        text += QLatin1Char(' ') + store.note;
    return {state, text};
}

namespace {

// A scratch copy whose writer still runs is held locked by it (writeFileAtomically).
bool isBeingWritten(const QString& path)
{
    // O_NOFOLLOW refuses a link in place of the file, and O_NONBLOCK keeps the open from waiting
    // on a pipe.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The lock is only tried: EWOULDBLOCK means another open file holds it. If it is granted here,
    // closing the descriptor gives it back.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

} // namespace

void removeUnfinishedWrites(const QString& folder, const QStringList& names)
{
    // Only names our writers make: a marker, the six characters that replace "XXXXXX", and at most
    // one more name part of a writer that works on such a copy (libzip's ".XXXXXX" of lower-case
    // letters and digits, Qt's settings writer's scratch copy or ".lock"). Six letters alone may be
    // a word, so a name without a marker is never taken.
    QStringList patterns;
    // An anchored pattern would end at the store's name, and the marker that follows could then
    // never match.
    for (const QString& name : names)
        patterns << QRegularExpression::wildcardToRegularExpression(name, QRegularExpression::UnanchoredWildcardConversion);
    const QRegularExpression unfinished(QStringLiteral("^(?:%1)\\.(?:partial|writing)-[A-Za-z0-9]{6}(?:\\.[A-Za-z0-9]{6}|\\.lock)?$")
                                            .arg(patterns.join(QLatin1Char('|'))));
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)) {
        // The name is tested before the lock, so files of other names are not opened.
        if (!entry.isSymLink() && unfinished.match(entry.fileName()).hasMatch() && !isBeingWritten(entry.filePath())) {
            if (QFile::remove(entry.filePath()))
                systemLog(QStringLiteral("%1 was left by a write that did not end; it is removed.").arg(entry.filePath()));
        }
    }
}

} // namespace platform
