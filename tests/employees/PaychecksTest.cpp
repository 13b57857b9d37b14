// The checks of one employee: value codes, sums by period and state, the check day for the pay
// period that holds the 12th.
#include "employees/ZPRWQDGEN.h"
#include "tests/employees/EmployeeTestSupport.h"

#include <gtest/gtest.h>

using employees_test::gen;
using platform::Decimal;

namespace {

Decimal dec(const char* text) { return Decimal::fromString(QString::fromLatin1(text)); }

ZPRDateObject quarter(qint64 q, qint64 year = 2026)
{
    return ZPRDateObject().initWithDate(0, 0, q, year, std::nullopt, std::nullopt);
}

ZPRDateObject month(qint64 m, qint64 year = 2026)
{
    return ZPRDateObject().initWithDate(m, 0, 0, year, std::nullopt, std::nullopt);
}

} // namespace

TEST(Paychecks, ValueCodesReadTheirColumns)
{
    // Each amount column holds its own value, so a code that reads the wrong column shows.
    QStringList columns = gen({{1, "07/15/2026"}});
    const int columnOfCode[] = {0, 2, 4, 15, 5, 16, 6, 21, 7, 8, 22, 24, 23, 9, 10, 11, 18, 17, 25, 26};
    for (int code = 1; code <= 19; ++code)
        columns[columnOfCode[code]] = QString::number(code * 100 + columnOfCode[code]);
    columns[3] = "9999";   // not read
    const ZPRWQDGEN check(columns);
    for (int code = 1; code <= 19; ++code)
        EXPECT_EQ(check.returnGENValue(code), Decimal::fromInt(code * 100 + columnOfCode[code])) << code;
    EXPECT_EQ(check.returnGENValue(0), Decimal::zero());
    EXPECT_EQ(check.returnGENValue(20), Decimal::zero());
    EXPECT_EQ(check.checkDate()->date(), QDate(2026, 7, 15));
    EXPECT_FALSE(check.payPeriodStart());

    // A check date set later decides the periods the check is in.
    ZPRWQDGEN moved = check;
    moved.setCheckDate(QDateTime(QDate(2026, 11, 2), QTime(0, 0)));
    EXPECT_TRUE(quarter(4).dayAppearsInObject(moved.checkDay()));
    EXPECT_FALSE(quarter(3).dayAppearsInObject(moved.checkDay()));
}

TEST(Paychecks, SumsRoundAtEveryAdditionAndFollowTheState)
{
    ZPRWQDGENManager checks;
    checks.setState("CA");
    checks.initWithLineParts(gen({{1, "07/15/2026"}, {2, "1,234.565"}}), 1);
    checks.initWithLineParts(gen({{1, "08/14/2026"}, {2, "0.004"}}), 1);
    checks.initWithLineParts(gen({{1, "10/15/2026"}, {2, "500"}}), 1);
    checks.initWithLineParts(gen({{1, "08/31/2026"}, {2, ""}}), 1);
    // 1234.565 rounds to 1234.57 on the first addition; 0.004 added then rounds away.
    EXPECT_EQ(checks.returnGENValue(1, quarter(3)), dec("1234.57"));
    EXPECT_EQ(checks.returnGENValue(1, quarter(4)), dec("500"));
    EXPECT_EQ(checks.returnGENValue(20, quarter(3)), Decimal::zero());
    EXPECT_EQ(checks.recordCount(), 4);

    const struct {
        QString state;
        bool flag;
        bool sums;      // returnGENValue with the state and the ignore flag
        bool avoided;   // returnGENValueAvoidState with the state and the avoid flag
    } cases[] = {
        {"ca", false, true, true},
        {"NY", false, false, true},
        {"NY", true, true, true},
        {"CA", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state.toStdString() + (c.flag ? " yes" : " no"));
        EXPECT_EQ(checks.returnGENValue(1, quarter(4), c.state, c.flag), c.sums ? dec("500") : Decimal::zero());
        EXPECT_EQ(checks.returnGENValueAvoidState(1, quarter(4), c.state, c.flag), c.avoided ? dec("500") : Decimal::zero());
    }
    EXPECT_TRUE(checks.genExistsForDate(month(8)));
    EXPECT_FALSE(checks.genExistsForDate(month(9)));

    const ZPRWQDGENManager none;
    EXPECT_EQ(none.returnGENValue(1, quarter(3)), Decimal::zero());
    EXPECT_EQ(none.recordCount(), 0);
    EXPECT_FALSE(none.genExistsForDate(quarter(3)));
    EXPECT_FALSE(none.getGENDateForCounting(month(1)));
}

TEST(Paychecks, CheckDayOfThePayPeriodHoldingTheTwelfth)
{
    const struct {
        const char* name;
        QList<QStringList> checks;
        qint64 month, year;
        qint64 day;
    } cases[] = {
        {"period holds the 12th", {gen({{1, "01/24/2026"}, {19, "01/06/2026"}, {20, "01/19/2026"}})}, 1, 2026, 24},
        {"over the turn of the year", {gen({{1, "01/15/2026"}, {19, "12/29/2025"}, {20, "01/11/2026"}})}, 1, 2026, 0},
        {"first in the file decides",
         {gen({{1, "03/20/2026"}, {19, "03/01/2026"}, {20, "03/15/2026"}}),
          gen({{1, "03/13/2026"}, {19, "03/10/2026"}, {20, "03/13/2026"}})}, 3, 2026, 20},
        {"no start date", {gen({{1, "05/02/2026"}, {20, "05/30/2026"}})}, 3, 2026, 2},
        {"years play no part", {gen({{1, "06/19/2019"}, {19, "06/01/2019"}, {20, "06/15/2019"}})}, 6, 2026, 19},
        {"no check date", {gen({{19, "06/01/2026"}, {20, "06/15/2026"}})}, 6, 2026, 0},
        {"none holds it", {gen({{1, "06/30/2026"}, {19, "06/16/2026"}, {20, "06/30/2026"}})}, 6, 2026, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZPRWQDGENManager checks;
        for (const QStringList& line : c.checks)
            checks.initWithLineParts(line, 1);
        EXPECT_EQ(checks.returnCheckDayFor12(c.month, c.year), c.day);
    }

    // Only the day is carried into the asked month: a check of 1 March for February's period
    // gives 1 February, and one of the 31st gives February's last day.
    ZPRWQDGENManager checks;
    checks.initWithLineParts(gen({{1, "03/01/2026"}, {19, "02/01/2026"}, {20, "02/28/2026"}}), 1);
    const std::optional<ZPRDateObject> early = checks.getGENDateForCounting(month(2));
    ASSERT_TRUE(early);
    EXPECT_EQ(early->month(), 2);
    EXPECT_EQ(early->day(), 1);
    ZPRWQDGENManager late;
    late.initWithLineParts(gen({{1, "03/31/2026"}, {19, "02/01/2026"}, {20, "02/28/2026"}}), 1);
    const std::optional<ZPRDateObject> paid = late.getGENDateForCounting(month(2));
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->month(), 2);
    EXPECT_EQ(paid->day(), 28);
    EXPECT_EQ(paid->year(), 2026);
}
