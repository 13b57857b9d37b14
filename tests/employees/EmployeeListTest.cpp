// The employee list of a read: EMP columns, numbering, merging by SSN, order rules, removals,
// applicability, counts by the pay period holding the 12th, sorts; and the list behind a real
// reader, on the shipped sample and on merged files.
#include "employees/ZPRWQDEmployeeManager.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDSupport.h"
#include "platform/Files.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "tests/employees/EmployeeTestSupport.h"
#include "tests/import/ImportTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using employees_test::emp;
using employees_test::esi;
using employees_test::gen;

namespace {

ZPRDateObject period(qint64 month, qint64 quarter, qint64 year = 2026)
{
    return ZPRDateObject().initWithDate(month, 0, quarter, year, std::nullopt, std::nullopt);
}

QStringList names(const ZPRWQDEmployeeManager& list)
{
    QStringList found;
    for (const auto& employee : list.employees())
        found.append(employee->firstName);
    return found;
}

class EmployeeList : public ::testing::Test {
protected:
    void TearDown() override { ZPRWQDEmployeeManager::setFirstFormType(0); }
    ZPRWQDEmployee& add(employees_test::Columns columns)
    {
        list.initWithLineParts(emp(columns), false, nullptr, nullptr);
        return *list.currentEmployee();
    }
    platform::ScriptedPresenter presenter;
    ZPRWQDEmployeeManager list;
};

} // namespace

TEST_F(EmployeeList, EMPColumns)
{
    QStringList columns = emp({{1, "Marisol"}, {2, "A"}, {3, "Vega"}, {4, "Jr"}, {5, "541220187"}, {10, "OR"},
                               {22, "x"}, {23, "0"}, {24, "03/14/2019"}, {27, "110288"}, {28, "2600.00"},
                               {30, "Salary"}, {31, "X"}, {33, "WA"}, {45, "1"}, {49, "1"}, {53, "bad"},
                               {63, "2"}, {65, "H"}});
    columns.append("ignored");
    list.initWithLineParts(columns, true, nullptr, nullptr);
    const ZPRWQDEmployee& e = *list.employees().front();
    EXPECT_EQ(e.fullName(), "Marisol A Vega");
    EXPECT_EQ(e.nameSuffix, "Jr");
    EXPECT_EQ(e.ssn, "541-22-0187");
    EXPECT_EQ(e.state, "OR");
    EXPECT_TRUE(e.female);
    EXPECT_FALSE(e.disabled);
    EXPECT_EQ(e.hireDate->date(), QDate(2019, 3, 14));
    EXPECT_EQ(e.birthDate->date(), QDate(1988, 11, 2));
    EXPECT_FALSE(e.rehireDate);
    EXPECT_EQ(e.payRate, "2600.00");
    EXPECT_TRUE(e.salaried);
    EXPECT_TRUE(e.fullTime);
    EXPECT_EQ(e.stateOfHire, "WA");
    EXPECT_TRUE(e.retirementPlan);
    EXPECT_TRUE(e.changed);
    EXPECT_EQ(e.stateExemptions, "2");
    EXPECT_EQ(e.CAEEOethnicity, "H");
    EXPECT_TRUE(e.includeAll);
    EXPECT_EQ(e.genManager.state(), "OR");
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$").match(e.entityID).hasMatch());
    EXPECT_NE(add({{5, "541220187"}}).entityID, e.entityID);

    const struct {
        QString column, ssn;
    } ssns[] = {{"541220187", "541-22-0187"}, {"541-22-0187", "541-22-0187"}, {"54122018", "54122018"},
                {"541/22018", "541/22018"}, {"abcdefghi", "abc-de-fghi"}};
    for (const auto& c : ssns)
        EXPECT_EQ(add({{5, c.column}}).ssn, c.ssn) << c.column.toStdString();
    const struct {
        QString column;
        bool salaried;
    } salaries[] = {{"S", true}, {"s", true}, {"Hourly", false}, {"1", false}, {"X", false}, {"", false}};
    for (const auto& c : salaries)
        EXPECT_EQ(add({{30, c.column}}).salaried, c.salaried) << c.column.toStdString();
    EXPECT_EQ(add({{3, "Okafor"}}).fullName(), "Okafor");
    EXPECT_EQ(add({}).fullName(), "");
}

TEST_F(EmployeeList, NumberingAndRecordsBeforeTheFirstEmployee)
{
    // Records before any EMP record are dropped; an ESI record then answers 0.
    list.genWithLineParts(gen({{1, "07/15/2026"}}));
    EXPECT_EQ(list.esiWithLineParts(esi({{3, "21"}})), 0);
    list.eliWithLineParts(esi({{3, "24"}}));
    EXPECT_EQ(list.employeeCount(), 0);

    // Employees 3 and 4 have no checks and go: a merged employee then gets 6, above the 5 present.
    for (const char* name : {"Ana", "Ben", "Cy", "Dee", "Eve"}) {
        add({{1, name}});
        if (name != QString("Cy") && name != QString("Dee"))
            list.genWithLineParts(gen({{1, "07/15/2026"}}));
    }
    EXPECT_EQ(list.employees().front()->wqdID, "1");
    list.removeInactiveEmployees();
    list.setMerging(true);
    ZPRWQDEmployee& fay = add({{1, "Fay"}, {5, "541220199"}});
    EXPECT_EQ(fay.wqdID, "6");
    EXPECT_EQ(list.currentWQDID(), 6);
    list.genWithLineParts(gen({{1, "07/15/2026"}}));
    EXPECT_EQ(fay.genManager.recordCount(), 1);
    EXPECT_EQ(fay.genManager.returnWQDID(), 6);
}

TEST_F(EmployeeList, MergingFindsTheEmployeeBySSN)
{
    ZPRWQDEmployee& ana = add({{1, "Ana"}, {5, "541220187"}, {10, "OR"}});
    add({{1, "Ben"}, {5, "541220188"}});
    list.setMerging(true);
    // Found by the formatted SSN: no new employee, no field changed, the checks go to Ana.
    list.initWithLineParts(emp({{1, "Anna"}, {5, "541-22-0187"}, {10, "WA"}}), false, nullptr, nullptr);
    EXPECT_EQ(list.currentEmployee(), &ana);
    EXPECT_EQ(list.currentWQDID(), 1);
    EXPECT_EQ(ana.firstName, "Ana");
    EXPECT_EQ(ana.state, "OR");
    list.genWithLineParts(gen({{1, "08/14/2026"}}));
    EXPECT_EQ(ana.genManager.recordCount(), 1);
    // The same digits with blanks are another SSN.
    list.initWithLineParts(emp({{1, "Ana"}, {5, "541 22 0187"}}), false, nullptr, nullptr);
    EXPECT_EQ(list.employeeCount(), 3);
    EXPECT_EQ(list.currentEmployee()->wqdID, "3");
    // Outside a merge the same SSN makes a second employee.
    list.setMerging(false);
    list.initWithLineParts(emp({{1, "Ana"}, {5, "541220187"}}), false, nullptr, nullptr);
    EXPECT_EQ(list.employeeCount(), 4);
}

TEST_F(EmployeeList, RemovalsKeepTheOrderAndTellTheUser)
{
    list.removeInactiveEmployees();
    EXPECT_TRUE(presenter.alerts().empty());
    for (int i = 0; i < 10; ++i) {
        add({{1, QString::number(i)}, {10, i % 2 ? "OR" : "WA"}});
        if (i % 3 != 1)
            list.genWithLineParts(gen({{1, "07/15/2026"}}));
    }
    list.removeInactiveEmployees();
    EXPECT_EQ(names(list), QStringList({"0", "2", "3", "5", "6", "8", "9"}));
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].title, "Note");
    EXPECT_EQ(presenter.alerts()[0].text, "3 of 10 employees had no payroll data and will not be displayed.");
    EXPECT_EQ(presenter.alerts()[0].buttons, QStringList{"OK"});
    list.removeInactiveEmployees();
    EXPECT_EQ(presenter.alerts().size(), 1u);

    // Kept: the employees of the state and those taxed by it.
    list.employees()[1]->esiWithLineParts(esi({{1, "or"}, {2, "07/15/2026"}}), 2, nullptr);
    EXPECT_EQ(list.empCountForState("or"), 3);
    EXPECT_EQ(list.employeeTaxStateCount("OR"), 1);
    list.remomveNonApplicableEmployees("OR");
    EXPECT_EQ(names(list), QStringList({"2", "3", "5", "9"}));
}

TEST_F(EmployeeList, Applicability)
{
    const ZPRDateObject q3 = period(0, 3);
    ZPRWQDEmployee& federal = add({{10, "OR"}, {22, "1"}});
    federal.genWithLineParts(gen({{1, "07/15/2026"}}), 1);
    ZPRWQDEmployee& stateOnly = add({{10, "WA"}});
    stateOnly.esiWithLineParts(esi({{1, "OR"}, {2, "08/14/2026"}}), 2, nullptr);

    const struct {
        ZPRWQDEmployee* employee;
        bool includeAll;
        qint32 kind;
        QString state;
        bool applicable;
    } cases[] = {
        {&federal, false, 2, "FE", true},      // a check in the period
        {&stateOnly, false, 2, "fe", false},   // no check
        {&federal, false, 2, "OR", false},     // no state item of Oregon
        {&stateOnly, false, 2, "OR", true},
        {&stateOnly, false, 3, "OR", false},   // not a woman
        {&federal, false, 3, "OR", true},      // other kinds take any state
        {&federal, false, 2, "", true},
        {&federal, true, 2, "FE", false},      // include all: a state item at the date
        {&stateOnly, true, 2, "FE", true},
        {&federal, true, 3, "FE", true},
        {&stateOnly, true, 3, "FE", false},
        {&federal, false, 1, "", false},       // kind 1 asks for a pay period
        {&stateOnly, false, 1, "", true},
        {&federal, false, 4, "", false},       // kind 4 asks for a disability
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.employee->state.toStdString() << c.includeAll << c.kind << c.state.toStdString());
        c.employee->includeAll = c.includeAll;
        EXPECT_EQ(c.employee->employeeIsApplicable(c.kind, q3, c.state), c.applicable);
    }

    // A New Hire set asks the hire date in the report range, of the page's state or the state of
    // hire, whatever the records; without a hire date nobody is new.
    ZPRWQDEmployeeManager::setFirstFormType(ZPRWQDEmployeeManager::NewHireFormType);
    ZPRWQDEmployee& hired = add({{10, "WA"}, {24, "08/03/2026"}, {33, "OR"}});
    ZPRWQDEmployee& undated = add({{10, "OR"}});
    for (ZPRWQDEmployee* e : {&hired, &undated}) {
        e->reportStart = QDateTime(QDate(2026, 7, 1), QTime());
        e->reportEnd = QDateTime(QDate(2026, 9, 30), QTime());
    }
    EXPECT_TRUE(hired.employeeIsApplicable(3, q3, "or"));
    EXPECT_TRUE(hired.employeeIsApplicable(2, q3, "WA"));
    EXPECT_FALSE(hired.employeeIsApplicable(2, q3, "CA"));
    EXPECT_FALSE(undated.employeeIsApplicable(2, q3, "OR"));
    hired.reportStart = QDateTime(QDate(2026, 10, 1), QTime());
    hired.reportEnd = QDateTime(QDate(2026, 12, 31), QTime());
    EXPECT_FALSE(hired.employeeIsApplicable(2, q3, "OR"));
}

TEST_F(EmployeeList, CountsByThePayPeriodHoldingTheTwelfth)
{
    // One check a month, each for the pay period that holds its month's 12th, January to June.
    for (const char* name : {"Ana", "Ben"}) {
        add({{1, name}, {10, "OR"}, {22, name == QString("Ana") ? "1" : ""}});
        for (int month = 1; month <= 6; ++month) {
            if (name == QString("Ben") && month == 5)
                continue;
            const QString start = QStringLiteral("%1/01/2026").arg(month), end = QStringLiteral("%1/15/2026").arg(month);
            list.genWithLineParts(gen({{1, QStringLiteral("%1/20/2026").arg(month)}, {19, start}, {20, end}}));
            list.esiWithLineParts(esi({{1, "OR"}, {2, QStringLiteral("%1/20/2026").arg(month)}, {11, start}, {12, end}}));
        }
    }
    add({{1, "Cy"}});   // no checks
    list.setStateName("OR");
    EXPECT_EQ(list.returnEmployeeCount(2, 1), 0);   // no report period yet
    EXPECT_EQ(list.returnOTEmployeeCount(0), 0);

    const struct {
        ZPRDateObject period;
        qint64 counts[3];        // kind 2, periods 2 to 4
        qint64 women[3];         // kind 3
    } cases[] = {
        {period(0, 2), {2, 1, 2}, {1, 1, 1}},   // April, May, June
        {period(5, 0), {1, 1, 1}, {1, 1, 1}},   // a monthly form: May whatever the period
        {period(0, 0), {2, 2, 2}, {1, 1, 1}},   // an annual form: January to March
        {period(0, 3), {0, 0, 0}, {0, 0, 0}},   // nobody paid in the third quarter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.period.month() << "/" << c.period.quarter());
        list.setFormDate(&c.period);
        for (int p = 2; p <= 4; ++p) {
            EXPECT_EQ(list.returnEmployeeCount(2, p), c.counts[p - 2]) << p;
            EXPECT_EQ(list.returnEmployeeCount(3, p), c.women[p - 2]) << p;
        }
        EXPECT_EQ(list.returnEmployeeCount(2, 1), 2);   // employees with checks
    }
    // Overtime in the page's state; a page without state counts everybody.
    EXPECT_EQ(list.returnOTEmployeeCount(0), 0);
    list.setStateName("");
    EXPECT_EQ(list.returnOTEmployeeCount(0), 3);

    // The quarter's months from the report period.
    const ZPRDateObject q2 = period(0, 2);
    for (const auto& employee : list.employees())
        employee->formDate = &q2;
    const ZPRWQDEmployee& ben = *list.employees()[1];
    EXPECT_TRUE(ben.workedOnTheTwelveth(1));
    EXPECT_FALSE(ben.workedOnTheTwelveth(2));
    EXPECT_FALSE(ben.workedOnTheTwelveth(4));
    const ZPRDateObject annual = period(0, 0);
    list.employees()[1]->formDate = &annual;
    EXPECT_FALSE(ben.workedOnTheTwelveth(1));
}

TEST_F(EmployeeList, Sorts)
{
    add({{1, "a"}, {3, "Vega"}, {5, "541-22-0187"}});
    add({{1, "b"}, {3, "vega"}, {5, "041220187"}});
    add({{1, "c"}, {3, "Vegaa"}, {5, "99999999999"}});   // past 32 bits
    add({{1, "d"}, {3, "Vega"}, {5, "5412 20186"}});
    add({{1, "e"}, {3, "Ray"}, {5, ""}});
    list.sortBySSN();
    EXPECT_EQ(names(list), QStringList({"e", "b", "d", "a", "c"}));
    // Last, first and middle name joined, upper case before lower, a beginning before the whole.
    list.sortEmployees();
    EXPECT_EQ(names(list), QStringList({"e", "a", "c", "d", "b"}));
}

namespace {

// A reader of the program's kind: its employees go to the list.
class ReaderEmployees : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZPRWQDEmployeeManager::install();
        reader = std::make_unique<ZPRWQDSupport>();
        folder = testing_support::makeTempFolder(QStringLiteral("wqd"));
        firstPage.stateName = QStringLiteral("FE");
        pages = {&firstPage};
        reader->setFormSet(&pages);
    }
    void TearDown() override { ZPRWQDEmployeeList::setFactory({}); }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(folder).filePath(name);
        EXPECT_TRUE(platform::writeFileAtomically(path, bytes));
        return path;
    }
    bool read(const QString& path)
    {
        QString ein;
        return reader->readWQD(path, *reader->formSet(), nullptr, nullptr, ein);
    }
    const ZPRWQDEmployeeManager& list() const { return static_cast<const ZPRWQDEmployeeManager&>(*reader->employeeManager()); }

    platform::ScriptedPresenter presenter;
    QString folder;
    ZPRForm firstPage;
    ZPRFormArray pages;
    std::unique_ptr<ZPRWQDSupport> reader;
};

const QByteArray ver = "VER\t3.02\tBrightledger\tBrightledger Payroll 7\r\n";

} // namespace

TEST_F(ReaderEmployees, MergeAddsChecksToEmployeesWithTheSameSSNThenSorts)
{
    const QString first = write("first.wqd", ver + "EMP\tMarisol\t\tVega\t\t541220187\r\nGEN\t07/15/2026\r\nGEN\t07/31/2026\r\n"
                                                   "EMP\tTobias\t\tLindqvist\t\t541-22-0188\r\nGEN\t07/15/2026\r\n");
    const QString second = write("second.wqd", ver + "EMP\tMarisol\t\tVega\t\t541-22-0187\r\nGEN\t08/14/2026\r\n"
                                                     "EMP\tPriya\t\tRaman\t\t541220191\r\nGEN\t08/14/2026\r\n"
                                                     "EMP\tTobias\t\tLindqvist\t\t541 22 0188\r\nGEN\t08/14/2026\r\n");
    ASSERT_TRUE(read(first));
    EXPECT_EQ(names(list()), QStringList({"Marisol", "Tobias"}));
    reader->setMerging(true);
    ASSERT_TRUE(read(second));
    // Sorted by last name after the merge; the known SSN kept its number and got the check.
    EXPECT_EQ(names(list()), QStringList({"Tobias", "Tobias", "Priya", "Marisol"}));
    const ZPRWQDEmployee& marisol = *list().employees()[3];
    EXPECT_EQ(marisol.wqdID, "1");
    EXPECT_EQ(marisol.genManager.recordCount(), 3);
    EXPECT_EQ(list().employees()[0]->wqdID, "2");
    EXPECT_EQ(reader->returnEmployeeCount(QString()), 4);

    // A merge that cannot be read leaves the list as it was.
    EXPECT_FALSE(read(QDir(folder).filePath("third.wqd")));
    EXPECT_EQ(list().employeeCount(), 4);

    // A state-list read starts afresh from the files the list holds, each read once.
    ZPRForm statePage;
    statePage.stateName = QStringLiteral("OR");
    ZPRFormArray statePages{&statePage};
    reader->setFormSet(&statePages);
    reader->setProcessingStateList(true);
    reader->setFillingOutStateW2(true);
    ASSERT_TRUE(read(first));
    EXPECT_EQ(list().employeeCount(), 4);
    EXPECT_EQ(list().employees()[3]->genManager.recordCount(), 3);
}

TEST_F(ReaderEmployees, EmployeesOfAnotherStateAndWithoutChecksAreRemoved)
{
    firstPage.stateName = QStringLiteral("OR");
    ASSERT_TRUE(read(write("state.wqd", ver + "EMP\tAna\t\t\t\t\t\t\t\t\tOR\r\nGEN\t07/15/2026\r\n"
                                              "EMP\tBen\t\t\t\t\t\t\t\t\tWA\r\nGEN\t07/15/2026\r\n"
                                              "EMP\tCy\t\t\t\t\t\t\t\t\tWA\r\nGEN\t07/15/2026\r\nESI\tor\t07/15/2026\r\n"
                                              "EMP\tDee\t\t\t\t\t\t\t\t\tOR\r\n")));
    EXPECT_EQ(names(list()), QStringList({"Ana", "Cy"}));
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].text, "1 of 3 employees had no payroll data and will not be displayed.");
    EXPECT_EQ(reader->returnEmployeeCount("or"), 1);
    EXPECT_EQ(reader->returnEmployeeTaxStateCount("OR"), 1);
    EXPECT_EQ(reader->returnEmployeeTaxStateCount(""), 2);
    EXPECT_EQ(reader->empCountForState("WA"), 1);
}

TEST_F(ReaderEmployees, SampleFile)
{
    import_test::useResources(import_test::makeResources());
    reader = std::make_unique<ZPRWQDSupport>();
    reader->setFormSet(&pages);
    ASSERT_TRUE(read(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/Sample_941.wqd")));
    EXPECT_TRUE(presenter.records().empty());
    ASSERT_GE(list().employeeCount(), 3);
    qint64 number = 0;
    for (const auto& employee : list().employees()) {
        EXPECT_EQ(employee->wqdID, QString::number(++number));
        EXPECT_GT(employee->genManager.recordCount(), 0);
        EXPECT_EQ(employee->formDate, &reader->dateObject());
    }
    const ZPRWQDEmployee& first = *list().employees().front();
    EXPECT_EQ(first.fullName(), "Marisol A Vega");
    // The statewide transit item stays a state item (no conversion is in force): its lines are
    // state lines under its own id, beside the TriMet local lines.
    const ZPRDateObject q3 = reader->dateObject();
    qsizetype transit = 0;
    for (const ZPRWQDESI& record : first.esiManager.items())
        transit += record.internalIndex() == "23" ? 1 : 0;
    EXPECT_GT(transit, 0);
    for (const ZPRWQDELI& record : first.eliManager.items())
        EXPECT_NE(record.internalIndex(), "23");
    EXPECT_TRUE(list().returnESITotal(q3, 1150));
    EXPECT_TRUE(list().returnELITotal(q3, 5150));
    EXPECT_FALSE(list().returnELITotal(q3, 1037));
    EXPECT_TRUE(list().returnESITotal(q3, 1037));
    import_test::restoreResources();
}

// What a record's payroll item reads as is kept only while no other record comes between: an item
// read after an employee's records counts for the records after it. Employees of more or fewer
// records than the one before them keep every record, wide amounts included.
TEST_F(ReaderEmployees, RecordsAfterAPayrollItemReadItAndEveryEmployeeKeepsItsRecords)
{
    import_test::useResources(import_test::makeResources());
    reader = std::make_unique<ZPRWQDSupport>();
    reader->setFormSet(&pages);
    const QByteArray withholding = "ESI\tOR\t07/15/2026\t21\t100.00\t100.00\t\t8.00\r\n";
    QByteArray text = ver + "DAT\t2026\t3\t0\t07/01/2026\t09/30/2026\r\n"
                            "EMP\tAna\t\tVega\t\t541220187\r\nGEN\t07/15/2026\t100.00\r\n" + withholding
                     + "PIM\tOR Withholding\t21\tOR W/H\t1037\tOR\t\t4827150-3\r\n" + withholding
                     + "EMP\tBen\t\tLind\t\t541220188\r\n";
    for (int check = 0; check < 9; ++check)
        text += "GEN\t07/15/2026\t12345678901.2" + QByteArray::number(check) + "\r\n"
                "ESI\tOR\t07/15/2026\t21\t12345678901.2" + QByteArray::number(check) + "\t50.00\r\n"
                "ELI\tOR\t07/15/2026\t24\t" + QByteArray::number(check) + ".50\r\n";
    text += "EMP\tCy\t\tRaman\t\t541220189\r\nGEN\t07/31/2026\t75.00\r\n" + withholding;
    ASSERT_TRUE(read(write("items.wqd", text)));
    ASSERT_EQ(list().employeeCount(), 3);

    const ZPRWQDEmployee& ana = *list().employees()[0];
    ASSERT_EQ(ana.esiManager.recordCount(), 2);
    EXPECT_EQ(ana.esiManager.items()[0].pimID(), "");
    EXPECT_EQ(ana.esiManager.items()[1].pimID(), "1037");
    EXPECT_EQ(ana.esiManager.items()[1].subCategory(), 2);

    const ZPRWQDEmployee& ben = *list().employees()[1];
    ASSERT_EQ(ben.genManager.recordCount(), 9);
    ASSERT_EQ(ben.esiManager.recordCount(), 9);
    ASSERT_EQ(ben.eliManager.recordCount(), 9);
    for (int check = 0; check < 9; ++check) {
        const platform::Decimal wide = platform::Decimal::fromString(QStringLiteral("12345678901.2%1").arg(check));
        EXPECT_EQ(ben.genManager.genItems()[size_t(check)].returnGENValue(1), wide) << check;
        EXPECT_EQ(ben.esiManager.items()[size_t(check)].returnESIValue(1), wide) << check;
        EXPECT_EQ(ben.esiManager.items()[size_t(check)].returnESIValue(2), platform::Decimal::fromString(u"50.00"));
        EXPECT_EQ(ben.esiManager.items()[size_t(check)].pimID(), "1037");
        EXPECT_EQ(ben.eliManager.items()[size_t(check)].returnELIValue(1),
                  platform::Decimal::fromString(QStringLiteral("%1.50").arg(check)));
    }

    const ZPRWQDEmployee& cy = *list().employees()[2];
    EXPECT_EQ(cy.genManager.recordCount(), 1);
    ASSERT_EQ(cy.esiManager.recordCount(), 1);
    EXPECT_EQ(cy.esiManager.items()[0].returnESIValue(4), platform::Decimal::fromString(u"8.00"));
    import_test::restoreResources();
}
