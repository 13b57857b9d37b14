#include "platform/StoreFiles.h"

#include "platform/Clock.h"
#include "platform/SystemLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {

bool setAsideUnreadableFile(const QString& path, const QString& reason, const QString& contents, QString* aside)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-unreadable-")
                       + now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = stem + suffix;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + QStringLiteral("-%1").arg(n) + suffix;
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

void removeUnfinishedWrites(const QString& folder, const QStringList& names)
{
    // Only names our writers make: a marker, the six characters that replace "XXXXXX", and at most
    // one more name part of a writer that works on such a copy (libzip's ".XXXXXX" of lower-case
    // letters and digits, Qt's settings writer's scratch copy or ".lock"). Six letters alone may be
    // a word, so a name without a marker is never taken.
    QStringList patterns;
    for (const QString& name : names)
        patterns << QRegularExpression::wildcardToRegularExpression(name, QRegularExpression::UnanchoredWildcardConversion);
    const QRegularExpression unfinished(QStringLiteral("^(?:%1)\\.(?:partial|writing)-[A-Za-z0-9]{6}(?:\\.[A-Za-z0-9]{6}|\\.lock)?$")
                                            .arg(patterns.join(QLatin1Char('|'))));
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)) {
        if (!entry.isSymLink() && unfinished.match(entry.fileName()).hasMatch()) {
            if (QFile::remove(entry.filePath()))
                systemLog(QStringLiteral("%1 was left by a write that did not end; it is removed.").arg(entry.filePath()));
        }
    }
}

} // namespace platform
