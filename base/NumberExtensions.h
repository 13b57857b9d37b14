#pragma once
// Bit flags over a 64-bit value laid out least significant byte first, each byte numbered from
// its most significant bit: bit n is mask 0x80 >> (n % 8) of byte n / 8. Bits outside 0-63 are
// never set, and setting or clearing them changes nothing.
#include <QtGlobal>

namespace NumberExtensions {

bool bitTest(qint64 value, int bit);
qint64 bitSet(qint64 value, int bit);
qint64 bitClear(qint64 value, int bit);

} // namespace NumberExtensions
