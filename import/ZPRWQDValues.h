#pragma once
// How the payroll-data managers read amounts from a record and write them into fields.
#include "platform/Decimal.h"

#include <QString>

namespace wqd {

// An amount column: every "," removed ("1,234.50" is 1234.50), read as a decimal; a text that is
// not a number reads as 0.
platform::Decimal amount(const QString& column);
// The step of every running sum of the record managers: the sum plus the amount, rounded plainly
// (halves away from zero) to 2 places.
inline platform::Decimal addRounded(const platform::Decimal& sum, const platform::Decimal& amount)
{
    return (sum + amount).rounded(2);
}
// The text an amount is written into a field with: six decimals ("%f"); the field's own
// formatting makes the display form.
QString fieldText(const platform::Decimal& amount);

} // namespace wqd
