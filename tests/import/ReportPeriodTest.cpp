// The report period of the DAT record by the kind of page 1, and the period the managers sum over.
#include "form/PageRecords.h"
#include "form/ZPRForm.h"
#include "tests/import/ImportTestSupport.h"
#include "tests/import/QtPrinters.h"

#include <gtest/gtest.h>

TEST(ReportPeriod, ByTheKindOfPageOne)
{
    enum Kind { W2, Quarterly, Monthly, Annual };
    const struct {
        Kind kind;
        QString dat;
        qint64 annualQuarter;
        bool stateW2;
        qint64 quarter, month;
    } cases[] = {
        {Quarterly, "2024|0|5", 0, false, 2, 0},   // the quarter from the month
        {Monthly, "2024|0|5", 0, false, 0, 5},
        {W2, "2024|0|5", 0, false, 0, 0},
        {Quarterly, "2024|3|8", 0, false, 3, 0},
        {Quarterly, "2024|0|13", 0, false, 0, 0},  // no such month: no quarter
        {Quarterly, "2024|0|0", 0, false, 0, 0},
        {Monthly, "2024|2|5", 0, true, 0, 0},      // a state W-2 added from the state list
        {Annual, "2024|2|5", 3, false, 3, 0},      // the chosen quarter wins
        {W2, "2024|0|0", 4, false, 4, 0},
        {Annual, " 2024x|q|", 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dat.toStdString());
        ZPRForm page;
        page.datData.quorvaneDateLimiter = c.kind == Quarterly ? 2 : c.kind == Monthly ? 3 : c.kind == Annual ? 4 : 0;
        if (c.kind == W2)
            page.dcnData.formType = c_FormType_W2;
        ZPRFormArray pages{&page};
        ZPRWQDSupport reader;
        reader.setFormSet(&pages);
        reader.setAnnualReportQuarterNumber(c.annualQuarter);
        reader.setFillingOutStateW2(c.stateW2);
        ASSERT_TRUE(import_test::readText(reader, "DAT|" + c.dat + "|04/01/2024|063024\n"));
        qint64 year = -1, quarter = -1, month = -1;
        reader.getWQDDates(year, quarter, month);
        EXPECT_EQ(year, 2024);
        EXPECT_EQ(quarter, c.quarter);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(reader.dateObject().quarter(), c.quarter);
        EXPECT_EQ(reader.dateObject().month(), c.month);
        EXPECT_EQ(reader.dateObject().year(), 2024);
        EXPECT_EQ(reader.dateObject().day(), 0);
        EXPECT_EQ(reader.firstDate()->date(), QDate(2024, 4, 1));
        EXPECT_EQ(reader.lastDate()->date(), QDate(2024, 6, 30));
        EXPECT_EQ(reader.dateObject().dateRangeEnd()->date(), QDate(2024, 6, 30));
    }
}

TEST(ReportPeriod, UnreadableDatesAndNoRecord)
{
    ZPRForm page;
    page.datData.quorvaneDateLimiter = 2;
    ZPRFormArray pages{&page};
    ZPRWQDSupport reader;
    reader.setFormSet(&pages);
    ASSERT_TRUE(import_test::readText(reader, "DAT|2026|3|0|13/01/2026\n"));
    EXPECT_FALSE(reader.firstDate());
    EXPECT_FALSE(reader.lastDate());
    EXPECT_FALSE(reader.dateObject().dateRangeStart());
    EXPECT_EQ(reader.quarter(), 3);
    // A file without DAT record leaves the period of the reader as it was made.
    ZPRWQDSupport fresh;
    fresh.setFormSet(&pages);
    ASSERT_TRUE(import_test::readText(fresh, "EMP|Ana\n"));
    EXPECT_EQ(fresh.year(), 0);
    EXPECT_EQ(fresh.quarter(), 0);
    EXPECT_FALSE(fresh.firstDate());
}
