#pragma once
// The bracketed mask of a field name ("SSN [XXX-XX-XXXX]") applied to a text, after the number
// formatter has had its say.
//
// A, N, X (either case) keep the text's character at that position; 0, O, o drop it; any other
// mask character is written itself. A mask of only N X x 0 O o pads a shorter text with blanks
// first; any other mask leaves a shorter text as it is. A few whole masks have rules of their own:
// "MM/DD/YYYY" and "YYYY" leave the text, "YY" shortens a four-digit year, "DD" and "MM" put a
// "0" before a single digit.
#include <QString>

namespace FieldMask {

QString apply(const QString& text, const QString& mask);

} // namespace FieldMask
