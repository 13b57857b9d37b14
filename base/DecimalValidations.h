#pragma once
// Parsed amounts that are not a number count as zero.
#include "platform/Decimal.h"

namespace DecimalValidations {

inline platform::Decimal validate(const platform::Decimal& number)
{
    return number.isNaN() ? platform::Decimal::zero() : number;
}

} // namespace DecimalValidations
