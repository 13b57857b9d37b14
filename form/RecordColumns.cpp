#include "form/RecordColumns.h"

#include <limits>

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

bool isDigit(QStringView text, qsizetype i)
{
    return i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9');
}

qsizetype skipDigits(QStringView text, qsizetype i)
{
    while (isDigit(text, i))
        ++i;
    return i;
}

qsizetype skipSign(QStringView text, qsizetype i)
{
    return i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')) ? i + 1 : i;
}

qint32 leadingInt(QStringView text)
{
    qsizetype i = skipBlanks(text);
    const bool negative = i < text.size() && text[i] == QLatin1Char('-');
    i = skipSign(text, i);
    // Accumulate as a negative number so that the 32-bit minimum needs no special case.
    qint64 value = 0;
    for (; isDigit(text, i); ++i) {
        value = value * 10 - (text[i].unicode() - '0');
        if (value < std::numeric_limits<qint32>::min())
            return negative ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint32>::max();
    }
    if (negative)
        return qint32(value);
    return -value > std::numeric_limits<qint32>::max() ? std::numeric_limits<qint32>::max() : qint32(-value);
}

float leadingFloat(QStringView text)
{
    const qsizetype start = skipBlanks(text);
    qsizetype i = skipSign(text, start);
    const qsizetype intEnd = skipDigits(text, i);
    qsizetype end = intEnd;
    if (end < text.size() && text[end] == QLatin1Char('.'))
        end = skipDigits(text, end + 1);
    if (end - i <= (end > intEnd ? 1 : 0))   // neither integer nor fraction digits
        return 0.0f;
    if (end < text.size() && (text[end] == QLatin1Char('e') || text[end] == QLatin1Char('E'))) {
        const qsizetype exponent = skipSign(text, end + 1);
        if (isDigit(text, exponent))
            end = skipDigits(text, exponent);
    }
    return float(text.mid(start, end - start).toString().toDouble());
}

} // namespace

qint32 toInt(QStringView text, Commas commas)
{
    return commas == Commas::Remove ? leadingInt(commasRemoved(text)) : leadingInt(text);
}

qint16 toInt16(QStringView text, Commas commas)
{
    return qint16(quint16(quint32(toInt(text, commas)) & 0xFFFF));
}

float toFloat(QStringView text, Commas commas)
{
    return commas == Commas::Remove ? leadingFloat(commasRemoved(text)) : leadingFloat(text);
}

bool toFlag(QStringView text)
{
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
