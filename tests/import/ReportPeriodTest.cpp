// The report period of the DAT record by the kind of page 1, the period the managers sum over,
// the date fields, the semi-weekly periods and the quarter chosen after the read.
#include "form/PageRecords.h"
#include "form/ZPRForm.h"
#include "platform/Clock.h"
#include "tests/form/PageBuilder.h"
#include "tests/import/ImportTestSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// A page of these fields; names beginning "CB_" are check boxes.
std::unique_ptr<ZPRForm> pageOf(const QStringList& names, qint32 periodKind)
{
    QStringList records;
    for (const QString& name : names)
        records.append(name.startsWith("CB_") ? page_builder::fld(name, {{15, "3"}}) : page_builder::fld(name));
    auto page = page_builder::page(records.join('\n'));
    page->datData.quorvaneDateLimiter = periodKind;
    return page;
}

QString at(ZPRForm& page, const QString& name) { return page_builder::field(page, name).returnContents(); }
bool ticked(ZPRForm& page, const QString& name) { return page_builder::field(page, name).isChecked(); }

} // namespace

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

TEST(ReportPeriod, IsSetForTheEmployeeListWithoutPages)
{
    ZPRWQDSupport reader;   // no form set handed over
    ASSERT_TRUE(import_test::readText(reader, "DAT|2024|0|0|01/01/2024|12/31/2024\n"));
    EXPECT_EQ(reader.dateObject().year(), 2024);
    EXPECT_EQ(reader.dateObject().dateRangeEnd().value_or(QDateTime()).date(), QDate(2024, 12, 31));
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

TEST(DateFields, QuarterMonthAndYearFields)
{
    const QStringList names = {"Quarter", "Last Quarter", "QD+", "FirstDay", "LastDay", "Short Year", "Calendar Year",
                               "Quarter Number", "Month", "CB_1ST QTR", "CB_1stQuarter", "CB_2ND QTR", "CB_3RD QTR",
                               "CB_Annual"};
    // The date fields here have no format of their own, so they show "MM/dd/yy".
    const struct {
        QString dat;
        qint32 periodKind;
        QStringList values;   // Quarter, Last Quarter, QD+, FirstDay, LastDay, Short Year, Calendar Year,
                              // Quarter Number, Month
        QStringList ticked;
    } cases[] = {
        {"2024|1|0|01/01/2024|03/31/2024", 2,
         {"03/31/24", "12/31/23", "01/01/24", "01/01/24", "03/31/24", "24", "2024", "1", ""},
         {"CB_1ST QTR", "CB_1stQuarter"}},
        {"2009|0|5|05/01/2009|05/31/2009", 3,
         {"", "", "", "05/01/09", "05/31/09", "09", "2009", "2", QLocale::system().monthName(5)}, {"CB_2ND QTR"}},
        // Neither quarter nor month: an annual report; a page of kind 4 takes the quarter of its
        // first date.
        {"1999|0|0|08/01/1999||", 4, {"", "", "", "08/01/99", "", "99", "1999", "3", ""}, {"CB_Annual", "CB_3RD QTR"}},
        {"2010|0|0|01/01/2010|12/31/2010", 1, {"", "", "", "01/01/10", "12/31/10", "10", "2010", "", ""},
         {"CB_Annual"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dat.toStdString());
        auto page = pageOf(names, c.periodKind);
        ZPRFormArray pages{page.get()};
        ZPRWQDSupport reader;
        reader.setFormSet(&pages);
        ASSERT_TRUE(import_test::readText(reader, "DAT|" + c.dat + "\n"));
        for (qsizetype i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(at(*page, names[i]), c.values[i]) << names[i].toStdString();
        for (qsizetype i = c.values.size(); i < names.size(); ++i)
            EXPECT_EQ(ticked(*page, names[i]), c.ticked.contains(names[i])) << names[i].toStdString();
        EXPECT_EQ(page->reportStart, reader.firstDate()->date());
    }
}

TEST(DateFields, SemiWeeklyPeriodsOfTheRange)
{
    import_test::useResources(import_test::makeResources());
    QStringList names;
    for (int n = 1; n <= 5; ++n)
        names << QStringLiteral("PayPeriod SW Date %1").arg(n) << QStringLiteral("PayPeriod SW Tax %1").arg(n);
    auto page = pageOf(names, 2);
    ZPRFormArray pages{page.get()};
    ZPRWQDSupport reader;
    reader.setFormSet(&pages);
    // Thursday, July 4 to Tuesday, July 16, with New York withholding on some days.
    QString records = "DAT|2024|3|0|07/04/2024|07/16/2024\nPIM|NY Withholding|5||1035|NY\n";
    for (const auto& [day, amount] : QList<std::pair<QString, QString>>{
             {"07/05/2024", "10"}, {"07/08/2024", "20"}, {"07/09/2024", "1"}, {"07/12/2024", "30"}, {"07/16/2024", "40"},
             {"07/17/2024", "99"}})
        records += "CSI|NY|" + day + "|5|||||" + amount + "\n";
    ASSERT_TRUE(import_test::readText(reader, records));
    const QStringList expected = {"07/04/2024 - 07/05/2024", "10.000000", "07/06/2024 - 07/09/2024", "21.000000",
                                  "07/10/2024 - 07/12/2024", "30.000000", "07/13/2024 - 07/16/2024", "40.000000",
                                  "", ""};
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(at(*page, names[i]), expected[i]) << names[i].toStdString();
    import_test::restoreResources();
}

TEST(DateFields, TodayAndTheQuarterChosenByToday)
{
    auto page = pageOf({"today", "Quarter", "CB_4TH QTR"}, 2);
    ZPRFormArray pages{page.get()};
    ZPRWQDSupport reader;
    reader.setFormSet(&pages);
    platform::setNowForTests(QDateTime(QDate(2025, 9, 15), QTime(10, 0)));
    // Today's date is filled even when the file cannot be read.
    QString ein;
    EXPECT_FALSE(reader.readWQD("/nonexistent/data.wqd", pages, nullptr, nullptr, ein));
    EXPECT_EQ(at(*page, "today"), "09/15/25");

    const struct {
        QDate today;
        qint64 quarter;
        QDate first, last;
    } cases[] = {
        {{2025, 9, 15}, 4, {2024, 10, 1}, {2024, 12, 31}},   // the fourth quarter has not begun yet
        {{2025, 11, 3}, 4, {2025, 10, 1}, {2025, 12, 31}},
        {{2025, 9, 15}, 2, {2025, 4, 1}, {2025, 6, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString().toStdString());
        platform::setNowForTests(QDateTime(c.today, QTime(10, 0)));
        reader.setProperDatesFromQuarterSelect(c.quarter, pages);
        EXPECT_EQ(reader.quarter(), c.quarter);
        EXPECT_EQ(reader.firstDate()->date(), c.first);
        EXPECT_EQ(reader.lastDate()->date(), c.last);
        EXPECT_EQ(reader.dateObject().quarter(), c.quarter);
        // The quarter's fields and sums are of the chosen quarter's year, as its days are.
        EXPECT_EQ(reader.year(), c.last.year());
        EXPECT_EQ(at(*page, "Quarter"), c.last.toString("MM/dd/yy"));
    }
    EXPECT_TRUE(ticked(*page, "CB_4TH QTR"));
    platform::setNowForTests(std::nullopt);
}
