/*
 * Turns the table's bytes into entries in two steps: readNameMatching fetches the file, and
 * nameMatchesFromText splits any text of that layout without touching a file.
 */
#include "import/ZPRWQDNameMatching.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/SystemLog.h"

namespace wqd {

QList<ZPRWQDNameMatch> nameMatchesFromText(const QByteArray& latin1Text)
{
    QList<ZPRWQDNameMatch> entries;
    const QString text = QString::fromLatin1(latin1Text);
    // The pieces are views into text, which must outlive the loop; toString makes the copies that
    // the entries keep.
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        const QList<QStringView> columns = line.split(QLatin1Char('\t'));
        // A final LF leaves an empty last line with one column, dropped here. Four TABs with
        // nothing after the last still make five columns.
        if (columns.size() != 5)
            continue;
        entries.append({columns[0].toString(), columns[1].toString(), columns[2].toString(), columns[3].toString(),
                        columns[4].toString()});
    }
    return entries;
}

void readNameMatching(QList<ZPRWQDNameMatch>& entries)
{
    QString error;
    const std::optional<QByteArray> bytes =
        platform::readWholeFile(platform::bundleResource(QStringLiteral("NameMatching.txt")), &error);
    if (!bytes) {
        platform::systemLog(QStringLiteral("NameMatching.txt File Error:  %1").arg(error));
        return;
    }
    entries.append(nameMatchesFromText(*bytes));
}

} // namespace wqd
