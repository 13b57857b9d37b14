#pragma once
// The rounding behaviour of a page, field or rule: plain rounding (halves away from zero) to a
// fixed number of places, raising on nothing.
#include "platform/Decimal.h"

struct DecimalHandler {
    int scale = 2;
    platform::Decimal round(const platform::Decimal& value) const { return value.rounded(scale); }
};
