// The fields filled after a page's calculation: the employees it shows and the state withholding
// of each payday of its quarter, gathered again after a merge.
#include "employees/ZPRWQDEmployeeManager.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDSupport.h"
#include "tests/employees/EmployeeTestSupport.h"
#include "tests/import/ImportTestSupport.h"

#include <gtest/gtest.h>

using employees_test::emp;
using employees_test::esi;
using employees_test::gen;

namespace {

QString fixture(const char* name) { return QStringLiteral(TALLISK_FIXTURES "/") + name; }

class Paydays : public ::testing::Test {
protected:
    static void SetUpTestSuite() { import_test::useResources(import_test::makeResources()); }
    static void TearDownTestSuite() { import_test::restoreResources(); }
    void SetUp() override
    {
        // Item 21 of the PIM line is the one that employee() names in part 3 of its checks, so the
        // two have to stay in step. A failed assertion here leaves SetUp early, and the test body
        // is then not run.
        ASSERT_TRUE(import_test::readText(reader, "VER|3.02\nDAT|2026|2|0|04/01/2026|06/30/2026\n"
                                                  "PIM|OR Withholding|21|OR W/H|1037|OR||4827150-3"));
        list.setPimCodeManager(reader.pimCodeManager());
        list.setWQDManager(&reader);
        page = host.loadPage(fixture("Paydays.ydl"));
        ASSERT_TRUE(page);
        pages.append(page);
    }
    // Starts one employee, then adds a check for each day and tax pair. The check parts carry no
    // employee, so they have to follow the employee's own line. An empty list starts an employee
    // without checks.
    void employee(const char* ssn, std::initializer_list<std::pair<const char*, const char*>> checks)
    {
        list.initWithLineParts(emp({{1, "A"}, {3, "B"}, {5, ssn}}), false, nullptr, nullptr);
        for (const auto& [day, tax] : checks)
            list.esiWithLineParts(esi({{1, "OR"}, {2, day}, {3, "21"}, {4, "100.00"}, {5, "100.00"}, {7, tax}}));
    }
    QString at(const char* name) const
    {
        for (const auto& field : page->returnFormFields())
            if (field->title == QLatin1String(name))
                return field->contents;
        return QStringLiteral("<none>");
    }

    // The list is given this reader's address, so the reader is declared before it and is
    // destroyed after it.
    ZPRWQDSupport reader;
    ZPRWQDEmployeeManager list;
    import_test::PageHost host;
    ZPRFormArray pages;
    ZPRForm* page = nullptr;
};

} // namespace

TEST_F(Paydays, DayAndWithholdingOfThePaydaysOfTheQuarter)
{
    employee("111111111", {{"04/10/2026", "7.00"}, {"04/24/2026", "7.00"}, {"05/01/2026", "10.00"}, {"05/15/2026", "10.00"}});
    employee("222222222", {{"05/01/2026", "5.00"}});
    // Reading the employees has gathered no pay checks yet, so the paydays found below are the
    // work of the late fill.
    ASSERT_EQ(list.payChecks().size(), 0u);
    for (const auto& field : page->returnFormFields())
        if (field->title == QLatin1String("CB_2ND QTR"))
            field->setContents(QStringLiteral("X"), false);
    EXPECT_EQ(ZPRWQDEmployeeManager::figureQuarterFromCheckboxes(*page), 2);

    list.fillFromWQDLate(nullptr, pages);
    // The list holds two employees at this point, so this field is not simply the size of the
    // list.
    EXPECT_EQ(at("NumEmpsPage"), "0");
    // Month 2 of the second quarter is May; one day's withholding of all employees is added.
    EXPECT_EQ(at("Payperiod DPM Date 2-1"), "1");
    // On 05/01 the first employee has 10.00 and the second 5.00. Comparing decimals leaves the
    // number's text format open.
    EXPECT_EQ(platform::Decimal::fromString(at("Payperiod DPM Tax 2-1")), platform::Decimal::fromString(u"15"));
    // May has two paydays so far, the 1st and the 15th, so its third slot counts as zero until the
    // 05/29 check arrives.
    EXPECT_EQ(platform::Decimal::fromString(at("Payperiod DPM Tax 2-3")), platform::Decimal());
    // The prefix goes whatever its case: month 1 is April, its second payday the 24th.
    EXPECT_EQ(at("payperiod dpm date 1-2"), "24");
    EXPECT_EQ(at("Payperiod DPM Date 3"), "");

    // A merged file's checks count at the next late fill.
    employee("333333333", {{"05/29/2026", "2.50"}});
    list.fillFromWQDLate(nullptr, pages);
    EXPECT_EQ(platform::Decimal::fromString(at("Payperiod DPM Tax 2-3")), platform::Decimal::fromString(u"2.5"));
    // The first argument is the payday's place in the month and the second the calendar month: the
    // third payday of May is the 29th. June has no checks, which gives 0.
    EXPECT_EQ(list.returnCheckDate(3, 5), 29);
    EXPECT_EQ(list.returnCheckDate(1, 6), 0);
}

TEST_F(Paydays, CountsTotalsAndMonthlyLiabilityOnEveryPage)
{
    const ZPRDateObject q2 = ZPRDateObject().initWithDate(0, 0, 2, 2026, std::nullopt, std::nullopt);
    list.setFormDate(&q2);
    employee("111111111", {});
    list.genWithLineParts(gen({{1, "04/10/2026"}, {2, "1000.00"}, {10, "100.00"}}));
    list.genWithLineParts(gen({{1, "05/01/2026"}, {2, "1000.00"}, {6, "62.00"}, {10, "100.00"}}));
    // An EIC above the month's taxes makes a negative liability.
    employee("222222222", {});
    list.genWithLineParts(gen({{1, "05/01/2026"}, {2, "500.00"}, {15, "300.00"}}));
    list.fillFromWQD(q2, pages);
    const auto amount = [&](const char* name) { return platform::Decimal::fromString(at(name)); };
    EXPECT_EQ(at("NumEmps"), "2");
    EXPECT_EQ(at("NumAppEmps"), "2");
    EXPECT_EQ(amount("Gross"), platform::Decimal::fromString(u"2500"));
    EXPECT_EQ(amount("941M1Total"), platform::Decimal::fromString(u"100"));
    // May adds 62.00 and 100.00 of the first employee and takes off the second one's 300.00, which
    // gives -138. The sum runs over both employees and is not held at zero.
    EXPECT_EQ(amount("941M2Total"), platform::Decimal::fromString(u"-138"));
    EXPECT_EQ(amount("941M3Total"), platform::Decimal());
}
