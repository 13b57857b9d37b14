// Periods of payroll sums: membership of a date, overlap with a range, short years.
#include "base/ZPRDateObject.h"

#include <gtest/gtest.h>

namespace {

// The time defaults to midnight, so at(2024, 3, 9) as the end of a range names 0:00 of that day;
// the cases below check that the rest of the day still counts.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// The order is month, day, quarter, year, with 0 for a part that is left open: period(3, 12, 0,
// 2024) is 12 March 2024 and period(0, 0, 2, 2024) the second quarter of that year. The four
// values share one type, so swapped arguments compile without a warning.
ZPRDateObject period(qint64 month, qint64 day, qint64 quarter, qint64 year,
                     std::optional<QDateTime> start = std::nullopt,
                     std::optional<QDateTime> end = std::nullopt)
{
    ZPRDateObject object;
    object.initWithDate(month, day, quarter, year, start, end);
    return object;
}

} // namespace

TEST(DateObject, DatesInsideThePeriod)
{
    const ZPRDateObject secondQuarter = period(0, 0, 2, 2024);
    const ZPRDateObject march = period(3, 0, 0, 2024);
    const ZPRDateObject march12 = period(3, 12, 0, 2024);
    // The year 2020 disagrees with the range dates in 2024. The rows that expect true for March
    // 2024 show that a complete range decides alone, without the year.
    const ZPRDateObject range = period(0, 0, 0, 2020, at(2024, 3, 3), at(2024, 3, 9));
    // With the end missing, the lone start does not narrow anything: 20 November 2024 is in and 5
    // March 2023 is out, so the year decides.
    const ZPRDateObject halfRange = period(0, 0, 0, 2024, at(2024, 3, 3));
    const ZPRDateObject anyQuarter = period(0, 0, 5, 2024);
    const ZPRDateObject year = period(0, 0, 0, 2024);
    // The rows hold references, so the named objects above must outlive the table. The unnamed
    // objects in the last two rows live as long as the table, because brace initialisation of an
    // aggregate extends the life of what its reference members bind to.
    const struct { const char* what; const ZPRDateObject& object; QDateTime date; bool in; } cases[] = {
        {"Q2 May 15", secondQuarter, at(2024, 5, 15), true},
        {"Q2 April 1", secondQuarter, at(2024, 4, 1), true},
        {"Q2 June 30 late", secondQuarter, at(2024, 6, 30, 23, 59), true},
        {"Q2 July 1", secondQuarter, at(2024, 7, 1), false},
        {"Q2 March 31", secondQuarter, at(2024, 3, 31, 23, 59), false},
        {"Q2 other year", secondQuarter, at(2023, 5, 15), false},
        {"March 1", march, at(2024, 3, 1), true},
        {"March 31", march, at(2024, 3, 31, 23, 59), true},
        {"March vs April 1", march, at(2024, 4, 1), false},
        {"March vs Feb 29", march, at(2024, 2, 29), false},
        {"March 12", march12, at(2024, 3, 12, 18), true},
        {"March 12 vs 13", march12, at(2024, 3, 13), false},
        {"range start, late", range, at(2024, 3, 3, 23, 59), true},
        {"range end, early", range, at(2024, 3, 9, 0, 1), true},
        {"range day after", range, at(2024, 3, 10), false},
        {"range day before", range, at(2024, 3, 2, 23, 59), false},
        {"one range date: whole year", halfRange, at(2024, 11, 20), true},
        {"one range date: other year", halfRange, at(2023, 3, 5), false},
        {"quarter 5", anyQuarter, at(2024, 12, 31), true},
        {"quarter 5 other year", anyQuarter, at(2025, 1, 1), false},
        {"year", year, at(2024, 1, 1), true},
        {"year before", year, at(2023, 12, 31, 23, 59), false},
        // No date reads as day 0 of month 0 of the year 2000.
        {"no date, year 2000", period(0, 0, 0, 2000), QDateTime(), true},
        {"no date, range of 2000", period(0, 0, 0, 2000, at(2000, 1, 1), at(2000, 12, 31)), QDateTime(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.object.dateAppearsInObject(c.date), c.in) << c.what;

    // Range ends set afterwards count from then on.
    ZPRDateObject moved = range;
    // The assignment above is the plain C++ copy, which keeps both range ends, unlike copy() in
    // the last test. 11 March lies outside 3 to 9 March and comes in once the end is the 12th.
    moved.setDateRangeEnd(at(2024, 3, 12));
    EXPECT_TRUE(moved.dateAppearsInObject(at(2024, 3, 11)));
    // 4 March was inside while the start was the 3rd, so the false result can only come from the
    // new start.
    moved.setDateRangeStart(at(2024, 3, 5));
    EXPECT_FALSE(moved.dateAppearsInObject(at(2024, 3, 4)));
}

TEST(DateObject, PeriodOverlapsARange)
{
    // Range ends count as whole days: a start at 23:00 on 12 March still takes in the 12th, and an
    // end at 23:59 on 20 March does not reach the 21st. Quarter 5 accepts a date of its year in
    // dateAppearsInObject(), yet here it fails even against the whole of 2024.
    const struct { const char* what; ZPRDateObject object; QDateTime start, end; bool overlaps; } cases[] = {
        {"Q1 from the December before", period(0, 0, 1, 2024), at(2023, 12, 15), at(2024, 2, 10), true},
        {"Q1 inside", period(0, 0, 1, 2024), at(2024, 2, 1), at(2024, 2, 10), true},
        {"Q2 from March", period(0, 0, 2, 2024), at(2024, 3, 15), at(2024, 4, 2), true},
        {"Q2 vs summer", period(0, 0, 2, 2024), at(2024, 7, 1), at(2024, 8, 1), false},
        {"Q3 in a whole year", period(0, 0, 3, 2024), at(2024, 1, 1), at(2024, 12, 31), true},
        {"Q2 vs other years", period(0, 0, 2, 2024), at(2022, 4, 1), at(2023, 6, 30), false},
        // Months are compared without their years: October to March misses the fourth quarter.
        {"Q4 across New Year", period(0, 0, 4, 2024), at(2024, 10, 1), at(2025, 3, 31), false},
        {"quarter 5", period(0, 0, 5, 2024), at(2024, 1, 1), at(2024, 12, 31), false},
        {"year in its own range", period(0, 0, 0, 2023), at(2023, 1, 1), at(2024, 12, 31), true},
        {"year strictly inside", period(0, 0, 0, 2023), at(2022, 1, 1), at(2024, 12, 31), false},
        {"year outside", period(0, 0, 0, 2025), at(2023, 1, 1), at(2024, 12, 31), false},
        {"day in range", period(3, 12, 0, 2024), at(2024, 3, 12, 23), at(2024, 3, 20), true},
        {"day on end", period(3, 20, 0, 2024), at(2024, 3, 12), at(2024, 3, 20), true},
        {"day after", period(3, 21, 0, 2024), at(2024, 3, 12), at(2024, 3, 20, 23, 59), false},
        // Day 0 stands for the last day of the month before.
        {"month, day 0", period(3, 0, 0, 2024), at(2024, 2, 29), at(2024, 3, 31), true},
        {"month, day 0 in month", period(3, 0, 0, 2024), at(2024, 3, 1), at(2024, 3, 31), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.object.objectAppearsInDateRange(c.start, c.end), c.overlaps) << c.what;
}

TEST(DateObject, MadeFromADateCopiesAndYears)
{
    ZPRDateObject fromDate;
    // The quarter is derived from the month: May falls in April to June, hence 2. No range is set,
    // so the parts alone describe the period.
    fromDate.initWithNSDate(at(2024, 5, 15, 13));
    EXPECT_EQ(fromDate.month(), 5);
    EXPECT_EQ(fromDate.day(), 15);
    EXPECT_EQ(fromDate.quarter(), 2);
    EXPECT_EQ(fromDate.year(), 2024);
    EXPECT_EQ(fromDate.shortYear(), 24);
    EXPECT_FALSE(fromDate.dateRangeStart());
    // Only the calendar day is compared: 8:00 equals an object made from 13:00.
    EXPECT_TRUE(fromDate.dateEqualsObject(at(2024, 5, 15, 8)));
    EXPECT_FALSE(fromDate.dateEqualsObject(at(2024, 5, 16)));
    // With its quarter set the object covers the whole quarter in every test.
    EXPECT_TRUE(fromDate.dateAppearsInObject(at(2024, 4, 1)));
    // The quarter also wins over month and day in the conversion, so 15 May comes back as 1 April,
    // the first day of its quarter.
    EXPECT_EQ(fromDate.convertToNSDate(), at(2024, 4, 1));

    const ZPRDateObject range = period(0, 0, 0, 2024, at(2024, 3, 3), at(2024, 3, 9));
    // copy() takes the parts over but not the range ends. The copy therefore stands for the whole
    // of 2024 and accepts 1 August, which the source with its March range would refuse.
    const ZPRDateObject copied = range.copy();
    EXPECT_FALSE(copied.dateRangeStart());
    EXPECT_FALSE(copied.dateRangeEnd());
    EXPECT_TRUE(copied.dateAppearsInObject(at(2024, 8, 1)));
    EXPECT_TRUE(range.dateRangeStart());

    // Month, day and quarter must all be cleared, since a remaining quarter 3 would keep 1 January
    // and 31 December out.
    const ZPRDateObject whole = period(8, 4, 3, 2024).makeYTD();
    EXPECT_EQ(whole.quarter(), 0);
    EXPECT_EQ(whole.month(), 0);
    EXPECT_EQ(whole.day(), 0);
    EXPECT_TRUE(whole.dateAppearsInObject(at(2024, 1, 1)));
    EXPECT_TRUE(whole.dateAppearsInObject(at(2024, 12, 31)));

    // The short year is the remainder after division by 100, whatever the century: 2150 gives 50
    // and 2200 gives 0.
    for (auto [year, shortYear] : {std::pair{2024, 24}, {1999, 99}, {2150, 50}, {2200, 0}, {2000, 0}})
        EXPECT_EQ(period(0, 0, 0, year).shortYear(), shortYear) << year;
    ZPRDateObject set = period(0, 0, 0, 2024);
    set.setYear(1999);
    // The short year is worked out at initialisation and setYear() leaves it as it was, so 24 from
    // 2024 remains after the change to 1999.
    EXPECT_EQ(set.shortYear(), 24);

    // Without a day the month alone converts to day 0, the last day of the month before, which is
    // the 29th in the leap year 2024.
    EXPECT_EQ(period(3, 0, 0, 2024).convertToNSDate(), at(2024, 2, 29));
    EXPECT_EQ(period(12, 25, 0, 2024).convertToNSDate(), at(2024, 12, 25));
    // The first month of a quarter is 3 * (quarter - 1) + 1, so quarter 4 starts in month 10.
    EXPECT_EQ(period(0, 0, 4, 2024).convertToNSDate(), at(2024, 10, 1));

    // An object that was never initialised can be read: its numbers are 0 and it has no range.
    const ZPRDateObject empty;
    EXPECT_EQ(empty.year(), 0);
    EXPECT_EQ(empty.quarter(), 0);
    EXPECT_FALSE(empty.dateRangeEnd());
}
