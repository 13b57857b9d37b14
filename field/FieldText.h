#pragma once
// How a field reads numbers out of its texts, the way the desktop's text objects do: the leading
// number, 0 when the text does not begin with one.
#include <QString>
#include <QStringView>
#include <optional>

namespace FieldText {

// The number a text begins with: after leading blanks, an optional sign, digits with an optional
// fraction and exponent; empty when the text does not begin with a number.
QString leadingNumber(const QString& text);
// leadingNumber read as a double; 0 when there is none.
double leadingDouble(QStringView text);
// The leading integer; saturates at the 32-bit limits.
qint32 leadingInt(const QString& text);
// A double as a whole number towards zero, held inside the 64-bit range.
qint64 truncatedWhole(double value);
// "%.Nf" for 1 to 8 places, "%.0f" for any other count.
QString withPlaces(double value, qint64 places);
// Whether the text is an amount that every writer of its number with this many places writes as
// the text itself: an optional "-", digits without a leading zero, the places after a "." (no
// "." for none), at most 15 digits in all (a double brings those back), and no negative zero.
bool isPlainAmount(QStringView text, qsizetype places);
// The length of the plain amount with this many places (as isPlainAmount) that the text is with
// further zero decimals after it ("12.500000" for two places: 5); -1 when the text is none.
qsizetype zeroPaddedAmountLength(QStringView text, qsizetype places);
// An amount as a clerk types it, in the notations read the same everywhere: "-12.50", "(12.50)"
// for a negative, "1,234.56" with commas between groups of three. The plain number it stands for
// ("-12.50", "1234.56"); nothing for a text that is no such amount ("12,50", "1.234,56",
// "12.5.0", "12O.50").
std::optional<QString> typedAmount(QStringView text);
// Whether the text holds only what an amount is typed with (digits, ".", ",", "-", parentheses,
// blanks): a text of those that typedAmount cannot read is a notation misread, not a mask's.
bool holdsOnlyAmountCharacters(QStringView text);

} // namespace FieldText
