#pragma once
// How every record reader of form-definition files turns a column's text into a value, and how
// every writer turns it back. Page, element and field records all go through these, so a column
// reads the same wherever it appears.
#include <QString>
#include <QStringView>

namespace RecordColumns {

// Some columns carry grouping commas ("1,0"); those are removed before the conversion.
enum class Commas { Keep, Remove };

namespace detail {
qint32 leadingInt(QStringView text, Commas commas);
bool leadingFlag(QStringView text);
} // namespace detail

// Most columns are a few plain digits or a one-character flag: those are read in line, every
// other text by the general readers.

// The leading decimal integer after leading blanks and an optional sign; 0 when there is none.
// Saturates at the 32-bit limits.
inline qint32 toInt(QStringView text, Commas commas = Commas::Keep)
{
    if (text.size() <= 9) {   // nine digits stay inside the 32-bit range
        qint32 value = 0;
        for (const QChar c : text) {
            if (c.unicode() < u'0' || c.unicode() > u'9')
                return detail::leadingInt(text, commas);
            value = value * 10 + qint32(c.unicode() - u'0');
        }
        return value;
    }
    return detail::leadingInt(text, commas);
}
// The low 16 bits (two's complement) of toInt().
qint16 toInt16(QStringView text, Commas commas = Commas::Keep);
// The leading decimal number (sign, fraction, exponent) after leading blanks; 0 when none.
float toFloat(QStringView text, Commas commas = Commas::Keep);
// True when, after leading blanks, an optional sign and leading zeros, the text begins with
// "Y", "y", "T", "t" or a digit 1-9.
inline bool toFlag(QStringView text)
{
    if (text.size() == 1) {
        const char16_t c = text[0].unicode();
        return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
    }
    return !text.isEmpty() && detail::leadingFlag(text);
}

// Written values: integers and flags in decimal ("%d", "%ld"), floats with two decimals ("%.02f").
QString fromInt(qint64 value);
QString fromFloat(double value);
QString fromFlag(bool value);

} // namespace RecordColumns
