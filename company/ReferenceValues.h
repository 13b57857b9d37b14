#pragma once
// How the reference tables' column texts read as numbers and flags.
#include <QStringView>

// The text's leading whole number (blanks, an optional sign, digits); 0 when it has none.
// Values beyond the 64-bit range stop at its ends.
qint64 leadingWholeNumber(QStringView text);
// A flag column: "1" is YES, any other text NO.
inline bool flagFromColumn(QStringView text) { return text == u"1"; }
