#pragma once
// How the payroll-data managers read amounts from a record and write them into fields.
#include "app/base/ZPRDateObject.h"
#include "import/ZPRWQDFormSetHost.h"
#include "platform/Decimal.h"

#include <QByteArrayView>
#include <QString>

#include <QDateTime>

#include <functional>
#include <optional>

class ZPRFormField;

namespace wqd {

// An amount column: every "," removed ("1,234.50" is 1234.50), read as a decimal; a text that is
// not a number reads as 0.
platform::Decimal amount(const QString& column);
// The same read of a column's UTF-8 bytes.
platform::Decimal amount(QByteArrayView column);
// The bits of that amount when the column is empty or the amount is written plainly (digits, one
// "." with digits after it, ","s and a leading "-", at most 18 digits): such an amount is always
// finite and its bits are had without a decimal being made. False for any other column.
bool plainAmountBits(QByteArrayView column, platform::Decimal::Bits& bits);
// An amount column (as amount() reads it) into its place in a record's amounts, which take a
// plain amount by its bits (setFinite) and any other as a decimal (set).
template <class Amounts>
void readAmount(QByteArrayView column, Amounts& amounts, int index)
{
    if (platform::Decimal::Bits bits; plainAmountBits(column, bits))
        amounts.setFinite(index, bits);
    else
        amounts.set(index, amount(column));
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
