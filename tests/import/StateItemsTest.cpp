// The company state items: sums by tax type and period, wages counted once per check date, the
// one-day fields, the vendor-code switch and the month, quarter and payroll-item fields.
#include "form/ZPRForm.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/form/PageBuilder.h"
#include "tests/import/ImportTestSupport.h"

#include <gtest/gtest.h>

using page_builder::field;

namespace {

// California payroll items: withholding (subcategory 2), unemployment (3), disability (6), the
// training tax, a second unemployment tax type, and an item of another state.
const QString kItems = "PIM|CA PIT|11||1005|CA\n"
                       "PIM|CA SUI|12||1043|CA\n"
                       "PIM|CA SDI|13||1095|CA\n"
                       "PIM|CA ETT|15||2003|CA\n";

// A CSI record: state, check date, item id, taxable wages, tax amount, rate.
QString csi(const QString& date, const QString& item, const QString& taxable, const QString& amount,
            const QString& rate = "", const QString& state = "CA")
{
    return QStringLiteral("CSI|%1|%2|%3||%4|%4||%5|%6|||||\n").arg(state, date, item, taxable, amount, rate);
}

const QStringList kFields = {"UI Wages", "UI Tax", "UI Rate", "SDI Wages", "SDI Tax", "SDI Rate", "SDI ER Rate",
                             "ETT Rate", "CA UI Taxable Wages", "CA UI Contributions", "CA UI Rate", "CA PIT Withheld",
                             "State Wages", "State Withheld", "1st Month State Wages", "2nd Month Withheld",
                             "2nd Quarter State UI Wages", "3rd Quarter State Wages", "May State Wages",
                             "June Withheld", "Total Taxable PFML Wages", "CB_Multi_SUI", "D!B0215", "D!B021501",
                             "D!B020001", "SM!B021501", "SM!B0215"};

class StateItems : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_resources = import_test::makeResources(); }
    void SetUp() override
    {
        import_test::useResources(s_resources);
        QStringList records;
        for (const QString& name : kFields)
            records.append(page_builder::fld(name));
        page = page_builder::page(records.join('\n'));
        page->stateName = "CA";
        page->datData.quorvaneDateLimiter = 2;   // quarterly
        pages = {page.get()};
        reader.setFormSet(&pages);
    }
    void TearDown() override { import_test::restoreResources(); }
    bool read(const QString& vendor, const QString& records)
    {
        return import_test::readText(reader, "VER|3.02|" + vendor + "|Payroll\nDAT|2026|2|0|04/01/2026|06/30/2026\n"
                                                 + kItems + records);
    }
    QString at(const QString& name) { return field(*page, name).returnContents(); }

    static QString s_resources;
    platform::ScriptedPresenter presenter;
    std::unique_ptr<ZPRForm> page;
    ZPRFormArray pages;
    ZPRWQDSupport reader;
};
QString StateItems::s_resources;

const QString kRecords = csi("04/15/2026", "11", "1,000.00", "50.00") +
                         // two UI records of one check: its wages once, both amounts
                         csi("04/15/2026", "12", "1,000.00", "34.00", "3.4") + csi("04/15/2026", "12", "1,000.00", "10.00", "3.4") +
                         csi("05/15/2026", "11", "2000", "100.00") +
                         // no wages in the first UI record of the check: the next one's count
                         csi("05/15/2026", "12", "0", "5.00", "3.4") + csi("05/15/2026", "12", "500", "17.00", "3.6") +
                         csi("05/15/2026", "13", "2000", "20.00", "1.1") + csi("05/15/2026", "15", "0", "0", "0.1") +
                         csi("05/15/2026", "99", "9999", "999.00", "9") +   // no such item: never summed
                         csi("05/15/2026", "11", "800", "80.00", "", "NV") +   // another state's record
                         csi("05/20/2026", "11", "0", "1.00") + csi("06/30/2026", "11", "letters", "1,234.50") +
                         csi("07/15/2026", "11", "777", "777.00");   // after the quarter

} // namespace

TEST_F(StateItems, StateFormFill)
{
    ASSERT_TRUE(read("Brightledger", kRecords));
    const QList<std::pair<QString, QString>> expected = {
        {"UI Wages", "1500.000000"},
        {"UI Tax", "66.000000"},
        {"UI Rate", "3.600000"},   // the last record's
        {"SDI Wages", "2000.000000"},
        {"SDI Tax", "20.000000"},
        {"SDI Rate", "1.100000"},
        {"SDI ER Rate", ""},       // California has no such item in the file
        {"ETT Rate", "0.100000"},
        // The item's own fields sum every record of its tax type in the period.
        {"CA UI Taxable Wages", "2500.000000"},
        {"CA UI Contributions", "66.000000"},
        {"CA UI Rate", "3.600000"},
        // The withholding sums take every state's records of the tax type.
        {"CA PIT Withheld", "1465.500000"},
        {"State Wages", "3800.000000"},
        {"State Withheld", "1465.500000"},
        {"1st Month State Wages", "1000.000000"},
        {"2nd Month Withheld", "181.000000"},
        {"2nd Quarter State UI Wages", "2500.000000"},
        {"3rd Quarter State Wages", "777.000000"},
        {"May State Wages", "2800.000000"},
        {"June Withheld", "1234.500000"},
        {"Total Taxable PFML Wages", "0.000000"},
        {"CB_Multi_SUI", ""},
        // Month 02 of the second quarter is May: the 15th, the 15th as a period, all of May.
        {"D!B0215", "180.000000"},
        {"D!B021501", "180.000000"},
        {"D!B020001", "181.000000"},
        {"SM!B021501", "180.000000"},
        {"SM!B0215", "180.000000"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(at(name), value) << name.toStdString();

    const ZPRWQDCSIManager& csi = *reader.csiManager();
    EXPECT_EQ(csi.csiRecords().size(), 13);
    EXPECT_EQ(csi.csiRecords()[8].pimIDAsInt, 0);
    EXPECT_EQ(csi.csiRecords()[8].pimIDAsString, "99");
    // The first record's rate, while the period sum of rates answers the last one's.
    EXPECT_EQ(csi.returnCSIRate(1043), platform::Decimal::fromString(u"3.4"));
    EXPECT_EQ(csi.returnCSIValue(5, reader.dateObject(), 1043), platform::Decimal::fromString(u"3.6"));
    EXPECT_FALSE(csi.returnCSIRate(1094).has_value());
    EXPECT_EQ(csi.countUniqueSUIs(), 1);
}

TEST_F(StateItems, VendorCodeAndSecondUnemploymentType)
{
    // From Hollowmere's program the unflagged "D!B" fields take the employees' state totals (none
    // here), while "SM!B" and flagged fields stay with the company's records.
    ASSERT_TRUE(read("HOLLOWMERE", "PIM|CA SUI 2|16||1044|CA\n" + kRecords + csi("05/15/2026", "16", "10", "1.00")));
    EXPECT_EQ(reader.vendorCode(), "PWB563");
    EXPECT_EQ(at("D!B0215"), "0.000000");
    EXPECT_EQ(at("D!B021501"), "180.000000");
    EXPECT_EQ(at("SM!B0215"), "180.000000");
    EXPECT_EQ(at("CB_Multi_SUI"), "1");
}

TEST_F(StateItems, PeriodWithoutQuarterTakesTheFirstThreeMonths)
{
    ASSERT_TRUE(read("Brightledger", csi("01/15/2026", "11", "300", "3.00") + csi("02/15/2026", "11", "200", "2.00")));
    ZPRDateObject year;
    year.initWithDate(0, 0, 0, 2026, std::nullopt, std::nullopt);
    reader.csiManager()->fillFromWQD(year, "CA", pages);
    EXPECT_EQ(at("1st Month State Wages"), "300.000000");
    EXPECT_EQ(at("State Wages"), "500.000000");
    EXPECT_EQ(at("3rd Quarter State Wages"), "0.000000");
}

TEST_F(StateItems, MergedFileFindsItsOwnItems)
{
    ASSERT_TRUE(read("Brightledger", csi("04/15/2026", "11", "1000", "10.00")));
    // The second file numbers its items anew: its id 11 is unemployment, not withholding.
    reader.setMerging(true);
    ASSERT_TRUE(import_test::readText(reader, "PIM|CA SUI|11||1043|CA\n" + csi("05/15/2026", "11", "400", "4.00", "3.4")));
    EXPECT_EQ(reader.csiManager()->csiRecords().size(), 2);
    EXPECT_EQ(at("State Wages"), "1000.000000");
    EXPECT_EQ(at("UI Wages"), "400.000000");
}
