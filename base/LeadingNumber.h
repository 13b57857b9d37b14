#pragma once
// The one reader of the number a text begins with. Record columns, field texts and reference
// table columns all read numbers this way; where their rules differ, the difference is a
// parameter: which blanks come before the number, and the range a whole number stops at.
#include <QStringView>

namespace LeadingNumber {

// Blanks skipped before the number: every Unicode space (QChar::isSpace), or only the ASCII ones
// (space, tab, line feed, vertical tab, form feed, carriage return).
enum class Blanks { Unicode, Ascii };

// The text of the leading decimal number after the blanks: an optional sign, digits with an
// optional fraction (at least one digit in all) and an optional exponent; empty when none.
QStringView decimalText(QStringView text, Blanks blanks = Blanks::Unicode);
// The leading whole number after the blanks and an optional sign; 0 when none. A value beyond
// [lowest, highest] stops at the end it passed.
qint64 whole(QStringView text, qint64 lowest, qint64 highest, Blanks blanks = Blanks::Unicode);
// The same over the range of a qint32.
qint32 whole32(QStringView text, Blanks blanks = Blanks::Unicode);

} // namespace LeadingNumber
