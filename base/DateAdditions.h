#pragma once
// Calendar parts, day comparisons and date patterns on QDateTime in local time.
// Every comparison here is on calendar days, never on times of day; weekdays run 1 = Sunday
// to 7 = Saturday.
#include <QDateTime>
#include <QString>
#include <optional>

namespace SameDayAdditions {

// Midnight of the day; out-of-range parts roll over (day 0 is the last day of the month before,
// month 13 is January of the next year).
QDateTime dateWithValues(qint64 day, qint64 month, qint64 year);
QDateTime dateWithValues(qint64 day, qint64 month, qint64 year, qint64 hour, qint64 minute,
                         qint64 second);
// 30, 29/28 for February by the Gregorian rule, 31 for every other value (0 and 13 included).
qint64 lastDayOfMonth(qint64 month, qint64 year);
// Seven calendar days after the date (after now when none).
QDateTime aWeekInTheFuture(std::optional<QDateTime> date);
// "MMddyy", then "MM/dd/yy", then "MM/dd/yyyy".
std::optional<QDateTime> flexDateFromString(const QString& text);
// Repairs a four-digit year typed as "0yyy" ("12/31/0024" with "MM/DD/YYYY" gives "12/31/2024").
QString validateDate(const QString& date, const QString& formatting);

// The calendar year; a year below 100 is read as two digits, 40 as 1940.
qint64 yearOfDate(const QDateTime& date);
qint64 monthOfYear(const QDateTime& date);
qint64 dayOfMonth(const QDateTime& date);
qint64 hourOfDay(const QDateTime& date);
qint64 minuteOfHour(const QDateTime& date);
qint64 secondOfMinute(const QDateTime& date);
qint64 dayOfWeek(const QDateTime& date);   // 1 = Sunday ... 7 = Saturday; 0 for an invalid date
qint64 dayOfYear(const QDateTime& date);
// Calendar days (negative goes back); the local time of day stays across a DST change.
QDateTime addDays(const QDateTime& date, qint64 count);
bool isLastDayOfMonth(const QDateTime& date);

bool sameYearAs(const QDateTime& a, const QDateTime& b);
bool sameMonthAs(const QDateTime& a, const QDateTime& b);
bool sameDayAs(const QDateTime& a, const QDateTime& b);
bool afterThisDay(const QDateTime& a, const QDateTime& b);   // a's day is later than b's
bool beforeThisDay(const QDateTime& a, const QDateTime& b);  // a's day is earlier than b's

QString dayRepresentation(const QDateTime& date);    // "EEEE"
QString dateRepresentation(const QDateTime& date);   // "MMM d y"
QDateTime startOfDay(const QDateTime& date);
QDateTime endOfDay(const QDateTime& date);           // 23:59:59 of the day

// Unicode date patterns (y yy yyyy, M MM MMM MMMM, d dd, H HH, m mm, s ss, E..EEEE, 'quoted'),
// with English names. Parsing is strict: the whole text must fit, numbers are ASCII digits,
// the day must exist in its month. A lone numeric field takes one or two digits ("3/5/2024"
// fits "MM/dd/yyyy"); fields that abut take exactly their width ("030524" fits "MMddyy").
// "yy" reads 00-40 as 2000-2040 and 41-99 as 1941-1999; other year fields read up to four
// digits as they stand.
std::optional<QDateTime> parseDatePattern(const QString& text, const QString& pattern);
QString formatDatePattern(const QDateTime& date, const QString& pattern);

} // namespace SameDayAdditions

// The pattern reader and writer serve far more than date arithmetic.
using SameDayAdditions::formatDatePattern;
using SameDayAdditions::parseDatePattern;
