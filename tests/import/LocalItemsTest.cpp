// Local items, free-form field data and payments as a read stores them, and the free-form fill.
#include "form/ZPRForm.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/form/PageBuilder.h"
#include "tests/import/ImportTestSupport.h"

#include <gtest/gtest.h>

using page_builder::field;
using platform::Decimal;

namespace {

class LocalItems : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_resources = import_test::makeResources(); }
    void SetUp() override { import_test::useResources(s_resources); }
    void TearDown() override { import_test::restoreResources(); }

    static QString s_resources;
    platform::ScriptedPresenter presenter;
    ZPRWQDSupport reader;
};
QString LocalItems::s_resources;

} // namespace

TEST_F(LocalItems, LocalItemsAndPayments)
{
    ZPRFormArray pages;
    reader.setFormSet(&pages);
    ASSERT_TRUE(import_test::readText(reader, "PIM|TriMet|24||5150|OR\n"
                                              "CLI|OR|07/15/2026|24||1000|1000||8.24|0.8237\n"
                                              "CLI|OR|07/31/2026|24||1000|1,000.00||8.24|0.9\n"
                                              "CLI|OR|07/31/2026|77||500|500||4.00|0.5\n"   // no such item
                                              "CSP|OR|07/31/2026|24|1,234.50|08/17/2026\n"
                                              "CLP|OR|07/31/2026|24|10.00|08/17/2026\n"
                                              "CLP|OR|09/30/2026|0024|ten|10/31/2026\n"));
    const ZPRWQDCLIManager& cli = *reader.cliManager();
    ASSERT_EQ(cli.cliRecords().size(), 3);
    EXPECT_EQ(cli.cliRecords()[0].pimIDAsInt, 5150);
    EXPECT_EQ(cli.cliRecords()[2].pimIDAsInt, 0);
    // The rate by tax type is the first record's; the unknown item has none.
    EXPECT_EQ(cli.returnCLIRate(5150), Decimal::fromString(u"0.8237"));
    EXPECT_FALSE(cli.returnCLIRate(77).has_value());
    // The sums go by the item id as the file gives it, and count the unknown item too.
    EXPECT_EQ(cli.returnCLIValue(2, 24), Decimal::fromString(u"2000"));
    EXPECT_EQ(cli.returnCLIValue(4, 77), Decimal::fromString(u"4"));

    const ZPRWQDPaymentsManager& payments = *reader.paymentsManager();
    EXPECT_EQ(payments.statePayments().size(), 1);
    EXPECT_EQ(payments.localPayments().size(), 2);
    // State and local payments add up; "," is read as in every amount; letters read as 0.
    EXPECT_EQ(payments.returnPaymentValue("24"), Decimal::fromString(u"1244.50"));
    ZPRDateObject september;
    september.initWithDate(9, 0, 0, 2026, std::nullopt, std::nullopt);
    EXPECT_EQ(payments.returnPaymentValue(september, "24"), Decimal::zero());
    EXPECT_EQ(payments.localPayments()[1].paymentDate()->date(), QDate(2026, 10, 31));
}

TEST_F(LocalItems, FreeFormFieldData)
{
    const QString fields = page_builder::fld("Preparer Note") + "\n" + page_builder::fld("Preparer Notes") + "\n"
                           + page_builder::fld("Line 9") + "\n" + page_builder::fld("Line 10");
    auto first = page_builder::page(fields);
    auto second = page_builder::page(fields);
    first->internalTitle = "941 Page 1";
    second->internalTitle = "Schedule B";
    field(*first, "Line 10").setContents("kept", true);
    ZPRFormArray pages{first.get(), second.get()};
    reader.setFormSet(&pages);
    ASSERT_TRUE(import_test::readText(reader, "FFD||preparer NOTE|ignored|From payroll|FE|\n"
                                              "FFD|schedule b|Line 9||Only B\n"
                                              "FFD||Line 10|in column 3|\n"
                                              "FFD|Schedule B|Line 9||Last wins\n"));
    // No form name: every page, the exact title in any case, and a value only from column 4.
    for (ZPRForm* page : pages) {
        EXPECT_EQ(field(*page, "Preparer Note").returnContents(), "From payroll");
        EXPECT_EQ(field(*page, "Preparer Notes").returnContents(), "");
        EXPECT_EQ(field(*page, "Line 10").returnContents(), "");
    }
    // A form name: that page alone.
    EXPECT_EQ(field(*first, "Line 9").returnContents(), "");
    EXPECT_EQ(field(*second, "Line 9").returnContents(), "Last wins");
    EXPECT_EQ(reader.ffdManager()->ffdRecords()[0].stateName, "FE");
}
