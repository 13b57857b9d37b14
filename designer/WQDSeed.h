#pragma once
// How the seed definitions' attribute texts read as values.
#include "platform/Decimal.h"

#include <QString>

namespace WQDSeed {

// The leading decimal integer; 0 when there is none (or for a missing attribute).
qint32 readNumber(const QString& text);
// True when, after leading blanks, an optional sign and leading zeros, the text begins with
// Y, y, T, t or a digit 1 to 9.
bool readBoolean(const QString& text);
// The leading decimal number ("12.3.4" reads 12.3); 0 when there is none.
platform::Decimal readDecimal(const QString& text);
// CHAR, DATE, INT (or INTEGER, as published), DECIMAL, N/A in any case give 1 to 5; else 0.
qint16 typeFromWord(const QString& word);

} // namespace WQDSeed
