/*
 * Runs SQL scripts into a new encrypted database next to the target, then swaps it in. The first
 * failure is kept in `reason`, and each later step goes ahead only while that is empty. The
 * variant for files reads all of them first, so an unreadable script ends the call before any
 * database is touched.
 */
#include "company/ReferenceDataBuilder.h"

#include "platform/Files.h"

#include <QFile>

#include <sqlcipher/sqlite3.h>

namespace {

bool failWith(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool buildReferenceDatabase(const QString& path, const QByteArray& key, const QList<QByteArray>& scripts,
                            QString* error)
{
    const QString temporary = path + QStringLiteral(".building");
    // A leftover from an interrupted run would be opened with its old tables still in it.
    QFile::remove(temporary);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(temporary).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        // A failed open can still hand back a handle. It is closed only after its message has been
        // copied.
        sqlite3_close(db);
        return failWith(error, reason);
    }
    // The key has to be set before the first statement touches the file.
    sqlite3_key(db, key.constData(), int(key.size()));
    QString reason;
    for (qsizetype i = 0; i < scripts.size() && reason.isEmpty(); ++i) {
        char* message = nullptr;
        if (sqlite3_exec(db, scripts[i].constData(), nullptr, nullptr, &message) != SQLITE_OK)
            reason = QStringLiteral("script %1: %2").arg(i + 1).arg(QString::fromUtf8(message ? message : "failed"));
        sqlite3_free(message);
    }
    if (sqlite3_close(db) != SQLITE_OK && reason.isEmpty())
        reason = QStringLiteral("the database could not be closed");
    if (reason.isEmpty()) {
        // QFile::rename() does not replace an existing file, so the old one has to go first.
        QFile::remove(path);
        if (!QFile::rename(temporary, path))
            reason = QStringLiteral("could not move the database to %1").arg(path);
    }
    if (!reason.isEmpty()) {
        QFile::remove(temporary);
        return failWith(error, reason);
    }
    return true;
}

bool buildReferenceDatabaseFromFiles(const QString& path, const QByteArray& key, const QStringList& sqlFiles,
                                     QString* error)
{
    QList<QByteArray> scripts;
    for (const QString& file : sqlFiles) {
        QString reason;
        const std::optional<QByteArray> text = platform::readWholeFile(file, &reason);
        if (!text)
            return failWith(error, QStringLiteral("%1: %2").arg(file, reason));
        scripts.append(*text);
    }
    return buildReferenceDatabase(path, key, scripts, error);
}
