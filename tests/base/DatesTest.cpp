// Date patterns, typed dates, calendar parts, day comparisons and the date formulas of date
// fields, including days across a DST change.
#include "base/DateAdditions.h"
#include "base/ZPRUtilities.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using namespace SameDayAdditions;

namespace {

// The result is local time, so the moment it stands for depends on the zone in force when it is
// called. Tests about DST must therefore have their zone set before the first call.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// Local time of the test program is set to one time zone for the scope.
class ScopedTimeZone {
public:
    // The old value is copied into a string before setenv(), because the pointer from getenv() may
    // go stale once the environment changes.
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        // The C library keeps the zone it has already read, so it must be told to read TZ again
        // after each change.
        tzset();
    }
    ~ScopedTimeZone()
    {
        // A variable that was not set before is removed again instead of being given some value,
        // so later tests find the environment as it was.
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at all, which differs from being set to an empty text.
    std::optional<std::string> m_old;
};

// US Eastern time by its POSIX rule, which needs no zone files: DST from the second Sunday of
// March to the first Sunday of November.
class NewYorkTime : public ::testing::Test {
    // As a member of the fixture the zone is in place before the test body runs and is restored
    // when the fixture is destroyed, also after a failed ASSERT.
    ScopedTimeZone m_zone{"EST5EDT,M3.2.0,M11.1.0"};
};

} // namespace

TEST(DatePatterns, ParsingIsStrict)
{
    // With "yy" the years 00 to 40 belong to 2000 and 41 to 99 to 1900, while "yyyy" takes "24"
    // literally as the year 24. Separators permit single digits, as in "3/5/24", but fields that
    // touch need their full width, so "30524" fails for MMddyy. A weekday has to agree with the
    // date: 5 March 2024 is a Tuesday, so "Monday" is refused. A part that the pattern lacks
    // starts at its lowest value, so "Q1 2024" is 1 January.
    const struct { const char* text; const char* pattern; std::optional<QDateTime> date; } cases[] = {
        {"030524", "MMddyy", at(2024, 3, 5)},
        {"030540", "MMddyy", at(2040, 3, 5)},
        {"030541", "MMddyy", at(1941, 3, 5)},
        {"123199", "MMddyy", at(1999, 12, 31)},
        {"3/5/24", "MM/dd/yy", at(2024, 3, 5)},
        {"03/05/00", "MM/dd/yy", at(2000, 3, 5)},
        {"3/5/2024", "MM/dd/yyyy", at(2024, 3, 5)},
        {"12/31/24", "MM/dd/yyyy", at(24, 12, 31)},
        {"02/29/2024", "MM/dd/yyyy", at(2024, 2, 29)},
        {"03-05-2024", "MM-dd-yyyy", at(2024, 3, 5)},
        {"240305", "yyMMdd", at(2024, 3, 5)},
        {"Mar 5 2024", "MMM d y", at(2024, 3, 5)},
        {"mar 15 1999", "MMM d y", at(1999, 3, 15)},
        {"June 1 2024", "MMMM d y", at(2024, 6, 1)},
        {"Tuesday 03/05/2024", "EEEE MM/dd/yyyy", at(2024, 3, 5)},
        {"03/05/2024 14:07:09", "MM/dd/yyyy HH:mm:ss", at(2024, 3, 5, 14, 7, 9)},
        {"2024-03-05", "yyyy-MM-dd", at(2024, 3, 5)},
        {"20240305", "yyyyMMdd", at(2024, 3, 5)},
        {"Q1 2024", "'Q'M y", at(2024, 1, 1)},
        {"13/05/2024", "MM/dd/yyyy", std::nullopt},
        {"00/05/2024", "MM/dd/yyyy", std::nullopt},
        {"02/30/2024", "MM/dd/yyyy", std::nullopt},
        {"02/29/2023", "MM/dd/yyyy", std::nullopt},
        {"03/05/0000", "MM/dd/yyyy", std::nullopt},
        {"03/05/2024", "MM/dd/yy", std::nullopt},
        {"3/5/2024x", "MM/dd/yyyy", std::nullopt},
        {" 3/5/2024", "MM/dd/yyyy", std::nullopt},
        {"3-5-2024", "MM/dd/yyyy", std::nullopt},
        {"03/5", "MM/dd/yyyy", std::nullopt},
        {"0305245", "MMddyy", std::nullopt},
        {"30524", "MMddyy", std::nullopt},
        {"3/5/24", "MMddyy", std::nullopt},
        {"２/5/2024", "MM/dd/yyyy", std::nullopt},
        {"Foo 5 2024", "MMM d y", std::nullopt},
        {"Monday 03/05/2024", "EEEE MM/dd/yyyy", std::nullopt},
        {"03/05/2024 24:00:00", "MM/dd/yyyy HH:mm:ss", std::nullopt},
        {"", "MM/dd/yyyy", std::nullopt},
    };
    // The texts go through fromUtf8() because one row starts with a full-width digit, which looks
    // like a number but must not be read as one.
    for (const auto& c : cases)
        EXPECT_EQ(parseDatePattern(QString::fromUtf8(c.text), c.pattern), c.date)
            << c.text << " / " << c.pattern;
}

TEST(DatePatterns, FormattingAndReadingBack)
{
    // Month, day, minute and second are single digits here, so missing zero padding shows: "MM"
    // must give 03 while "d" gives 5. In the last row the doubled quote inside quoted text stands
    // for one apostrophe.
    const QDateTime date = at(2024, 3, 5, 14, 7, 9);
    const struct { const char* pattern; const char* text; } cases[] = {
        {"MMddyy", "030524"},
        {"MM/dd/yy", "03/05/24"},
        {"MM/dd/yyyy", "03/05/2024"},
        {"MM-dd-yyyy", "03-05-2024"},
        {"yyMMdd", "240305"},
        {"MMM d y", "Mar 5 2024"},
        {"MM/dd/yyyy HH:mm:ss", "03/05/2024 14:07:09"},
        {"yyyy-MM-dd", "2024-03-05"},
        {"yyyyMMdd", "20240305"},
        {"EEEE", "Tuesday"},
        {"EEE, MMMM d", "Tue, March 5"},
        {"'Quarter' M, 'o''clock' H", "Quarter 3, o'clock 14"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDatePattern(date, c.pattern), c.text) << c.pattern;
        // Only patterns with "yy" are read back. In this table each of them also has month and
        // day, so the parsed optional holds a date and may be dereferenced; "EEEE" alone could not
        // name a day.
        if (QString(c.pattern).contains("yy")) {
            // The comparison is by day, since patterns without HH:mm:ss lose the 14:07:09.
            EXPECT_TRUE(sameDayAs(*parseDatePattern(c.text, c.pattern), date)) << c.pattern;
        }
    }
    EXPECT_EQ(formatDatePattern(at(1999, 12, 31), "MM/dd/yy"), "12/31/99");
    EXPECT_EQ(formatDatePattern(at(1999, 1, 2), "M/d/yy"), "1/2/99");
    // An invalid date formats to an empty text and not to zeros.
    EXPECT_EQ(formatDatePattern(QDateTime(), "MM/dd/yyyy"), "");
    EXPECT_EQ(dayRepresentation(at(2024, 3, 3)), "Sunday");
    EXPECT_EQ(dateRepresentation(at(2024, 12, 25)), "Dec 25 2024");
}

TEST(TypedDates, StringToDateReadsFortyAs2040)
{
    // Only the first three parts between slashes count, and of the year only its leading digits:
    // "99abc" is 99 and becomes 1999, "0024" is 24 and becomes 2024, and an empty year is 0 and
    // becomes 2000. This is looser than parseDatePattern(), which refuses trailing text. A missing
    // part, an impossible date or a year too long for a number gives no date.
    const struct { const char* text; std::optional<QDateTime> date; } cases[] = {
        {"3/5/24", at(2024, 3, 5)},
        {"3/5/41", at(1941, 3, 5)},
        {"3/5/40", at(2040, 3, 5)},
        {"03/05/2024", at(2024, 3, 5)},
        {"12/31/0024", at(2024, 12, 31)},
        {"3/5/24/extra", at(2024, 3, 5)},
        {"3/5/99abc", at(1999, 3, 5)},
        {"3/5/", at(2000, 3, 5)},
        {"030524", at(2024, 3, 5)},
        {"3/5", std::nullopt},
        {"13/45/2024", std::nullopt},
        {"3/5/99999999999999999999", std::nullopt},
        {"hello", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZPRUtilities::stringToDate(c.text), c.date) << c.text;
}

TEST(TypedDates, FlexDateAndYearRepair)
{
    // The same function takes six digits without separators, a short year and a full year; the
    // caller does not name the pattern.
    EXPECT_EQ(flexDateFromString("030524"), at(2024, 3, 5));
    EXPECT_EQ(flexDateFromString("3/5/24"), at(2024, 3, 5));
    EXPECT_EQ(flexDateFromString("3/5/41"), at(1941, 3, 5));
    EXPECT_EQ(flexDateFromString("3/5/1999"), at(1999, 3, 5));
    // An impossible day is refused here and not rolled over to 1 March, as dateWithValues() would
    // do.
    EXPECT_EQ(flexDateFromString("2/30/2024"), std::nullopt);
    EXPECT_EQ(flexDateFromString("junk"), std::nullopt);

    // The repair turns a year of the form 00yy into 20yy, but only if the format, in either letter
    // case and with or without brackets, is month, day and four-digit year with two slashes. With
    // "MM/DD/YY", dashes or a single slash the date comes back unchanged, and so does a year such
    // as 1024.
    const struct { const char* date; const char* format; const char* result; } cases[] = {
        {"12/31/0024", "MM/DD/YYYY", "12/31/2024"},
        {"12/31/0024", "[MM/DD/YYYY]", "12/31/2024"},
        {"12/31/0024", "mm/dd/yyyy", "12/31/2024"},
        {"12/31/1024", "MM/DD/YYYY", "12/31/1024"},
        {"12/31/0024", "MM/DD/YY", "12/31/0024"},
        {"12-31-0024", "MM-DD-YYYY", "12-31-0024"},
        {"1231/0024", "MMDD/YYYY", "1231/0024"},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validateDate(c.date, c.format), c.result) << c.date << " " << c.format;
}

TEST(Calendar, PartsAndMonthLengths)
{
    // 2000 is a leap year because it divides by 400, 1900 is not because it divides only by 100.
    // Months outside 1 to 12 answer 31 instead of failing.
    const struct { qint64 month, year, days; } months[] = {
        {2, 2024, 29}, {2, 2000, 29}, {2, 2023, 28}, {2, 1900, 28}, {4, 2024, 30},
        {6, 2024, 30}, {9, 2024, 30}, {11, 2024, 30}, {1, 2024, 31}, {12, 2024, 31},
        {0, 2024, 31}, {13, 2024, 31},
    };
    for (const auto& m : months)
        EXPECT_EQ(lastDayOfMonth(m.month, m.year), m.days) << m.month << "/" << m.year;

    // Days count from 1: 31 + 28 + 1 = 60 for 1 March, and 61 one year later because February has
    // 29 days.
    EXPECT_EQ(dayOfYear(at(2023, 3, 1)), 60);
    EXPECT_EQ(dayOfYear(at(2024, 3, 1)), 61);
    EXPECT_EQ(dayOfYear(at(2024, 12, 31)), 366);
    EXPECT_EQ(dayOfYear(at(2024, 1, 1)), 1);

    // The week runs from Sunday as 1 to Saturday as 7, whereas QDate::dayOfWeek() starts with
    // Monday as 1. Code that mixes the two is off by a day.
    EXPECT_EQ(dayOfWeek(at(2024, 3, 3)), 1);    // Sunday
    EXPECT_EQ(dayOfWeek(at(2024, 3, 4)), 2);
    EXPECT_EQ(dayOfWeek(at(2024, 3, 9)), 7);    // Saturday
    // 0 is outside the range 1 to 7 and so marks an invalid date.
    EXPECT_EQ(dayOfWeek(QDateTime()), 0);

    // A calendar year below 100 is a two-digit year, 40 being 1940.
    EXPECT_EQ(yearOfDate(at(40, 1, 1)), 1940);
    EXPECT_EQ(yearOfDate(at(99, 1, 1)), 1999);
    // 39 is the last year moved to the 2000s here. Text parsing draws the line one year later, so
    // a typed 40 becomes 2040 while a calendar year 40 becomes 1940.
    EXPECT_EQ(yearOfDate(at(39, 1, 1)), 2039);
    // From 100 on the year is taken as it stands.
    EXPECT_EQ(yearOfDate(at(100, 1, 1)), 100);
    EXPECT_EQ(yearOfDate(at(2024, 1, 1)), 2024);

    // The five parts read below all differ, so a function that returned the wrong part would be
    // noticed.
    const QDateTime moment = at(2024, 7, 4, 13, 45, 30);
    EXPECT_EQ(monthOfYear(moment), 7);
    EXPECT_EQ(dayOfMonth(moment), 4);
    EXPECT_EQ(hourOfDay(moment), 13);
    EXPECT_EQ(minuteOfHour(moment), 45);
    EXPECT_EQ(secondOfMinute(moment), 30);

    EXPECT_TRUE(isLastDayOfMonth(at(2024, 2, 29, 12)));
    EXPECT_FALSE(isLastDayOfMonth(at(2024, 2, 28)));
    EXPECT_TRUE(isLastDayOfMonth(at(2023, 2, 28)));
}

TEST(Calendar, DatesFromPartsRollOver)
{
    // The order is day, month, year, unlike at() with year first: (5, 3, 2024) is 5 March.
    EXPECT_EQ(dateWithValues(5, 3, 2024), at(2024, 3, 5));
    // Day 0 is the day before the first of the month, which makes it a way to get the last day of
    // the previous month, leap years included.
    EXPECT_EQ(dateWithValues(0, 3, 2024), at(2024, 2, 29));
    EXPECT_EQ(dateWithValues(0, 1, 2024), at(2023, 12, 31));
    EXPECT_EQ(dateWithValues(32, 1, 2024), at(2024, 2, 1));
    EXPECT_EQ(dateWithValues(1, 13, 2023), at(2024, 1, 1));
    EXPECT_EQ(dateWithValues(1, 0, 2024), at(2023, 12, 1));
    // Month 0 is December of the year before, so month -1 is November 2023.
    EXPECT_EQ(dateWithValues(15, -1, 2024), at(2023, 11, 15));
    EXPECT_EQ(dateWithValues(5, 3, 2024, 14, 7, 9), at(2024, 3, 5, 14, 7, 9));
    // Time parts roll over as well: hour 25 of 31 December is 1:00 on the next day, which also
    // moves month and year.
    EXPECT_EQ(dateWithValues(31, 12, 2024, 25, 0, 0), at(2025, 1, 1, 1));
    EXPECT_EQ(dateWithValues(1, 1, 2024, 0, 0, -1), at(2023, 12, 31, 23, 59, 59));
    // A year beyond what the calendar can hold gives an invalid date instead of wrapping round to
    // some other year.
    EXPECT_FALSE(dateWithValues(1, 1, 1'000'000'000'000).isValid());

    EXPECT_EQ(addDays(at(2024, 3, 1, 9), -1), at(2024, 2, 29, 9));
    EXPECT_EQ(startOfDay(at(2024, 3, 5, 14, 7, 9)), at(2024, 3, 5));
    // The end of a day is its last whole second, so moments within that second lie after it.
    EXPECT_EQ(endOfDay(at(2024, 3, 5, 1)), at(2024, 3, 5, 23, 59, 59));

    // The clock is fixed because a missing start means now; without this the expected 12 March at
    // 8:00 would depend on the day of the run.
    platform::setNowForTests(at(2024, 3, 5, 8));
    EXPECT_EQ(aWeekInTheFuture(std::nullopt), at(2024, 3, 12, 8));
    EXPECT_EQ(aWeekInTheFuture(at(2024, 12, 30)), at(2025, 1, 6));
    // The fixed time lives outside this test, so it has to be cleared or later tests in the same
    // program would still see 5 March.
    platform::setNowForTests(std::nullopt);
}

TEST(Calendar, DayComparisonsIgnoreTheTime)
{
    const QDateTime morning = at(2024, 3, 5, 0, 0, 0);
    const QDateTime night = at(2024, 3, 5, 23, 59, 59);
    const QDateTime nextDay = at(2024, 3, 6, 0, 0, 0);
    // Both orders are tested: neither the later nor the earlier time makes one of them "after" on
    // the same date.
    EXPECT_FALSE(afterThisDay(night, morning));
    EXPECT_FALSE(afterThisDay(morning, night));
    EXPECT_FALSE(beforeThisDay(morning, night));
    EXPECT_TRUE(sameDayAs(morning, night));
    // These moments are one second apart, yet they fall on different days. Elapsed time is no
    // measure here.
    EXPECT_TRUE(afterThisDay(nextDay, night));
    EXPECT_TRUE(beforeThisDay(night, nextDay));
    EXPECT_FALSE(sameDayAs(night, nextDay));

    // Later day, earlier month or year: the year decides first, then the month.
    EXPECT_TRUE(afterThisDay(at(2025, 1, 1), at(2024, 12, 31)));
    // The day numbers alone would say the opposite, 28 against 1, so the month has to be looked at
    // first.
    EXPECT_TRUE(beforeThisDay(at(2024, 2, 28), at(2024, 3, 1)));
    EXPECT_TRUE(sameMonthAs(at(2024, 3, 1), at(2024, 3, 31, 23)));
    // The same month of another year does not count as the same month.
    EXPECT_FALSE(sameMonthAs(at(2024, 3, 1), at(2023, 3, 1)));
    EXPECT_TRUE(sameYearAs(at(2024, 1, 1), at(2024, 12, 31)));
    EXPECT_FALSE(sameYearAs(at(2024, 1, 1), at(2023, 12, 31, 23, 59, 59)));
}

TEST_F(NewYorkTime, DaysAcrossDaylightSavingChanges)
{
    // 10 March 2024 has 23 hours, 3 November 2024 has 25.
    const QDateTime springMidnight = at(2024, 3, 10);
    const QDateTime fallMidnight = at(2024, 11, 3);
    // These two checks prove that the zone is really in force. In a zone without DST both days
    // would have 24 hours and the rest of the test would pass without showing anything.
    ASSERT_EQ(springMidnight.secsTo(at(2024, 3, 11)), 23 * 3600);
    ASSERT_EQ(fallMidnight.secsTo(at(2024, 11, 4)), 25 * 3600);

    EXPECT_TRUE(sameDayAs(springMidnight, at(2024, 3, 10, 23, 59)));
    EXPECT_TRUE(sameDayAs(fallMidnight, at(2024, 11, 3, 23, 59)));
    // 24 hours after midnight is still the same day there.
    EXPECT_TRUE(sameDayAs(fallMidnight.addSecs(24 * 3600), fallMidnight));

    EXPECT_EQ(addDays(at(2024, 3, 9), 1), springMidnight);
    // Going back 24 hours from midnight on the 11th would land at 23:00 on 9 March, because the
    // 10th is an hour short.
    EXPECT_EQ(addDays(at(2024, 3, 11), -1), springMidnight);
    // Here 7 times 24 hours would end at 23:00 on 8 November, a day early.
    EXPECT_EQ(addDays(at(2024, 11, 2), 7), at(2024, 11, 9));
    EXPECT_EQ(aWeekInTheFuture(at(2024, 10, 30)), at(2024, 11, 6));
    // Subtracting the ten hours on the clock would give 23:00 on 9 March, since only nine have
    // passed since midnight.
    EXPECT_EQ(startOfDay(at(2024, 3, 10, 10)), springMidnight);
    EXPECT_EQ(startOfDay(at(2024, 11, 3, 22)), fallMidnight);
    // Midnight plus 86399 seconds would already be 0:59:59 on 11 March.
    EXPECT_EQ(endOfDay(springMidnight), at(2024, 3, 10, 23, 59, 59));
    // 3:00 is a clock reading, not three hours after midnight, which would be 4:00 on this day.
    EXPECT_EQ(dateWithValues(10, 3, 2024, 3, 0, 0), at(2024, 3, 10, 3));
}

TEST(DateFormulas, TitlesOfDateFields)
{
    // A trailing "M" in either case counts months, "BD" counts days without weekends, and "*" or
    // "SW" moves a result on a weekend to Monday: 6 March + 10 is Saturday the 16th, so the 18th.
    // A month formula that starts on the last day of a month ends on the last day of the target
    // month, so 28 February 2023 becomes 31 March. Titles with "Federal" need no sign or count;
    // they pick a coming Wednesday or Friday from the weekday of the start.
    const struct { const char* title; QDateTime from; QDateTime to; } cases[] = {
        {"SD+15", at(2024, 3, 1), at(2024, 3, 16)},
        {"TD-2", at(2024, 3, 5), at(2024, 3, 3)},
        {"TD 2", at(2024, 3, 5), at(2024, 3, 3)},           // any sign but "+" goes back
        {"SD+1 2", at(2024, 3, 1), at(2024, 3, 13)},          // every digit joins the count
        {"SD+1", at(2024, 3, 5, 10, 30), at(2024, 3, 6, 10, 30)},
        {"ED+1BD", at(2024, 3, 1), at(2024, 3, 4)},           // Friday -> Monday
        {"ED+2BD", at(2024, 3, 7), at(2024, 3, 11)},          // Thursday -> Monday
        {"ED-2BD", at(2024, 3, 5), at(2024, 3, 1)},           // Tuesday -> Friday
        {"ED+5BD", at(2024, 3, 4), at(2024, 3, 11)},
        {"ED+1BD", at(2024, 3, 9), at(2024, 3, 10)},          // a Saturday start ends on Sunday
        {"TD+3M", at(2024, 1, 31), at(2024, 4, 30)},
        {"TD+1M", at(2023, 2, 28), at(2023, 3, 31)},
        {"TD+1M", at(2024, 1, 31), at(2024, 2, 29)},
        {"TD+1M", at(2024, 4, 30, 15), at(2024, 5, 31)},      // the last day lands at midnight
        {"TD+1m", at(2024, 1, 15, 15), at(2024, 2, 15, 15)},
        {"TD+12M", at(2024, 2, 29), at(2025, 2, 28)},
        {"TD+1M*", at(2024, 7, 15), at(2024, 8, 15)},
        {"TD+1M*", at(2024, 5, 15), at(2024, 6, 17)},        // Saturday 15 June rolls on
        {"SD+10*", at(2024, 3, 6), at(2024, 3, 18)},          // Saturday -> Monday
        {"SD+11*", at(2024, 3, 6), at(2024, 3, 18)},          // Sunday -> Monday
        {"SD+12*", at(2024, 3, 6), at(2024, 3, 18)},
        {"SD+2SW", at(2024, 3, 7), at(2024, 3, 11)},
        {"SD+0*", at(2024, 3, 9), at(2024, 3, 9)},            // no count, no roll
        {"SD+", at(2024, 3, 9), at(2024, 3, 9)},
        {"QDFederal", at(2024, 3, 6), at(2024, 3, 13)},        // Wednesday -> next Wednesday
        {"QDFederal", at(2024, 3, 9), at(2024, 3, 15)},        // Saturday -> next Friday
        {"Federal", at(2024, 3, 3), at(2024, 3, 8)},
        {"Federal", at(2024, 3, 4), at(2024, 3, 8)},
        {"Federal", at(2024, 3, 5), at(2024, 3, 8)},
        {"Federal", at(2024, 3, 7), at(2024, 3, 13)},
        {"Federal", at(2024, 3, 8), at(2024, 3, 13)},
        {"SD+3federal", at(2024, 3, 6), at(2024, 3, 9)},       // case counts for "Federal"
    };
    // The start date is printed too, because several rows share a title and differ only in their
    // start.
    for (const auto& c : cases)
        EXPECT_EQ(ZPRUtilities::ChangeDatePassed(c.from, c.title, 3), c.to)
            << c.title << " from " << c.from.toString(Qt::ISODate).toStdString();
}

TEST(DateFormulas, MonthFormulasFollowTheirSign)
{
    // The last day of the month stays the last day when going back as well: 30 April less two
    // months is 29 February, not the 30th or 28th. January less one month borrows a year and keeps
    // the time of 9:00.
    const struct { const char* title; QDateTime from; QDateTime to; } cases[] = {
        {"TD-3M", at(2024, 5, 15), at(2024, 2, 15)},
        {"TD-1M", at(2024, 3, 31), at(2024, 2, 29)},
        {"TD-2M", at(2024, 4, 30), at(2024, 2, 29)},
        {"TD-1M", at(2024, 1, 10, 9), at(2023, 12, 10, 9)},
        {"TD-3M", at(2024, 2, 29), at(2023, 11, 30)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZPRUtilities::ChangeDatePassed(c.from, c.title, 3), c.to) << c.title;
}

TEST(DateFormulas, TitlesWithoutAFormulaChangeNothing)
{
    const QDateTime date = at(2024, 3, 5, 8);
    EXPECT_EQ(ZPRUtilities::ChangeDatePassed(std::nullopt, "SD+15", 3), std::nullopt);
    // The title is shorter than the offset, so there is no sign to read.
    EXPECT_EQ(ZPRUtilities::ChangeDatePassed(date, "S5", 3), date);
    // The offset counts characters from 1: 3 names the "+" in "SD+15". 0, 6 and -4 point outside
    // the five characters, and the date comes back unchanged.
    EXPECT_EQ(ZPRUtilities::ChangeDatePassed(date, "SD+15", 0), date);
    EXPECT_EQ(ZPRUtilities::ChangeDatePassed(date, "SD+15", 6), date);
    EXPECT_EQ(ZPRUtilities::ChangeDatePassed(date, "SD+15", -4), date);
    // The sign is read where the offset points: "5" is no "+", so five days back.
    EXPECT_EQ(ZPRUtilities::ChangeDatePassed(date, "SD+15", 5), at(2024, 2, 29, 8));
    EXPECT_EQ(ZPRUtilities::ChangeDatePassed(date, "SD", 3), date);
    // "Federal" is recognised by the word itself, with no sign at the third character: Tuesday 5
    // March goes to Friday the 8th and keeps its 8:00.
    EXPECT_EQ(ZPRUtilities::ChangeDatePassed(date, "Federal", 3), at(2024, 3, 8, 8));
    // A garbled count stays inside the calendar instead of overflowing.
    const auto far = ZPRUtilities::ChangeDatePassed(date, "SD+99999999999999999999999", 3);
    // This has to stop the test, because the next line dereferences the result.
    ASSERT_TRUE(far);
    EXPECT_TRUE(far->isValid());
}

TEST_F(NewYorkTime, DateFormulasAddCalendarDaysAcrossDaylightSaving)
{
    // A start at midnight makes an hour gained or lost visible as a wrong date: "SD+7" from 1
    // November done as 168 hours would end at 23:00 on the 7th. The fixture has already set the
    // zone when these dates are built.
    const struct { const char* title; QDateTime from; QDateTime to; } cases[] = {
        {"QDFederal", at(2024, 10, 30), at(2024, 11, 6)},      // the autumn change in between
        {"QDFederal", at(2024, 3, 6), at(2024, 3, 13)},        // the spring change in between
        {"SD+7", at(2024, 11, 1), at(2024, 11, 8)},
        {"SD-7", at(2024, 11, 8), at(2024, 11, 1)},
        {"SD-1", at(2024, 3, 11), at(2024, 3, 10)},
        {"SD+1", at(2024, 3, 9, 2, 30), at(2024, 3, 10, 3, 30)},  // 2:30 does not exist that day
        {"ED+1BD", at(2024, 11, 1), at(2024, 11, 4)},
        {"ED+1BD", at(2024, 3, 8), at(2024, 3, 11)},
        {"ED-1BD", at(2024, 11, 4), at(2024, 11, 1)},
        {"SD+2*", at(2024, 11, 1), at(2024, 11, 4)},           // Sunday 3 November rolls on
        {"TD+1M", at(2024, 10, 31), at(2024, 11, 30)},
    };
    for (const auto& c : cases) {
        const auto result = ZPRUtilities::ChangeDatePassed(c.from, c.title, 3);
        // An ASSERT, because both the comparison and its message dereference the result.
        ASSERT_TRUE(result) << c.title;
        EXPECT_EQ(*result, c.to) << c.title << " from "
                                 << c.from.toString(Qt::ISODate).toStdString() << " gave "
                                 << result->toString(Qt::ISODate).toStdString();
    }
}
