#pragma once
// How the payroll-data managers read amounts from a record and write them into fields.
#include "platform/Decimal.h"

#include <QString>

namespace wqd {

// An amount column: every "," removed ("1,234.50" is 1234.50), read as a decimal; a text that is
// not a number reads as 0.
platform::Decimal amount(const QString& column);
// The text an amount is written into a field with: six decimals ("%f"); the field's own
// formatting makes the display form.
QString fieldText(const platform::Decimal& amount);

} // namespace wqd
