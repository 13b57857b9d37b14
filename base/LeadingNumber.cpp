/*
 * Finds the number at the start of a text and ignores whatever follows it. The skip helpers return
 * the index just after what they passed, or an unmoved index when nothing fits, and decimalText
 * and whole chain them from blanks to sign to digits. decimalText yields a piece of the text,
 * whole a computed value.
 */
#include "base/LeadingNumber.h"

#include <limits>

namespace LeadingNumber {
namespace {

bool isBlank(QChar c, Blanks blanks)
{
    if (blanks == Blanks::Unicode)
        return c.isSpace();
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

qsizetype skipBlanks(QStringView text, Blanks blanks)
{
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i], blanks))
        ++i;
    return i;
}

bool isDigit(QStringView text, qsizetype i) { return i < text.size() && text[i] >= u'0' && text[i] <= u'9'; }

qsizetype skipDigits(QStringView text, qsizetype i)
{
    while (isDigit(text, i))
        ++i;
    return i;
}

qsizetype skipSign(QStringView text, qsizetype i)
{
    return i < text.size() && (text[i] == u'+' || text[i] == u'-') ? i + 1 : i;
}

} // namespace

// The result is a view into the caller's text, sign included, and must not outlive that text.
QStringView decimalText(QStringView text, Blanks blanks)
{
    const qsizetype start = skipBlanks(text, blanks);
    const qsizetype i = skipSign(text, start);
    const qsizetype intEnd = skipDigits(text, i);
    qsizetype end = intEnd;
    if (end < text.size() && text[end] == u'.')
        end = skipDigits(text, end + 1);
    if (end - i <= (end > intEnd ? 1 : 0))   // neither integer nor fraction digits
        return {};
    // The exponent is taken only when it has a digit: "1e5" is returned whole, "1e+" gives "1".
    if (end < text.size() && (text[end] == u'e' || text[end] == u'E')) {
        const qsizetype exponent = skipSign(text, end + 1);
        if (isDigit(text, exponent))
            end = skipDigits(text, exponent);
    }
    return text.mid(start, end - start);
}

qint64 whole(QStringView text, qint64 lowest, qint64 highest, Blanks blanks)
{
    qsizetype i = skipBlanks(text, blanks);
    const bool negative = i < text.size() && text[i] == u'-';
    i = skipSign(text, i);
    // Accumulated towards the sign's end of the range, so that either end needs no special case.
    qint64 value = 0;
    for (; isDigit(text, i); ++i) {
        const int digit = text[i].unicode() - u'0';
        if (negative) {
            // Tested before multiplying, which could overflow. With lowest -2147483648 and value
            // -214748364, digit 8 still fits, but digit 9 gives -2147483639 / 10 = -214748363, so
            // lowest is returned.
            if (value < (lowest + digit) / 10)
                return lowest;
            value = value * 10 - digit;
        } else {
            if (value > (highest - digit) / 10)
                return highest;
            value = value * 10 + digit;
        }
    }
    return value;
}

qint32 whole32(QStringView text, Blanks blanks)
{
    return qint32(whole(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), blanks));
}

} // namespace LeadingNumber
