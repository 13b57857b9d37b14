#pragma once
// How the payroll-data managers read amounts from a record and write them into fields.
#include "base/ZPRDateObject.h"
#include "import/ZPRWQDFormSetHost.h"
#include "platform/Decimal.h"

#include <QByteArrayView>
#include <QString>

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <optional>

class ZPRFormField;

namespace wqd {

// An amount column: every "," removed ("1,234.50" is 1234.50), read as a decimal; a text that is
// not a number reads as 0.
platform::Decimal amount(const QString& column);
// The same read of a column's UTF-8 bytes.
platform::Decimal amount(QByteArrayView column);
// The sign-and-exponent words of the decimal reader's plain amounts: 19 positive ones of 0 to 18
// decimals, then the 19 negative ones.
const std::uint64_t* plainHighWords();
inline std::uint64_t plainHighWord(bool negative, int decimals)
{
    static const std::uint64_t* const words = plainHighWords();
    return words[(negative ? 19 : 0) + decimals];
}
// The bits of that amount when the column is empty or the amount is written plainly ("1500.00",
// "-12", "1,234.5": a "-" first, then digits with ","s anywhere after it and at most one "." after
// a digit and before one; at most 18 digits): such an amount is always finite and its bits are
// had without a decimal being made. As the decimal reader reads it, its digits are the
// coefficient and its decimals the exponent, the same bits the reader makes (a coefficient below
// 2^64 leaves the high word to the sign and exponent). False for any other column.
inline bool plainAmountBits(QByteArrayView column, platform::Decimal::Bits& bits)
{
    const char* p = column.data();
    const char* const end = p + column.size();
    if (p == end) {
        static const platform::Decimal::Bits zero = platform::Decimal::zero().bits();
        bits = zero;
        return true;
    }
    const bool negative = *p == '-';
    p += negative;
    std::uint64_t coefficient = 0;
    int digits = 0, decimals = 0;
    // The whole part, up to a ".".
    for (; p < end; ++p) {
        const unsigned digit = unsigned(static_cast<unsigned char>(*p)) - '0';
        if (digit < 10) {
            coefficient = coefficient * 10 + digit;
            ++digits;
        } else if (*p != ',') {
            break;
        }
    }
    if (digits == 0)
        return false;
    if (p < end) {
        if (*p != '.')
            return false;
        for (++p; p < end; ++p) {
            const unsigned digit = unsigned(static_cast<unsigned char>(*p)) - '0';
            if (digit < 10) {
                coefficient = coefficient * 10 + digit;
                ++decimals;
            } else if (*p != ',') {
                return false;
            }
        }
        if (decimals == 0)
            return false;
    }
    if (digits + decimals > 18)   // the coefficient may have overflowed: the reader reads it
        return false;
    bits = {{coefficient, plainHighWord(negative, decimals)}};
    return true;
}
// An amount column (as amount() reads it) into its place in a record's amounts, which take a
// plain amount by its bits (setCompactly when they can keep it so, else setFinite) and any other
// as a decimal (set).
// The usual case, a plain amount kept compact, is handled in place; any other apart.
template <class Amounts>
Q_NEVER_INLINE void readOtherAmount(QByteArrayView column, Amounts& amounts, int index)
{
    if (platform::Decimal::Bits bits; plainAmountBits(column, bits))
        amounts.setFinite(index, bits);
    else
        amounts.set(index, amount(column));
}
template <class Amounts>
inline void readAmount(QByteArrayView column, Amounts& amounts, int index)
{
    if (platform::Decimal::Bits bits; plainAmountBits(column, bits) && amounts.setCompactly(index, bits))
        return;
    readOtherAmount(column, amounts, index);
}
// A date column of a record's UTF-8 bytes, read as the payroll data's dates are.
std::optional<QDateTime> date(QByteArrayView column);
// The step of every running sum of the record managers: the sum plus the amount, rounded plainly
// (halves away from zero) to 2 places.
inline platform::Decimal addRounded(const platform::Decimal& sum, const platform::Decimal& amount)
{
    return (sum + amount).rounded(2);
}
// The text an amount is written into a field with: six decimals ("%f"); the field's own
// formatting makes the display form.
QString fieldText(const platform::Decimal& amount);

// Every page gets the text in its fields of that name (lengthCheck as ZPRForm::fillFromWQD).
void fillText(const ZPRFormArray& formSet, const QString& name, qint64 lengthCheck, const QString& text);
// Every field of every page, in page and field order. The pages may grow while it runs.
void forEachField(const ZPRFormArray& formSet, const std::function<void(ZPRFormField&)>& visit);

// Fields named by a code of a month within the quarter and a day: the code's month moves on by 3,
// 6 or 9 in quarters 2, 3 and 4.
qint64 monthOfQuarter(qint64 month, qint64 quarter);
// A copy of the period for that day of the month (day 0: the whole month) of the period's year.
// With asRange its range is that one day too.
ZPRDateObject dayOfPeriod(const ZPRDateObject& period, qint64 month, qint64 day, bool asRange);

} // namespace wqd
