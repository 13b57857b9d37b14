// The employees on the pages: rows of a matrix page and the pages added when it is full, the row
// values and payroll-item columns, employee-data pages one per employee, W-2 rows with their
// statements, the state totals, and the alert when no page can be added.
#include "employees/ZPRWQDEmployeeManager.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDSupport.h"
#include "import/ZPRWQDValues.h"
#include "platform/Files.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/employees/EmployeeTestSupport.h"
#include "tests/import/ImportTestSupport.h"
#include "tests/import/QtPrinters.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>

using employees_test::eli;
using employees_test::emp;
using employees_test::esi;
using employees_test::gen;

namespace {

QString fixture(const char* name) { return QStringLiteral(TALLISK_FIXTURES "/") + name; }

// A read of the year 2026 whose payroll items are OR withholding (21), OR SUI (22), a PA
// employee SUI (23), TriMet transit (24, local), OR statewide transit (25), a paid-leave item
// of tax type 5732 (26, local), a W-2 box item (27) and CA and NY withholding (28, 29); the
// pages come from fixtures.
class EmployeeRows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { import_test::useResources(import_test::makeResources()); }
    static void TearDownTestSuite() { import_test::restoreResources(); }
    void SetUp() override
    {
        reader.setWindowController(&host);
        reader.setFormSet(&pages);
        host.setPages(&pages);
        ASSERT_TRUE(import_test::readText(
            reader, "VER|3.02\nDAT|2026|0|0|01/01/2026|12/31/2026\n"
                    "PIM|OR Withholding|21|OR W/H|1037|OR||4827150-3\nPIM|OR SUI|22|OR UI|1050|OR||4827150-3\n"
                    "PIM|PA SUI Employee|23|PA UI|1048|PA||88\nPIM|TriMet Transit|24|TriMet|5150|OR||\n"
                    "PIM|OR Statewide Transit|25|STT|1150|OR||\nPIM|Paid Leave|26|PFML|5732|OR||\n"
                    "PIM|Box item|27||3001|||\nPIM|CA Withholding|28|CA W/H|1005|CA||CA-771\n"
                    "PIM|NY Withholding|29|NY W/H|1033|NY||NY-552"));
        list.setPimCodeManager(reader.pimCodeManager());
        list.setWQDManager(&reader);
        list.setFormDate(&reader.dateObject());
    }
    void TearDown() override { ZPRWQDEmployeeManager::setFirstFormType(0); }

    ZPRForm* addPage(const char* name)
    {
        ZPRForm* page = host.loadPage(fixture(name));
        EXPECT_TRUE(page);
        pages.append(page);
        return page;
    }
    // An employee with one check and one OR withholding line in March (none with state "").
    // Gross 1000.00, Medicare wages 900.00 and tax 14.50, additional Medicare wages and tax 2.25,
    // federal wages 950.00.
    ZPRWQDEmployee& employee(const QString& first, const char* state = "OR")
    {
        const QString ssn = QString::number(541220100 + qint64(list.employees().size()));
        list.initWithLineParts(emp({{1, first}, {3, "Vega"}, {5, ssn}, {10, state}}), false, nullptr, &host);
        ZPRWQDEmployee& e = *list.currentEmployee();
        list.genWithLineParts(gen({{1, "03/13/2026"}, {2, "1000.00"}, {7, "900.00"}, {8, "14.50"}, {9, "950.00"},
                                   {23, "2.25"}, {24, "2.25"}}));
        if (*state)
            addESI("21", "800.00", "40.00", state);
        return e;
    }
    void addESI(const char* item, const char* wages, const char* tax, const char* state = "OR")
    {
        list.esiWithLineParts(esi({{1, state}, {2, "03/13/2026"}, {3, item}, {4, "1000.00"}, {5, wages}, {7, tax}}));
    }
    void addELI(const char* item, const char* total, const char* wages, const char* tax)
    {
        list.eliWithLineParts(eli({{1, "OR"}, {2, "03/13/2026"}, {3, item}, {4, total}, {5, wages}, {7, tax}}));
    }
    void fill() { list.fillFromWQD(reader.dateObject(), pages); }
    static QString at(const ZPRForm* page, qint64 row, const char* name)
    {
        return page->returnNamedFieldContents(QString::fromLatin1(name), row).value_or(QStringLiteral("<none>"));
    }
    static QString at(const ZPRForm* page, const char* name)
    {
        for (const auto& field : page->returnFormFields())
            if (field->title == QLatin1String(name))
                return field->contents;
        return QStringLiteral("<none>");
    }

    platform::ScriptedPresenter presenter;
    import_test::PageHost host;
    ZPRFormArray pages;
    ZPRWQDSupport reader;
    ZPRWQDEmployeeManager list;
};

} // namespace

TEST_F(EmployeeRows, RowsFillThePageAndGoOnToCopiesOfIt)
{
    ZPRForm* first = addPage("Wage_list.ydl");
    first->fillFromWQD(QStringLiteral("CName"), 0, 1, ContentObject::text(QStringLiteral("Harrow & Pine")));
    const QStringList names = {"A1", "A2", "A3", "A4", "B1", "B2", "B3", "B4", "C1"};
    for (qsizetype i = 0; i < names.size(); ++i) {
        employee(names[i]);
        // Employees of the page's state only: one of another state takes no row.
        if (i == 2)
            employee(QStringLiteral("Away"), "WA");
    }
    fill();
    ASSERT_EQ(pages.size(), 3);
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(at(pages[i / 4], i % 4, "ENameF"), names[i]) << i;
    EXPECT_EQ(at(pages[2], 1, "ENameF"), "");
    for (ZPRForm* added : {pages[1], pages[2]}) {
        EXPECT_FALSE(added->includeInXMLHeader);
        EXPECT_EQ(at(added, "CName"), "Harrow & Pine");
    }
    EXPECT_TRUE(presenter.alerts().empty());
}

// A host whose added pages come from another form file than the page they follow.
class OtherFileHost : public import_test::PageHost {
public:
    QString copyPath;
    ZPRForm* insertFormFile(const QString&, qint64 insertAfter) override
    {
        return PageHost::insertFormFile(copyPath, insertAfter);
    }
};

// The rows of an added page whose fields are ordered and named otherwise than the first page's
// take each value by its own name, as the first page's rows do.
TEST_F(EmployeeRows, AddedPagesOfOtherFieldsTakeEachValueByName)
{
    QStringList lines = QString::fromUtf8(platform::readWholeFile(fixture("Wage_list.ydl")).value()).split(QLatin1Char('\n'));
    const auto line = [&](const char* name) {
        return std::find_if(lines.begin(), lines.end(), [&](const QString& record) {
            return record.startsWith(QStringLiteral("FLD\t%1\t").arg(QLatin1String(name)));
        });
    };
    std::iter_swap(line("ENameL*"), line("SSN*"));
    lines.erase(line("State Wages*"));
    QTemporaryDir folder;
    OtherFileHost other;
    other.copyPath = folder.filePath(QStringLiteral("Wage_list_other.ydl"));
    ASSERT_TRUE(platform::writeFileAtomically(other.copyPath, lines.join(QLatin1Char('\n')).toUtf8()));
    other.setPages(&pages);
    reader.setWindowController(&other);

    addPage("Wage_list.ydl");
    for (int i = 0; i < 6; ++i)
        employee(QStringLiteral("E%1").arg(i));
    fill();
    ASSERT_EQ(pages.size(), 2);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const ZPRForm* page = pages[i / 4];
        EXPECT_EQ(at(page, i % 4, "ENameF"), QStringLiteral("E%1").arg(i));
        EXPECT_EQ(at(page, i % 4, "ENameL"), "Vega");
        EXPECT_EQ(at(page, i % 4, "SSN"), QStringLiteral("541-22-01%1").arg(i, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(at(page, i % 4, "Medi Withheld"), "16.75");
        EXPECT_EQ(at(page, i % 4, "State Wages"), i < 4 ? "800.00" : "<none>");
    }
}

// A row's number goes to every field of the row whose name begins with "SSN", not only to one
// named exactly so.
TEST_F(EmployeeRows, EveryFieldOfARowNamedForTheSSNGetsTheNumber)
{
    QStringList lines = QString::fromUtf8(platform::readWholeFile(fixture("Wage_list.ydl")).value()).split(QLatin1Char('\n'));
    const auto ssn = std::find_if(lines.begin(), lines.end(), [](const QString& record) { return record.startsWith("FLD\tSSN*\t"); });
    ASSERT_NE(ssn, lines.end());
    lines.insert(ssn + 1, QString(*ssn).replace("FLD\tSSN*\t", "FLD\tSSN of record*\t"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Wage_list_two_ssn.ydl"));
    ASSERT_TRUE(platform::writeFileAtomically(path, lines.join(QLatin1Char('\n')).toUtf8()));
    ZPRForm* page = host.loadPage(path);
    ASSERT_TRUE(page);
    pages.append(page);
    employee(QStringLiteral("Ana"));
    employee(QStringLiteral("Bo"));
    fill();
    for (qint64 row = 0; row < 2; ++row) {
        EXPECT_EQ(at(page, row, "SSN"), QStringLiteral("541-22-010%1").arg(row)) << row;
        EXPECT_EQ(at(page, row, "SSN of record"), QStringLiteral("541-22-010%1").arg(row)) << row;
    }
    EXPECT_EQ(at(page, 0, "ENameL"), "Vega");   // other names still take one field
}

TEST_F(EmployeeRows, RowValues)
{
    ZPRForm* page = addPage("Wage_list.ydl");
    ZPRWQDEmployee& e = employee(QStringLiteral("Ana"));
    e.middleName = QStringLiteral("Łucja");
    e.hireDate = QDateTime(QDate(2019, 3, 14), QTime(0, 0));
    e.rehireDate = QDateTime(QDate(2026, 2, 2), QTime(0, 0));
    e.employmentCode = QStringLiteral("H");
    addELI("26", "1200.00", "0", "3.00");   // paid leave: the state item 1163 has nothing, so the local one
    addELI("26", "0", "700.00", "1.00");
    fill();
    EXPECT_EQ(at(page, 0, "MI"), "Ł");   // the first character, not a byte of it
    EXPECT_EQ(at(page, 0, "ENameL"), "Vega");
    EXPECT_EQ(at(page, 0, "SSN"), "541-22-0100");
    EXPECT_EQ(at(page, 0, "EHired"), "02/02/26");
    // "R" first, then the employee's own code.
    EXPECT_EQ(at(page, 0, "Employment Code"), "H");
    EXPECT_EQ(at(page, 0, "State Wages"), "800.00");
    EXPECT_EQ(at(page, 0, "Medi Withheld"), "16.75");   // tax and additional tax
    EXPECT_EQ(at(page, 0, "PFML Wages"), "700.00");

    // Values the fixture page has no field for, as the row hands them over.
    const auto value = [&](const ZPRWQDEmployeeManager::RowFill& rows, const char* name) {
        for (const auto& field : rows.matrixRowFields(e))
            if (field.name == QLatin1String(name))
                return field.value.description();
        return QStringLiteral("<none>");
    };
    const ZPRWQDEmployeeManager::RowFill oregon(list, reader.dateObject(), QStringLiteral("OR"));
    EXPECT_EQ(value(oregon, "CA EEO Salary Band"), "1");
    EXPECT_EQ(value(oregon, "Total PFML Wages"), "1200.000000");
    EXPECT_EQ(value(oregon, "PFML Hours"), "0.000000");
    // Federal wages of the year, unless the employee is of the page's state.
    EXPECT_EQ(value(oregon, "YTD Out of State Wages"), "0.000000");
    const ZPRWQDEmployeeManager::RowFill washington(list, reader.dateObject(), QStringLiteral("WA"));
    EXPECT_EQ(value(washington, "YTD Out of State Wages"), "950.000000");
}

TEST_F(EmployeeRows, UIWagesBySource)
{
    employee(QStringLiteral("Ana"));
    const ZPRWQDEmployee& e = *list.employees().front();
    const std::pair<qint32, const char*> cases[] = {
        {1, "1000.000000"}, {2, "900.000000"}, {3, "800.000000"}, {4, "950.000000"}, {9, "1000.000000"}};
    for (const auto& [source, wages] : cases) {
        list.setUIWagesFrom(source);
        const ZPRWQDEmployeeManager::RowFill rows(list, reader.dateObject(), QStringLiteral("OR"));
        EXPECT_EQ(wqd::fieldText(rows.rowUIWages(e).first), wages) << source;
        EXPECT_EQ(rows.rowUIWages(e).first, rows.rowUIWages(e).second) << source;   // a year's report: YTD alike
    }
    // The employee page adds the additional Medicare wages to the Medicare wages.
    list.setUIWagesFrom(2);
    const ZPRWQDEmployeeManager::RowFill rows(list, reader.dateObject(), QStringLiteral("OR"));
    EXPECT_EQ(wqd::fieldText(rows.pageUIWages(e)), "902.250000");

    // Taxed by another state's item only: the state wages of the employee's own state's item.
    list.setUIWagesFrom(3);
    const ZPRWQDEmployeeManager::RowFill washington(list, reader.dateObject(), QStringLiteral("WA"));
    EXPECT_EQ(wqd::fieldText(washington.rowUIWages(e).first), "800.000000");
}

// A row's sums are kept while it is written: the report period's and the year's apart when the
// checks fall apart, and a later fill sees checks added since (a merge).
TEST_F(EmployeeRows, RowSumsFollowTheirPeriodAndLaterChecks)
{
    const auto amount = [](const char* text) { return platform::Decimal::fromString(QString::fromLatin1(text)); };
    ZPRWQDEmployee& e = employee(QStringLiteral("Ana"));
    list.genWithLineParts(gen({{1, "05/14/2026"}, {2, "300.00"}, {9, "250.00"}}));
    const ZPRDateObject firstQuarter = ZPRDateObject().initWithDate(0, 0, 1, 2026, std::nullopt, std::nullopt);
    const ZPRWQDEmployeeManager::RowFill quarterRows(list, firstQuarter, QStringLiteral("WA"));
    EXPECT_EQ(quarterRows.rowUIWages(e), std::make_pair(amount("1000"), amount("1300")));
    for (const auto& field : quarterRows.matrixRowFields(e)) {
        if (field.name == QLatin1String("YTD Out of State Wages")) {
            EXPECT_EQ(field.value.description(), "1200.000000");
        }
    }
    const ZPRWQDEmployeeManager::RowFill yearRows(list, reader.dateObject(), QStringLiteral("OR"));
    EXPECT_EQ(yearRows.rowUIWages(e), std::make_pair(amount("1300"), amount("1300")));

    addPage("Wage_list.ydl");
    fill();
    EXPECT_EQ(at(pages[0], 0, "Total UI Wages"), "1300.00");
    list.genWithLineParts(gen({{1, "06/12/2026"}, {2, "50.00"}}));
    pages.clear();
    addPage("Wage_list.ydl");
    fill();
    EXPECT_EQ(at(pages[0], 0, "Total UI Wages"), "1350.00");
}

TEST_F(EmployeeRows, PayrollItemColumnsByTheirTitle)
{
    ZPRForm* page = addPage("Wage_list.ydl");
    employee(QStringLiteral("Ana"));
    addELI("24", "1000.00", "900.00", "8.24");
    addESI("25", "1000.00", "1.00");
    fill();
    const std::pair<const char*, const char*> columns[] = {
        {"Transit tax", "8.240000"},     // the tax amount
        {"Transit wages", "1000.000000"},   // total wages
        {"Transit rate", "121.360000"},  // total wages per tax amount
        {"Transit hours", "0.000000"},   // the ELI hours are zero, and the state items have none
        {"Transit zip", ""},             // never filled
        {"Transit payment", "1.000000"},   // never the local total: the state items' tax of its id
    };
    for (const auto& [title, value] : columns)
        EXPECT_EQ(at(page, 0, title), value) << title;
}

TEST_F(EmployeeRows, EmployeePagesOnePerEmployee)
{
    ZPRForm* start = addPage("Employee_page.ydl");
    start->fillFromWQD(QStringLiteral("CName"), 0, 1, ContentObject::text(QStringLiteral("Harrow & Pine")));
    employee(QStringLiteral("Ana")).middleName = QStringLiteral("Q");
    list.currentEmployee()->seasonal = true;
    employee(QStringLiteral("Ben"), "WA");
    employee(QStringLiteral("Cy"));
    employee(QStringLiteral("Dee"));
    fill();
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(at(pages[0], "ENameF"), "Ana");
    EXPECT_EQ(at(pages[0], "MI"), "Q");
    EXPECT_EQ(at(pages[0], "Gross"), "1000.00");
    EXPECT_EQ(at(pages[1], "ENameF"), "Cy");
    EXPECT_EQ(at(pages[2], "ENameF"), "Dee");
    // A continuation is a copy of the page before: the company stays, the employee before does not.
    EXPECT_EQ(at(pages[1], "CName"), "Harrow & Pine");
    EXPECT_EQ(at(pages[1], "MI"), "");
    EXPECT_EQ(at(pages[1], "CB_Seasonal"), "0");
    EXPECT_FALSE(pages[1]->includeInXMLHeader);
}

TEST_F(EmployeeRows, APageThatCannotRepeatKeepsTheLastEmployee)
{
    ZPRForm* start = addPage("Employee_page.ydl");
    start->pgvData.queueableReport = false;
    employee(QStringLiteral("Ana"));
    employee(QStringLiteral("Ben"));
    fill();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(at(start, "ENameF"), "Ben");
}

TEST_F(EmployeeRows, EveryStartingPageGetsItsFirstEmployee)
{
    addPage("Employee_page.ydl");
    addPage("Employee_page.ydl");
    employee(QStringLiteral("Ana"));
    employee(QStringLiteral("Ben"));
    fill();
    ASSERT_EQ(pages.size(), 4);
    EXPECT_EQ(at(pages[0], "ENameF"), "Ana");
    EXPECT_EQ(at(pages[1], "ENameF"), "Ana");
    EXPECT_EQ(at(pages[2], "ENameF"), "Ben");
    EXPECT_EQ(at(pages[3], "ENameF"), "Ben");
}

TEST_F(EmployeeRows, EmployeesLeftOutWhenNoPageCanBeAddedAreNamed)
{
    ZPRForm* page = addPage("Wage_list.ydl");
    page->setPathToForm(fixture("missing.ydl"));
    for (const char* name : {"A1", "A2", "A3", "A4", "B1", "B2"})
        employee(QString::fromLatin1(name));
    fill();
    EXPECT_EQ(pages.size(), 1);
    EXPECT_EQ(at(page, 3, "ENameF"), "A4");
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].title, "Employees Not Placed");
    EXPECT_EQ(presenter.alerts()[0].text,
              "No page could be added for further employees, so 2 of them are not on the form: B1 Vega, B2 Vega.");
}

TEST_F(EmployeeRows, W2RowsMoveWithTheStatementsTheBoxesTook)
{
    ZPRForm* page = addPage("W-2_rows.ydl");
    for (qint64 item : {21, 28, 29}) {
        ZPRWQDPIMCode& withholding = *reader.pimCodeManager()->returnPIMItemForUniqueIdentifier(item, 0);
        withholding.taxCategory = 4;
        withholding.taxType = 2;
    }
    employee(QStringLiteral("Ana"));
    addESI("28", "700.00", "30.00", "CA");
    addESI("29", "600.00", "20.00", "NY");
    employee(QStringLiteral("Ben"));
    fill();
    // Ana's third state takes the page's second statement, so Ben's row is on a new page.
    EXPECT_EQ(at(page, 0, "ENameF"), "Ana");
    EXPECT_EQ(at(page, 0, "ENameL"), "Vega");
    EXPECT_EQ(at(page, 0, "E1State"), "OR");
    EXPECT_EQ(at(page, 0, "E2StateWithheld"), "30.00");
    EXPECT_EQ(at(page, 1, "ENameF"), "Ana");
    EXPECT_EQ(at(page, 1, "E1State"), "NY");
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(at(pages[1], 0, "ENameF"), "Ben");
    EXPECT_EQ(at(pages[1], 0, "E1StateWages"), "800.00");
    EXPECT_EQ(at(pages[1], 1, "ENameF"), "");
}

TEST_F(EmployeeRows, StateTotalsAndWagesOfOtherStates)
{
    ZPRForm* page = addPage("State_totals.ydl");
    employee(QStringLiteral("Ana"));
    employee(QStringLiteral("Ben"));
    addESI("23", "750.00", "7.50", "PA");
    fill();
    EXPECT_EQ(at(page, "State Withheld"), "80.00");
    EXPECT_EQ(at(page, "State Wages"), "1600.00");
    EXPECT_EQ(at(page, "Out of State Abbreviation"), "PA");
    EXPECT_EQ(at(page, "Out of State Wages"), "750.00");
    EXPECT_EQ(at(page, "CB_Out of State"), "1");
    EXPECT_EQ(at(page, "CB_No Out of State"), "0");
    // Page 1's UI-wages code 3: the state's taxable wages.
    EXPECT_EQ(at(page, "Total UI Wages"), "1600.00");
}

TEST_F(EmployeeRows, NoWagesOfOtherStatesChecksTheOtherBox)
{
    ZPRForm* page = addPage("State_totals.ydl");
    employee(QStringLiteral("Ana"));
    fill();
    EXPECT_EQ(at(page, "Out of State Abbreviation"), "");
    EXPECT_EQ(at(page, "CB_Out of State"), "0");
    EXPECT_EQ(at(page, "CB_No Out of State"), "1");
}
