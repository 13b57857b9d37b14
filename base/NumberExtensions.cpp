/*
 * Tests, sets and clears single bits through a shared mask, which is 0 for a bit number out of
 * range.
 */
#include "base/NumberExtensions.h"

namespace NumberExtensions {

namespace {

quint64 maskOf(int bit)
{
    if (bit < 0 || bit > 63)
        return 0;
    // Bit 9 gives 0x40 << 8 = 0x4000. The widening comes first because the shift reaches 56.
    return quint64(0x80u >> (bit % 8)) << (8 * (bit / 8));
}

} // namespace

bool bitTest(qint64 value, int bit) { return (quint64(value) & maskOf(bit)) != 0; }
qint64 bitSet(qint64 value, int bit) { return qint64(quint64(value) | maskOf(bit)); }
qint64 bitClear(qint64 value, int bit) { return qint64(quint64(value) & ~maskOf(bit)); }

} // namespace NumberExtensions
