// The state and local items of an employee's checks: reading, value codes and rates, sums by
// item, period and state, existence tests, distinct items, pay checks, and the state items the
// year's conversion list makes local.
#include "company/ZPRSQLSupport.h"
#include "employees/ZPRWQDELI.h"
#include "employees/ZPRWQDESI.h"
#include "import/ZPRWQDSupport.h"
#include "tests/employees/EmployeeTestSupport.h"
#include "tests/import/ImportTestSupport.h"

#include <gtest/gtest.h>

using employees_test::eli;
using employees_test::esi;
using platform::Decimal;

namespace {

Decimal dec(const char* text) { return Decimal::fromString(QString::fromLatin1(text)); }

ZPRDateObject quarter(qint64 q) { return ZPRDateObject().initWithDate(0, 0, q, 2026, std::nullopt, std::nullopt); }

// A reader that has read the payroll items the records name: OR withholding (21), OR company
// unemployment (22), PA employee unemployment (30) and the TriMet local tax (24).
class ItemRecords : public ::testing::Test {
protected:
    static void SetUpTestSuite() { import_test::useResources(import_test::makeResources()); }
    static void TearDownTestSuite() { import_test::restoreResources(); }
    void SetUp() override
    {
        ASSERT_TRUE(import_test::readText(reader, "VER|3.02\nDAT|2026|3|0|07/01/2026|09/30/2026\n"
                                                  "PIM|OR Withholding|21|OR W/H|1037|OR||4827150-3\n"
                                                  "PIM|OR SUI|22|OR UI|1050|OR||4827150-3\n"
                                                  "PIM|PA SUI Employee|30|PA UI|1048|PA||\n"
                                                  "PIM|TriMet Transit|24|TriMet|5150|OR||4827150-3"));
        esiRecords.setPimCodeManager(reader.pimCodeManager());
        eliRecords.setPimCodeManager(reader.pimCodeManager());
    }
    // An ESI record of the OR withholding item unless other columns say otherwise.
    void addESI(employees_test::Columns columns)
    {
        QStringList line = esi({{1, "OR"}, {2, "07/15/2026"}, {3, "21"}});
        for (const auto& [index, value] : columns)
            line[index] = value;
        EXPECT_EQ(esiRecords.initWithLineParts(line, 1, &reader), 0);
    }
    void addELI(employees_test::Columns columns)
    {
        QStringList line = eli({{1, "OR"}, {2, "07/15/2026"}, {3, "24"}});
        for (const auto& [index, value] : columns)
            line[index] = value;
        eliRecords.initWithLineParts(line, 1, &reader);
    }

    ZPRWQDSupport reader;
    ZPRWQDESIManager esiRecords;
    ZPRWQDELIManager eliRecords;
};

} // namespace

TEST_F(ItemRecords, ReadingTheColumns)
{
    addESI({{4, "-100.00"}, {5, "250.00"}, {6, "1"}, {7, "2"}, {8, "3"}, {9, "4"}, {10, "5"}, {13, "8"}, {14, "9"},
            {15, "4827150-3"}, {16, "11"}, {17, "12"}});
    addESI({{2, "08/14/2026"}, {3, "99"}, {11, "08/01/2026"}});
    const ZPRWQDESI& first = esiRecords.items()[0];
    EXPECT_EQ(first.pimID(), "1037");
    EXPECT_EQ(first.pimIDAsInt(), 1037);
    EXPECT_EQ(first.subCategory(), 2);
    // A negative total wages takes the taxable wages.
    const char* expected[] = {"", "250", "250", "1", "2", "3", "4", "5", "8", "9", "", "11", "12"};
    for (int code = 1; code <= 12; ++code) {
        if (code != 10) {
            EXPECT_EQ(first.returnESIValue(code), dec(expected[code])) << code;
        }
    }
    EXPECT_EQ(first.accountNumber(), "4827150-3");
    // Without a pay period the check date stands in on both ends.
    EXPECT_EQ(first.payPeriodStart()->date(), QDate(2026, 7, 15));
    EXPECT_EQ(first.payPeriodEnd()->date(), QDate(2026, 7, 15));
    // An item no PIM record has: no tax type, subcategory 0.
    const ZPRWQDESI& unknown = esiRecords.items()[1];
    EXPECT_EQ(unknown.pimID(), "");
    EXPECT_EQ(unknown.pimIDAsInt(), 0);
    EXPECT_EQ(unknown.subCategory(), 0);
    EXPECT_EQ(unknown.payPeriodStart()->date(), QDate(2026, 8, 1));
    EXPECT_EQ(unknown.payPeriodEnd()->date(), QDate(2026, 8, 14));

    // An ELI record keeps the pay period it has, none included, and its unique id as a number.
    addELI({{4, "-5"}, {12, "07/15/2026"}});
    const ZPRWQDELI& local = eliRecords.items()[0];
    EXPECT_EQ(local.internalIndexAsInt(), 24);
    EXPECT_EQ(local.pimIDAsInt(), 5150);
    EXPECT_EQ(local.returnELIValue(1), dec("-5"));
    EXPECT_FALSE(local.payPeriodStart());
    EXPECT_EQ(local.payPeriodEnd()->date(), QDate(2026, 7, 15));
    EXPECT_EQ(local.returnELIValue(11), Decimal::zero());
}

// Amounts are kept compactly where they can be: each reads back as the decimal of its text, to
// its last digit and written form, and one amount too wide to keep compactly leaves the record's
// other amounts as they were read.
TEST_F(ItemRecords, AmountsReadBackAsWritten)
{
    const auto same = [](const Decimal& a, const Decimal& b) {
        return a.bits().w[0] == b.bits().w[0] && a.bits().w[1] == b.bits().w[1];
    };
    const struct {
        const char* text;
        const char* value;
    } kAmounts[] = {{"5200.00", "5200.00"}, {"-0.00", "-0.00"}, {"1,234.50", "1234.50"}, {"0.000001", "0.000001"},
                    {"18446744073709551615", "18446744073709551615"}, {"abc", "0"}, {"", "0"}};
    for (const auto& amount : kAmounts)
        addESI({{7, amount.text}});
    for (size_t i = 0; i < std::size(kAmounts); ++i)
        EXPECT_TRUE(same(esiRecords.items()[i].returnESIValue(4), dec(kAmounts[i].value))) << kAmounts[i].text;

    addESI({{4, "100.25"}, {5, "12345678901234567890123.45"}, {6, "7.5"}, {7, "-3.10"}});
    const ZPRWQDESI& wide = esiRecords.items().back();
    EXPECT_TRUE(same(wide.returnESIValue(1), dec("100.25")));
    EXPECT_TRUE(same(wide.returnESIValue(2), dec("12345678901234567890123.45")));
    EXPECT_TRUE(same(wide.returnESIValue(3), dec("7.5")));
    EXPECT_TRUE(same(wide.returnESIValue(4), dec("-3.10")));
    EXPECT_TRUE(same(wide.returnESIValue(5), Decimal::zero()));
    const ZPRWQDESI copy = wide;
    EXPECT_TRUE(same(copy.returnESIValue(2), dec("12345678901234567890123.45")));
}

// Total wages that read as negative, however written, take the taxable wages; a negative zero and
// texts that read as no number keep what they read as.
TEST_F(ItemRecords, ANegativeTotalWagesTakesTheTaxableWages)
{
    const char* const kTotals[] = {"-100.00", "-0.00", "-0", "-,5", "-1e2", "-1.5E-1", "- 5", "-", "-abc",
                                   "0", "100.00", "-12345678901234567890.5", "+5"};
    for (const char* total : kTotals)
        addESI({{4, total}, {5, "250.00"}});
    for (size_t i = 0; i < std::size(kTotals); ++i) {
        const Decimal read = wqd::amount(QString::fromLatin1(kTotals[i]));
        const Decimal expected = read.isNegative() ? dec("250.00") : read;
        const Decimal kept = esiRecords.items()[i].returnESIValue(ZPRWQDItemRecord::TotalWages);
        EXPECT_EQ(kept.bits().w[0], expected.bits().w[0]) << kTotals[i];
        EXPECT_EQ(kept.bits().w[1], expected.bits().w[1]) << kTotals[i];
    }
}

// The signs and exponents that amounts are kept compactly with are few in a file, but any number
// of them reads back exactly: once the shared table of them is full, records keep their amounts
// whole.
TEST_F(ItemRecords, AmountsOfEveryExponentReadBackAsWritten)
{
    QStringList texts;
    for (int exponent = 0; exponent < 300; ++exponent)
        texts.append(QStringLiteral("%1%2E-%3").arg(exponent % 2 ? "-" : "").arg(exponent + 1).arg(exponent));
    for (const QString& text : texts)
        addESI({{4, "100.25"}, {7, text}});
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const Decimal read = esiRecords.items()[size_t(i)].returnESIValue(4);
        const Decimal expected = Decimal::fromString(texts[i]);
        EXPECT_EQ(read.bits().w[0], expected.bits().w[0]) << texts[i].toStdString();
        EXPECT_EQ(read.bits().w[1], expected.bits().w[1]) << texts[i].toStdString();
        EXPECT_EQ(esiRecords.items()[size_t(i)].returnESIValue(1), dec("100.25"));
    }
}

TEST_F(ItemRecords, RatesComeFromTheSummedAmounts)
{
    // One check: 1000.00 over 40 hours, and 1000.00 over 50.00 of local tax; none without a divisor.
    addESI({{4, "1000.00"}, {8, "40"}});
    EXPECT_EQ(esiRecords.items()[0].returnESIValue(10), dec("25"));
    addELI({{4, "1000.00"}, {7, "50.00"}});
    EXPECT_EQ(eliRecords.items()[0].returnELIValue(10), dec("20"));
    EXPECT_EQ(esiRecords.returnESIValue(10, "1037", quarter(3)), dec("25"));
    EXPECT_EQ(eliRecords.returnELIValue(10, "5150", quarter(3)), dec("20"));
    ZPRWQDESIManager noHours;
    noHours.initWithLineParts(esi({{2, "07/15/2026"}, {4, "1000.00"}}), 1, nullptr);
    EXPECT_EQ(noHours.items()[0].returnESIValue(10), Decimal::zero());
    EXPECT_EQ(noHours.returnESIValue(10, "", quarter(3)), Decimal::zero());

    // Six checks at 25.00 an hour make a rate of 25.00 for the period, not the sum of the rates;
    // 5000 over 150 of tax is 33.33.
    for (int check = 0; check < 5; ++check) {
        addESI({{4, "1000.00"}, {8, "40"}});
        addELI({{4, "1000.00"}, {7, "30.00"}, {2, "08/14/2026"}});
    }
    EXPECT_EQ(esiRecords.returnESIValue(10, "1037", quarter(3)), dec("25"));
    EXPECT_EQ(eliRecords.returnELIValue(10, "5150", quarter(3)), dec("30"));   // 6000 / 200
    ZPRDateObject august = ZPRDateObject().initWithDate(8, 0, 0, 2026, std::nullopt, std::nullopt);
    EXPECT_EQ(eliRecords.returnELIValue(10, "5150", august), dec("33.33"));
}

TEST_F(ItemRecords, SumsByItemPeriodAndState)
{
    addESI({{5, "100.005"}, {7, "10.005"}});
    addESI({{5, "100.005"}, {7, "10.005"}, {1, "or"}});
    addESI({{3, "22"}, {5, "50"}, {7, "0.00"}});
    addESI({{2, "10/15/2026"}, {7, "99"}});
    // Rounded at every addition: 100.01 + 100.01.
    EXPECT_EQ(esiRecords.returnESIValue(2, "1037", quarter(3)), dec("200.02"));
    EXPECT_EQ(esiRecords.returnESIValue(2, "1037", quarter(3), "OR"), dec("200.02"));
    EXPECT_EQ(esiRecords.returnESIValue(2, "1037", quarter(3), "WA"), Decimal::zero());
    // The payroll-item sums are not rounded and tell none from zero.
    EXPECT_EQ(esiRecords.returnESITotalForPIM(quarter(3), 1037), dec("20.01"));
    EXPECT_EQ(esiRecords.returnESIWagesForPIM(quarter(3), 1037), dec("200.01"));
    EXPECT_EQ(esiRecords.returnESITotalForPIM(quarter(3), 1050), dec("0"));
    EXPECT_FALSE(esiRecords.returnESITotalForPIM(quarter(2), 1037));
    EXPECT_FALSE(esiRecords.returnESITotalForPIM(quarter(3), 1048));
    // Whole-file totals, whatever the dates.
    EXPECT_EQ(esiRecords.returnTotalForPIMID(1037, 4), dec("119.02"));
    EXPECT_EQ(esiRecords.returnTotalForUniqueIdentifier("21", 4), dec("119.02"));
    EXPECT_EQ(esiRecords.returnTotalForUniqueIdentifier("22", 2), dec("50"));

    addELI({{5, "0.005"}, {7, "1.005"}});
    addELI({{5, "0.005"}, {7, "1.005"}, {2, "10/01/2026"}});
    EXPECT_EQ(eliRecords.returnELIValue(4, quarter(3)), dec("1.01"));
    EXPECT_EQ(eliRecords.returnTotalForPIMID(5150, 4), dec("2.02"));
    EXPECT_EQ(eliRecords.returnTotalForPIMID(5150, 4, quarter(4)), dec("1.005"));
    EXPECT_EQ(eliRecords.returnTotalForInternalIndex(24, 2), dec("0.02"));
    EXPECT_EQ(eliRecords.returnELIWagesForPIM(quarter(3), 5150), dec("0.005"));
    EXPECT_FALSE(eliRecords.returnELITotalForPIM(quarter(3), 1037));
}

TEST_F(ItemRecords, ExistenceTests)
{
    addESI({{11, "07/01/2026"}, {12, "07/15/2026"}, {17, "0"}});
    addESI({{1, "WA"}, {2, "12/05/2026"}, {11, "11/20/2025"}, {12, "01/10/2027"}, {17, "2.5"}});
    EXPECT_TRUE(esiRecords.esiExistsForDate(quarter(3)));
    EXPECT_FALSE(esiRecords.esiExistsForDate(quarter(2)));
    EXPECT_TRUE(esiRecords.esiExistsForDateRange(quarter(3)));
    EXPECT_TRUE(esiRecords.esiExistsForState(quarter(3), "or"));
    EXPECT_TRUE(esiRecords.esiExistsForState(quarter(3), "fe"));
    EXPECT_FALSE(esiRecords.esiExistsForState(quarter(2), "OR"));
    EXPECT_TRUE(esiRecords.esiOTExistsForState("wa"));
    EXPECT_FALSE(esiRecords.esiOTExistsForState("OR"));
    EXPECT_TRUE(esiRecords.returnOvertimeStatus(quarter(4)));
    EXPECT_FALSE(esiRecords.returnOvertimeStatus(quarter(3)));
    EXPECT_TRUE(esiRecords.employeeTaxedByState("Wa"));
    EXPECT_FALSE(esiRecords.employeeTaxedByState("CA"));
    // Start or end month, start or end year, tested apart: November 2025 to January 2027 answers
    // for November 2027 too, and not for a month that lies inside the period only.
    EXPECT_TRUE(esiRecords.esiExistsForMonth(7, 2026));
    EXPECT_TRUE(esiRecords.esiExistsForMonth(11, 2027));
    EXPECT_FALSE(esiRecords.esiExistsForMonth(12, 2025));
    EXPECT_FALSE(esiRecords.esiExistsForMonth(8, 2026));
}

TEST_F(ItemRecords, OutOfStateUnemploymentWages)
{
    addESI({{1, "PA"}, {3, "30"}, {5, "500"}});
    addESI({{3, "22"}, {5, "900"}});   // subcategory 3: not counted
    QString abbreviation;
    EXPECT_EQ(esiRecords.returnOutOfStateUIWages(2, "OH", abbreviation, quarter(3)), dec("500"));
    EXPECT_EQ(abbreviation, "PA");
    EXPECT_EQ(esiRecords.returnOutOfStateUIWages(2, "pa", abbreviation, quarter(3)), Decimal::zero());
    EXPECT_EQ(abbreviation, "PA");
    abbreviation = "NY";
    esiRecords.returnOutOfStateUIWages(2, "OH", abbreviation, quarter(3));
    EXPECT_EQ(abbreviation, "MU");
    addESI({{1, "PA"}, {3, "30"}, {5, "1"}});
    abbreviation.clear();
    EXPECT_EQ(esiRecords.returnOutOfStateUIWages(2, "OH", abbreviation, quarter(3)), dec("501"));
    EXPECT_EQ(abbreviation, "MU");
}

TEST_F(ItemRecords, DistinctItemsAndPayChecks)
{
    addESI({{7, "100.10"}});
    addESI({{3, "22"}, {7, "5"}});
    addESI({{7, "0.90"}, {2, "07/15/2026"}});
    addESI({{7, "3"}, {2, "07/31/2026"}});
    QList<ZPRWQDPIMCode*> taxes;
    esiRecords.countUniquePIMRecords(false, taxes);
    EXPECT_TRUE(taxes.isEmpty());
    esiRecords.countUniquePIMRecords(true, taxes);
    ASSERT_EQ(taxes.size(), 1);
    EXPECT_EQ(taxes[0]->pimIDTaxType, "1037");

    addELI({});
    addELI({{3, "24"}});
    addELI({{3, "21"}});   // a state item is no local item
    QList<ZPRWQDPIMCode*> locals;
    eliRecords.countUniquePIMRecords(false, locals);
    ASSERT_EQ(locals.size(), 1);
    EXPECT_EQ(locals[0]->uniqueIdentifier, "24");

    // Withholding only, one entry per check day, across employees on the same list.
    std::vector<ZPRPayCheck> payChecks;
    esiRecords.fillPayChecks(payChecks);
    ZPRWQDESIManager other;
    other.initWithLineParts(esi({{1, "OR"}, {2, "07/31/2026"}, {3, "21"}, {7, "7"}}), 2, &reader);
    other.fillPayChecks(payChecks);
    ASSERT_EQ(payChecks.size(), 2u);
    EXPECT_EQ(payChecks[0].date.date(), QDate(2026, 7, 15));
    EXPECT_EQ(payChecks[0].amount, dec("101.00"));
    EXPECT_EQ(payChecks[1].amount, dec("10"));
}

TEST_F(ItemRecords, StateItemTheConversionListMakesLocal)
{
    ZPRSQLSupport& sql = ZPRSQLSupport::sharedInstance();
    const QList<ZPRESIToELIConversion> loaded = sql.ESIToELIConversions();
    sql.ESIToELIConversions() = {{1037, 5151, 21, 58}};
    // The conversion names the item by its unique id; the line is not kept.
    EXPECT_EQ(esiRecords.initWithLineParts(esi({{1, "OR"}, {2, "07/15/2026"}, {3, "21"}, {7, "5"}}), 1, &reader), 58);
    EXPECT_EQ(esiRecords.recordCount(), 0);
    EXPECT_EQ(esiRecords.initWithLineParts(esi({{1, "OR"}, {2, "07/15/2026"}, {3, "22"}}), 1, &reader), 0);
    // An item that met no conversion has id 0, which names nothing.
    sql.ESIToELIConversions() = {{1150, 5150, 0, 59}};
    EXPECT_EQ(esiRecords.initWithLineParts(esi({{1, "OR"}, {2, "07/15/2026"}, {3, "0"}}), 1, &reader), 0);
    EXPECT_EQ(esiRecords.recordCount(), 2);
    sql.ESIToELIConversions() = loaded;
}
