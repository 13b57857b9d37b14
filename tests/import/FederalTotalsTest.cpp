// The federal totals per check: the liability of a check, the 941 daily liability fields by the
// quarter, the federal-withholding day and range fields and the deposit and additional Medicare
// totals.
#include "base/ZPRDateObject.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDGTOManager.h"
#include "tests/form/PageBuilder.h"

#include <gtest/gtest.h>

#include <map>

using page_builder::field;
using platform::Decimal;

namespace {

// A GTO record of 35 columns with the given columns set.
QStringList gto(const std::map<int, QString>& columns)
{
    QStringList line(35);
    line[0] = "GTO";
    for (const auto& [column, text] : columns)
        line[column] = text;
    return line;
}

// A check with federal withholding only (column 11).
QStringList withholding(const QString& date, const QString& amount) { return gto({{2, date}, {11, amount}}); }

ZPRDateObject quarterOf(qint64 quarter)
{
    ZPRDateObject period;
    period.initWithDate(0, 0, quarter, 2026, std::nullopt, std::nullopt);
    return period;
}

} // namespace

TEST(FederalTotals, LiabilityOfACheck)
{
    ZPRWQDGTO check;
    // Withholding 100.00, social security 62.00 and its match, Medicare 14.50 and its match, an
    // earned income credit of 10.00.
    check.initWithLineParts(gto({{2, "2/15/2026"}, {11, "100.00"}, {7, "62.00"}, {30, "62.00"}, {9, "14.50"},
                                 {31, "14.50"}, {18, "10.00"}, {3, "1,500.00"}}));
    EXPECT_EQ(check.returnGTOValue(ZPRWQDGTO::kLiability), Decimal::fromString(u"243.00"));
    EXPECT_EQ(check.returnGTOValue(1), Decimal::fromString(u"1500"));
    EXPECT_EQ(check.returnGTOValue(22), Decimal::zero());
}

TEST(FederalTotals, DailyFieldsByQuarter)
{
    ZPRWQDGTOManager manager;
    for (const QStringList& record : {
             gto({{2, "02/15/2026"}, {11, "100.00"}, {7, "62.00"}, {30, "62.00"}, {9, "14.50"}, {31, "14.50"},
                  {18, "10.00"}, {26, "42.00"}, {27, "243.00"}, {32, "9.00"}, {33, "1000.00"}}),
             withholding("02/20/2026", "50.00"), withholding("08/15/2026", "200.00"),
             withholding("03/01/2026", "30.00"), withholding("03/10/2026", "5.00"), withholding("03/20/2026", "7.00"),
             withholding("13/45/2026", "1000.00"),   // a date that cannot be read falls in no period
         })
        manager.initWithLineParts(record);

    const QStringList names = {"94102-15", "94102-15-1", "94102-00-1", "94102", "FD!x0301", "FD!x030115",
                               "Deposit02", "941 Deposit", "Additional Medi Tax", "Additional Medi Wages"};
    QStringList records;
    for (const QString& name : names)
        records.append(page_builder::fld(name));
    const struct {
        qint64 quarter;
        QStringList values;   // in the order of the names
    } cases[] = {
        // The first check's liability takes its additional Medicare tax too.
        {1, {"252.000000", "252.000000", "302.000000", "", "30.000000", "35.000000", "42.000000", "243.000000",
             "9.000000", "1000.000000"}},
        // Month 02 of the third quarter is August.
        {3, {"200.000000", "200.000000", "200.000000", "", "0.000000", "0.000000", "0.000000", "0.000000",
             "0.000000", "0.000000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quarter);
        auto page = page_builder::page(records.join('\n'));
        ZPRFormArray pages{page.get()};
        manager.setQuarter(c.quarter);
        manager.fillFromWQD(quarterOf(c.quarter), pages);
        for (qsizetype i = 0; i < names.size(); ++i)
            EXPECT_EQ(field(*page, names[i]).returnContents(), c.values[i]) << names[i].toStdString();
    }
    ZPRDateObject year;
    year.initWithDate(0, 0, 0, 2026, std::nullopt, std::nullopt);
    EXPECT_EQ(manager.returnGTOValue(12, year), Decimal::fromString(u"392.00"));
}
