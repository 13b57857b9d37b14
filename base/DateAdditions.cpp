/*
 * Builds dates from loose parts, reads calendar parts back and compares dates by day. Construction
 * checks the size of the parts, carries time into days and lets Qt roll months and days over.
 * Year-based results go through yearOfDate(), so years 0 to 99 are moved into a century before
 * they are compared or tested for leap days.
 */
#include "base/DateAdditions.h"

#include "platform/Clock.h"

#include <QStringList>
#include <cstdlib>

namespace SameDayAdditions {

namespace {

// Larger parts are garbage; they give an invalid date instead of overflowing Qt's int months.
constexpr qint64 kPartLimit = 1'000'000;

// Year 0 of the arithmetic is 1 BC, which QDate numbers -1.
int qtYear(qint64 year) { return int(year > 0 ? year : year - 1); }

// Starts at 1 January and adds months before days, so no month end gets clamped. Day 0 of month 3
// in 2024 goes to 1 March, then back one day to 29 February.
QDate rolledDate(qint64 day, qint64 month, qint64 year)
{
    // The day limit is wider because callers may already have carried hours, minutes and seconds
    // into it.
    if (std::llabs(day) > kPartLimit * 400 || std::llabs(month) > kPartLimit
        || std::llabs(year) > kPartLimit)
        return {};
    return QDate(qtYear(year), 1, 1).addMonths(int(month - 1)).addDays(day - 1);
}

// startOfDay() also finds the first moment of a day whose midnight a DST change skips.
QDateTime atSecondOfDay(const QDate& date, qint64 second)
{
    if (second == 0)
        return date.startOfDay();
    // The second is below 86400 here, so the milliseconds fit an int.
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(second * 1000)));
}

// (year, month, day) as one number, so that day order is integer order.
qint64 dayKey(const QDateTime& date)
{
    // 5 March 2024 becomes 20240305.
    return (yearOfDate(date) * 100 + monthOfYear(date)) * 100 + dayOfMonth(date);
}

} // namespace

QDateTime dateWithValues(qint64 day, qint64 month, qint64 year)
{
    const QDate date = rolledDate(day, month, year);
    return date.isValid() ? atSecondOfDay(date, 0) : QDateTime();
}

QDateTime dateWithValues(qint64 day, qint64 month, qint64 year, qint64 hour, qint64 minute,
                         qint64 second)
{
    if (std::llabs(hour) > kPartLimit || std::llabs(minute) > kPartLimit
        || std::llabs(second) > kPartLimit * 60)
        return {};
    const qint64 total = hour * 3600 + minute * 60 + second;
    qint64 days = total / 86400;
    qint64 rest = total % 86400;
    // Division truncates toward zero, so a negative time borrows a day. Hour -1 gives a total of
    // -3600, which becomes 82800 seconds on the day before, 23:00.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const QDate date = rolledDate(day + days, month, year);
    return date.isValid() ? atSecondOfDay(date, rest) : QDateTime();
}

qint64 lastDayOfMonth(qint64 month, qint64 year)
{
    switch (month) {
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        // 2000 has 29 days by the 400 rule, 1900 has 28.
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    default:
        return 31;
    }
}

QDateTime aWeekInTheFuture(std::optional<QDateTime> date)
{
    return addDays(date.value_or(platform::now()), 7);
}

std::optional<QDateTime> flexDateFromString(const QString& text)
{
    // The two-digit year is tried before the four-digit one, which would also accept "3/5/24" but
    // read it as the year 24.
    for (const char* pattern : {"MMddyy", "MM/dd/yy", "MM/dd/yyyy"}) {
        if (auto date = parseDatePattern(text, QLatin1String(pattern)))
            return date;
    }
    return std::nullopt;
}

QString validateDate(const QString& date, const QString& formatting)
{
    QString format = formatting;
    // Brackets in the format are dropped before the lengths are compared. Any mismatch from here
    // on returns the text unchanged.
    format.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    if (date.size() != format.size())
        return date;
    const QStringList formatParts = format.split(QLatin1Char('/'));
    QStringList dateParts = date.split(QLatin1Char('/'));
    if (formatParts.size() != 3 || dateParts.size() != 3)
        return date;
    if (formatParts.last().compare(QLatin1String("YYYY"), Qt::CaseInsensitive) != 0)
        return date;
    // A reference into the list, so changing the digit below also changes what join() writes.
    QString& year = dateParts.last();
    if (year.size() != 4 || year.at(0) != QLatin1Char('0'))
        return date;
    year[0] = QLatin1Char('2');
    return dateParts.join(QLatin1Char('/'));
}

qint64 yearOfDate(const QDateTime& date)
{
    const qint64 year = date.date().year();
    // 39 becomes 2039 and 40 becomes 1940; years before 0 stay as they are.
    if (year >= 0 && year < 100)
        return year >= 40 ? 1900 + year : 2000 + year;
    return year;
}

qint64 monthOfYear(const QDateTime& date) { return date.date().month(); }
qint64 dayOfMonth(const QDateTime& date) { return date.date().day(); }
qint64 hourOfDay(const QDateTime& date) { return date.time().hour(); }
qint64 minuteOfHour(const QDateTime& date) { return date.time().minute(); }
qint64 secondOfMinute(const QDateTime& date) { return date.time().second(); }

qint64 dayOfWeek(const QDateTime& date)
{
    const int isoDay = date.date().dayOfWeek();   // 1 = Monday ... 7 = Sunday, 0 when invalid
    // Sunday is 7 in Qt, and 7 % 7 + 1 gives 1; Monday goes from 1 to 2.
    return isoDay == 0 ? 0 : isoDay % 7 + 1;
}

qint64 dayOfYear(const QDateTime& date)
{
    const qint64 year = yearOfDate(date);
    qint64 days = dayOfMonth(date);
    // Adds the full months before this one: 1 March 2024 is 1 + 31 + 29 = 61. An invalid date has
    // month and day 0 and answers 0.
    for (qint64 month = 1; month < monthOfYear(date); ++month)
        days += lastDayOfMonth(month, year);
    return days;
}

QDateTime addDays(const QDateTime& date, qint64 count) { return date.addDays(count); }

bool isLastDayOfMonth(const QDateTime& date)
{
    // An invalid date has day 0 and so is never a last day.
    return dayOfMonth(date) == lastDayOfMonth(monthOfYear(date), yearOfDate(date));
}

bool sameYearAs(const QDateTime& a, const QDateTime& b) { return yearOfDate(a) == yearOfDate(b); }

bool sameMonthAs(const QDateTime& a, const QDateTime& b)
{
    // The year is part of the test, so March 2023 and March 2024 differ.
    return sameYearAs(a, b) && monthOfYear(a) == monthOfYear(b);
}

bool sameDayAs(const QDateTime& a, const QDateTime& b)
{
    return sameMonthAs(a, b) && dayOfMonth(a) == dayOfMonth(b);
}

// Two times on one day have equal keys, so neither is after or before the other.
bool afterThisDay(const QDateTime& a, const QDateTime& b) { return dayKey(a) > dayKey(b); }
bool beforeThisDay(const QDateTime& a, const QDateTime& b) { return dayKey(a) < dayKey(b); }

QString dayRepresentation(const QDateTime& date)
{
    return formatDatePattern(date, QStringLiteral("EEEE"));
}

QString dateRepresentation(const QDateTime& date)
{
    return formatDatePattern(date, QStringLiteral("MMM d y"));
}

// Midnight by the calendar: taking the time of day off as seconds would miss it on a day
// with a DST change.
QDateTime startOfDay(const QDateTime& date) { return date.date().startOfDay(); }

// Milliseconds are 0, so a moment within that last second compares as later than this.
QDateTime endOfDay(const QDateTime& date) { return QDateTime(date.date(), QTime(23, 59, 59)); }

} // namespace SameDayAdditions
