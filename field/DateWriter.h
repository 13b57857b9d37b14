#pragma once
// Dates of date fields. A field's mask is either a date pattern the field's date formatter writes
// ("MM/DD/YYYY", with D and Y meaning d and y) or a special mask of the field's own tokens, which
// the date writer here spells out with English names, in capitals:
//
//   D DD      day, DD with a leading 0          M MM   month number, MM with a leading 0
//   MON       JAN ... DEC                       MONTH  JANUARY ... DECEMBER
//   Q QQ      quarter, QQ with a leading 0      YY     year less its century (5 for 2005)
//   YYYY      year                              LONGDAY  SUNDAY ... SATURDAY, and nothing else
//
// Each token may carry a "%" in front; letters are compared without regard to case; any other
// character is copied.
#include <QDateTime>
#include <QString>
#include <optional>

namespace DateWriter {

// A special mask: contains "%", "Q" or "q", or is "YYYY", "YY", "MM" or "LONGDAY" (any case).
// "YYYY%q" counts, and is taken as "YYYY".
bool isWeirdFormatting(const QString& mask);
// The date pattern of a plain mask: every "D" becomes "d" and every "Y" "y".
QString formatterPattern(const QString& mask);

// The date written by the mask's tokens; an empty mask writes "MM/dd/yy".
QString manuallyFormatDate(const QDateTime& date, const QString& mask);
// A text read back by the mask: month names become numbers, then the mask reads as a pattern.
// An empty mask reads "MM/dd/yy". Nothing when the text does not fit.
std::optional<QDateTime> readWithMask(const QString& text, const QString& mask);
// Whether the text names a day no calendar has ("13/45/2026", "02/30/26"): its numbers, taken in
// the order of the mask's month, day and year (an empty mask: month, day, year; a month name
// counts as its number), give a month outside 1 to 12 or a day its month lacks. A text whose
// numbers do not match the mask's parts one to one is not judged, and neither is a special mask.
bool isImpossibleDate(const QString& text, const QString& mask);

} // namespace DateWriter
