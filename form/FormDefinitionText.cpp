/*
 * Hands the records of a form text to a page one at a time, in text order, and stops at the first
 * one that handleRecord turns down. The text overload reads from a temporary FormRecords, which
 * lives until the call returns, so its views stay valid throughout the loop.
 */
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
    // Counted before the loop, so that on the second read even the first record has a place to
    // keep its parse.
    records.noteRead();
    for (const FormRecord record : records)
        if (!page.handleRecord(record, followChain))
            return false;
    return true;
}

bool read(ZPRForm& page, const QString& text, bool followChain)
{
    // CR, LF and CRLF all end a record; an empty line is no record.
    return readRecords(page, FormRecords(text, FormRecords::LineEnds::Any), followChain);
}

} // namespace FormDefinitionText
