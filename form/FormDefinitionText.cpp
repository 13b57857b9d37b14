#include "form/FormDefinitionText.h"

#include "form/ZPRForm.h"

#include <QRegularExpression>

namespace FormDefinitionText {

QList<QStringList> splitRecords(const QString& text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QList<QStringList> records;
    for (const QString& line : text.split(lineEnd, Qt::SkipEmptyParts))
        records.append(line.split(QLatin1Char('\t')));
    return records;
}

bool readRecords(ZPRForm& page, const QList<QStringList>& records, bool followChain)
{
    for (const QStringList& record : records)
        if (!page.handleRecord(record, followChain))
            return false;
    return true;
}

bool read(ZPRForm& page, const QString& text, bool followChain)
{
    return readRecords(page, splitRecords(text), followChain);
}

} // namespace FormDefinitionText
