/*
 * Tests whether calendar days fall within a period given as a year, quarter, month, day or date
 * range. The date tests reduce a QDateTime to a ZPRCalendarDay and forward to the day tests, so a
 * caller with many periods can convert a date once and use the day tests directly. Range ends are
 * reduced the same way when they are set, which lets the range test compare plain integers.
 */
#include "base/ZPRDateObject.h"

#include "base/DateAdditions.h"

using namespace SameDayAdditions;

namespace {

qint64 firstMonthOfQuarter(qint64 quarter) { return 3 * quarter - 2; }

// 15 March 2024 becomes 20240315. The 0 for a missing date is never compared, since isRange asks
// for both dates.
qint64 dayKeyOf(const std::optional<QDateTime>& date) { return date ? ZPRCalendarDay::of(*date).key() : 0; }

} // namespace

ZPRCalendarDay ZPRCalendarDay::of(const QDateTime& date)
{
    // One calendar conversion for all three parts; an invalid date gives zeros.
    int year = 0, month = 0, day = 0;
    date.date().getDate(&year, &month, &day);
    ZPRCalendarDay parts;
    // Years below 100 are widened here: 39 gives 2039 and 40 gives 1940.
    parts.year = year >= 0 && year < 100 ? (year >= 40 ? 1900 + year : 2000 + year) : year;   // as yearOfDate
    parts.month = month;
    parts.day = day;
    return parts;
}

void ZPRDateObject::setDateRangeStart(const std::optional<QDateTime>& start)
{
    m_dateRangeStart = start;
    // Date and key must change together, because dayAppearsInObject compares only the key.
    m_rangeStartKey = dayKeyOf(start);
}

void ZPRDateObject::setDateRangeEnd(const std::optional<QDateTime>& end)
{
    m_dateRangeEnd = end;
    m_rangeEndKey = dayKeyOf(end);
}

ZPRDateObject& ZPRDateObject::initWithNSDate(const QDateTime& date)
{
    m_month = monthOfYear(date);
    m_day = dayOfMonth(date);
    m_year = yearOfDate(date);
    // Integer division groups the months: May gives (5 - 1) / 3 + 1 = 2. A month outside 1 to 12
    // gives quarter 0.
    m_quarter = m_month >= 1 && m_month <= 12 ? (m_month - 1) / 3 + 1 : 0;
    m_shortYear = shortYearOf(m_year);
    setDateRangeStart(std::nullopt);
    setDateRangeEnd(std::nullopt);
    return *this;
}

// Takes the numbers as given, without checking that quarter and month agree; where both are set,
// dayAppearsInObject goes by the quarter.
ZPRDateObject& ZPRDateObject::initWithDate(qint64 month, qint64 day, qint64 quarter, qint64 year,
                                           const std::optional<QDateTime>& start,
                                           const std::optional<QDateTime>& end)
{
    m_month = month;
    m_day = day;
    m_quarter = quarter;
    m_year = year;
    m_shortYear = shortYearOf(year);
    setDateRangeStart(start);
    setDateRangeEnd(end);
    return *this;
}

ZPRDateObject ZPRDateObject::copy() const
{
    // The new object starts with no range dates and both keys 0, so nothing of the range carries
    // over.
    ZPRDateObject other;
    other.m_month = m_month;
    other.m_day = m_day;
    other.m_quarter = m_quarter;
    other.m_year = m_year;
    other.m_shortYear = m_shortYear;
    return other;
}

ZPRDateObject ZPRDateObject::makeYTD() const
{
    ZPRDateObject whole = copy();
    // With these three at 0 and no range, dayAppearsInObject falls through to its whole-year
    // answer.
    whole.m_day = whole.m_month = whole.m_quarter = 0;
    return whole;
}

qint64 ZPRDateObject::shortYearOf(qint64 year)
{
    if (year < 2000)
        return year - 1900;
    if (year < 2100)
        return year - 2000;
    if (year < 2200)
        return year - 2100;
    return year - 2200;
}

bool ZPRDateObject::isRange() const
{
    // A quarter or month takes precedence over the range dates, and one date alone makes no range.
    return m_quarter == 0 && m_month == 0 && m_dateRangeStart && m_dateRangeEnd;
}

bool ZPRDateObject::dateEqualsObject(const QDateTime& date) const
{
    return dayEqualsObject(ZPRCalendarDay::of(date));
}

bool ZPRDateObject::dateAppearsInObject(const QDateTime& date) const
{
    return dayAppearsInObject(ZPRCalendarDay::of(date));
}

bool ZPRDateObject::dayEqualsObject(const ZPRCalendarDay& day) const
{
    return inYear(day.year) && day.month == m_month && day.day == m_day;
}

bool ZPRDateObject::dayAppearsInObject(const ZPRCalendarDay& day) const
{
    // Comes before the year test because a range may cross years, as 30 December 2023 to 5 January
    // 2024 does; m_year plays no part in it. Both end days belong to the range.
    if (isRange())
        return day.key() <= m_rangeEndKey && day.key() >= m_rangeStartKey;
    if (!inYear(day.year))
        return false;
    const qint64 month = day.month;
    if (m_quarter >= 1 && m_quarter <= 4)
        return month >= firstMonthOfQuarter(m_quarter) && month <= firstMonthOfQuarter(m_quarter) + 2;
    if (m_quarter > 4)
        return true;
    if (m_month == 0)
        return true;
    if (m_month != month)
        return false;
    return m_day == 0 || m_day == day.day;
}

bool ZPRDateObject::objectAppearsInDateRange(const QDateTime& rangeStart,
                                             const QDateTime& rangeEnd) const
{
    const qint64 startYear = yearOfDate(rangeStart);
    const qint64 endYear = yearOfDate(rangeEnd);
    if (m_year < startYear || m_year > endYear)
        return false;
    if (m_quarter == 0 && m_month == 0)
        return startYear == m_year || endYear == m_year;
    if (m_quarter == 0) {
        const QDateTime day = convertToNSDate();
        return !afterThisDay(day, rangeEnd) && !beforeThisDay(day, rangeStart);
    }
    if (m_quarter < 1 || m_quarter > 4)
        return false;
    // Months are compared without their years; a first quarter also takes a range that
    // starts in the December before.
    const qint64 first = firstMonthOfQuarter(m_quarter);
    const qint64 last = first + 2;
    const qint64 startMonth = monthOfYear(rangeStart);
    const qint64 endMonth = monthOfYear(rangeEnd);
    if (m_quarter == 1 && startMonth == 12 && endMonth >= 1 && endMonth <= 3)
        return true;
    // Two spans of months overlap when each starts no later than the other ends: quarter 2 is 4 to
    // 6, so March to April fits and January to March does not.
    return startMonth <= last && endMonth >= first;
}

QDateTime ZPRDateObject::convertToNSDate() const
{
    // The quarter outranks month and day: quarter 3 of 2024 gives 1 July 2024 whatever they hold.
    if (m_quarter >= 1 && m_quarter <= 4)
        return dateWithValues(1, firstMonthOfQuarter(m_quarter), m_year);
    return dateWithValues(m_day, m_month, m_year);
}
