/*
 * Reads the column texts that the header's inline functions pass on, and formats values for
 * writing. Commas are stripped from a copy of the text when the caller asks for it.
 */
#include "form/RecordColumns.h"

#include "base/LeadingNumber.h"

namespace RecordColumns {
namespace {

QString commasRemoved(QStringView text)
{
    QString plain = text.toString();
    plain.remove(QLatin1Char(','));
    return plain;
}

qsizetype skipBlanks(QStringView text, qsizetype i = 0)
{
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

qsizetype skipSign(QStringView text, qsizetype i)
{
    return i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')) ? i + 1 : i;
}

qint32 wholeNumber(QStringView text)
{
    return LeadingNumber::whole32(text);
}

float leadingFloat(QStringView text)
{
    const QStringView number = LeadingNumber::decimalText(text);
    return number.isEmpty() ? 0.0f : float(number.toString().toDouble());
}

} // namespace

qint32 detail::leadingInt(QStringView text, Commas commas)
{
    // The view refers to a temporary string, which lives until this whole expression is done.
    return commas == Commas::Remove ? wholeNumber(commasRemoved(text)) : wholeNumber(text);
}

qint16 toInt16(QStringView text, Commas commas)
{
    // Wraps instead of saturating: 40000 becomes -25536.
    return qint16(quint16(quint32(toInt(text, commas)) & 0xFFFF));
}

float toFloat(QStringView text, Commas commas)
{
    return commas == Commas::Remove ? leadingFloat(commasRemoved(text)) : leadingFloat(text);
}

bool detail::leadingFlag(QStringView text)
{
    // The sign and the zeros are only stepped over, so "-05" and "+0Y" are true, while "00" runs
    // out of characters and is false.
    qsizetype i = skipSign(text, skipBlanks(text));
    while (i < text.size() && text[i] == QLatin1Char('0'))
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text[i];
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t')
        || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

QString fromInt(qint64 value)
{
    return QString::number(value);
}

QString fromFloat(double value)
{
    return QString::asprintf("%.02f", value);
}

QString fromFlag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace RecordColumns
