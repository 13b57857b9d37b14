#pragma once
// The period of a sum drawn from payroll data: a whole year, a quarter, a month, one day, or a
// range of days. Every test compares calendar days, never times of day.
//
// quarter 1-4           the quarter's three months of year
// quarter 0, month 1-12 that month of year; with a day other than 0 only that day
// quarter 0, month 0, both range dates set   the days from dateRangeStart to dateRangeEnd
// otherwise             the whole of year
#include <QDateTime>
#include <optional>

// A date as the period tests read it: the year as yearOfDate gives it, the month and the day of
// month (an invalid date is year 2000, month 0, day 0). Taken once, it is tested again and again
// without reading the date anew.
struct ZPRCalendarDay {
    qint64 year = 2000;
    qint64 month = 0;
    qint64 day = 0;

    static ZPRCalendarDay of(const QDateTime& date);
    static ZPRCalendarDay of(const std::optional<QDateTime>& date) { return of(date.value_or(QDateTime())); }
    // Day order as integer order.
    qint64 key() const { return (year * 100 + month) * 100 + day; }
};

class ZPRDateObject {
public:
    ZPRDateObject() = default;   // all numbers 0, no range

    // The date's month, day, year and the quarter of its month; no range.
    ZPRDateObject& initWithNSDate(const QDateTime& date);
    ZPRDateObject& initWithDate(qint64 month, qint64 day, qint64 quarter, qint64 year,
                                const std::optional<QDateTime>& start,
                                const std::optional<QDateTime>& end);
    // The same numbers without the range dates.
    ZPRDateObject copy() const;
    // copy() as the whole year.
    ZPRDateObject makeYTD() const;

    bool dateEqualsObject(const QDateTime& date) const;
    bool dateAppearsInObject(const QDateTime& date) const;
    bool dayEqualsObject(const ZPRCalendarDay& day) const;
    bool dayAppearsInObject(const ZPRCalendarDay& day) const;
    bool objectAppearsInDateRange(const QDateTime& rangeStart, const QDateTime& rangeEnd) const;
    // Midnight of day/month/year (day 0 is the last day of the month before); for a quarter
    // the first day of its first month.
    QDateTime convertToNSDate() const;

    // The year less its century: 1900 below 2000, 2000 below 2100, 2100 below 2200, else 2200.
    static qint64 shortYearOf(qint64 year);

    qint64 month() const { return m_month; }
    qint64 day() const { return m_day; }
    qint64 quarter() const { return m_quarter; }
    qint64 year() const { return m_year; }
    qint64 shortYear() const { return m_shortYear; }
    const std::optional<QDateTime>& dateRangeStart() const { return m_dateRangeStart; }
    const std::optional<QDateTime>& dateRangeEnd() const { return m_dateRangeEnd; }

    // Each setter writes its own field only (setYear leaves the short year as it is).
    void setMonth(qint64 month) { m_month = month; }
    void setDay(qint64 day) { m_day = day; }
    void setQuarter(qint64 quarter) { m_quarter = quarter; }
    void setYear(qint64 year) { m_year = year; }
    void setShortYear(qint64 shortYear) { m_shortYear = shortYear; }
    void setDateRangeStart(const std::optional<QDateTime>& start);
    void setDateRangeEnd(const std::optional<QDateTime>& end);

private:
    bool isRange() const;
    bool inYear(qint64 year) const { return year == m_year || year == m_shortYear; }

    qint64 m_month = 0;
    qint64 m_day = 0;
    qint64 m_quarter = 0;
    qint64 m_year = 0;
    qint64 m_shortYear = 0;
    std::optional<QDateTime> m_dateRangeStart;
    std::optional<QDateTime> m_dateRangeEnd;
    // The range ends' days, kept with the range dates.
    qint64 m_rangeStartKey = 0;
    qint64 m_rangeEndKey = 0;
};
