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

bool readRecords(ZPRForm& page, const FormRecords& records, bool followChain)
{
    for (const FormRecord record : records)
        if (!page.handleRecord(record, followChain))
            return false;
    return true;
}

bool read(ZPRForm& page, const QString& text, bool followChain)
{
    // Every line end as CR, the one line end of the records; an empty line is no record.
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return readRecords(page, FormRecords(std::move(lines)), followChain);
}

} // namespace FormDefinitionText
