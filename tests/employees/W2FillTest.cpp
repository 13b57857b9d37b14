// An employee's state and local items on its W-2 statements: box entries and their slots, state
// rows, local rows, and the further statements (row 1, then an appended copy of the page) they
// move to when a statement is full.
#include "employees/ZPRWQDEmployee.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDSupport.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/employees/EmployeeTestSupport.h"
#include "tests/import/ImportTestSupport.h"

#include <gtest/gtest.h>

using employees_test::eli;
using employees_test::emp;
using employees_test::esi;

namespace {

QString fixture(const char* name) { return QStringLiteral(TALLISK_FIXTURES "/") + name; }

// A W-2 page of two statements in the form window's set, and one employee of a read whose
// payroll items are: state withholding of OR (21), CA (22) and NY (23); box items 31 to 36 (PIM
// IDs 3001 to 3006) and 37 (PIM 2019) with 38 (PIM 1074); local items 41 (PIM 2000, the
// Philadelphia wage tax), 42 (PIM 5150, W-2 locality Columbus City), 43 and 44 (more local
// taxes), and 45 (a local item with box 14).
class W2Fill : public ::testing::Test {
protected:
    static void SetUpTestSuite() { import_test::useResources(import_test::makeResources()); }
    static void TearDownTestSuite() { import_test::restoreResources(); }
    void SetUp() override
    {
        reader.setWindowController(&host);
        host.setPages(&pages);
        page = host.loadPage(fixture("W-2_rows.ydl"));
        ASSERT_TRUE(page);
        pages.append(page);
        page->fillFromWQD(QStringLiteral("CName"), 0, 1, ContentObject::text(QStringLiteral("Harbor Freight Co")));
        ASSERT_TRUE(import_test::readText(
            reader, "VER|3.02\nDAT|2026|0|0|01/01/2026|12/31/2026\n"
                    "PIM|OR Withholding|21|OR W/H|1037|OR||4827150-3\n"
                    "PIM|CA Withholding|22|CA W/H|1005|CA||CA-771\n"
                    "PIM|NY Withholding|23|NY W/H|1033|NY||NY-552\n"
                    "PIM|Box A|31||3001|||\nPIM|Box B|32||3002|||\nPIM|Box C|33||3003|||\n"
                    "PIM|Box D|34||3004|||\nPIM|Box E|35||3005|||\nPIM|Box F|36||3006|||\n"
                    "PIM|Roth|37||2019|||\nPIM|Roth catch-up|38||1074|||\n"
                    "PIM|Philadelphia Wage Tax|41||2000|PA||\nPIM|Columbus|42||5150|OH||\n"
                    "PIM|Akron Income Tax|43||5151|OH||\nPIM|Dayton Income Tax|44||5152|OH||\n"
                    "PIM|Local Box|45||5153|OH||"));
        for (qint64 id : {21, 22, 23})
            set(id, 4, 2, 0, "");
        for (qint64 id = 31; id <= 38; ++id)
            set(id, 9, 9, 0, "");
        for (qint64 id = 41; id <= 45; ++id)
            set(id, 2, 1, 0, "");
        item(41).w2Locality = QStringLiteral("Philadelphia");
        item(42).w2Locality = QStringLiteral("Columbus City");
        item(43).w2Locality = QStringLiteral("Akron");
        item(44).w2Locality = QStringLiteral("Dayton");
        employee.pimCodeManager = reader.pimCodeManager();
        employee.reader = &reader;
        employee.initWithLineParts(emp({{1, "Ana"}, {3, "Ruiz"}, {5, "123456789"}}), false, nullptr, &host);
        page->fillMatrixFromWQD(QStringLiteral("ENameF*"), -2, 1, ContentObject::text(QStringLiteral("Ana")), 0, false);
        page->fillMatrixFromWQD(QStringLiteral("ENameF*"), -2, 1, ContentObject::text(QStringLiteral("Bo")), 1, false);
    }
    ZPRWQDPIMCode& item(qint64 uniqueID) { return *reader.pimCodeManager()->returnPIMItemForUniqueIdentifier(uniqueID, 0); }
    void set(qint64 uniqueID, qint32 category, qint32 type, qint64 box, const char* code, bool retirement = false)
    {
        ZPRWQDPIMCode& p = item(uniqueID);
        p.taxCategory = category;
        p.taxType = type;
        p.box = box;
        p.code = QString::fromLatin1(code);
        p.checkRetirement = retirement;
    }
    void addESI(qint64 uniqueID, const char* tax, const char* wages = "1000.00")
    {
        employee.esiWithLineParts(esi({{1, "OR"}, {2, "03/13/2026"}, {3, QString::number(uniqueID)}, {4, wages},
                                       {5, wages}, {7, tax}}),
                                  1, &reader);
    }
    void addELI(qint64 uniqueID, const char* tax, const char* wages = "1000.00")
    {
        employee.eliWithLineParts(eli({{1, "OH"}, {2, "03/13/2026"}, {3, QString::number(uniqueID)}, {4, wages},
                                       {5, wages}, {7, tax}}),
                                  1, &reader);
    }
    void checkLocalBox14(int stateEntries, const char* firstSlot, qint64 firstRow, const char* secondSlot,
                         qint64 secondRow);
    ZPRForm* fill(qint64& row) { return employee.fillW2(page, nullptr, row, ZPRDateObject(), page); }
    static QString at(const ZPRForm* on, qint64 row, const char* name)
    {
        return on->returnNamedFieldContents(QString::fromLatin1(name), row).value_or(QStringLiteral("<none>"));
    }

    platform::ScriptedPresenter presenter;
    import_test::PageHost host;
    ZPRFormArray pages;
    ZPRForm* page = nullptr;
    ZPRWQDSupport reader;
    ZPRWQDEmployee employee;
};

} // namespace

TEST_F(W2Fill, ThirdStateGoesToTheSecondStatementOfThePage)
{
    addESI(21, "40.00");
    addESI(21, "10.00", "500.00");
    addESI(22, "30.00");
    addESI(23, "20.00");
    addELI(42, "5.00");
    qint64 row = 0;
    EXPECT_EQ(fill(row), page);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(at(page, 0, "E1State"), "OR");
    EXPECT_EQ(at(page, 0, "E1StateID"), "4827150-3");
    EXPECT_EQ(at(page, 0, "E1StateWages"), "1500.00");
    EXPECT_EQ(at(page, 0, "E1StateWithheld"), "50.00");
    EXPECT_EQ(at(page, 0, "E2State"), "CA");
    // The identity moves with the state rows; the Ohio locality, of no state of the employee's,
    // stands on a line of its own, beside no other state's amounts.
    EXPECT_EQ(at(page, 0, "E1Local"), "");
    EXPECT_EQ(at(page, 0, "E2Local"), "");
    EXPECT_EQ(at(page, 1, "ENameF"), "Ana");
    EXPECT_EQ(at(page, 1, "E1State"), "NY");
    EXPECT_EQ(at(page, 1, "E1StateWithheld"), "20.00");
    EXPECT_EQ(at(page, 1, "E1Local"), "");
    EXPECT_EQ(at(page, 1, "E2State"), "");
    EXPECT_EQ(at(page, 1, "E2Local"), "Columb");
    EXPECT_EQ(at(page, 1, "Locality Code"), "Columb");
    EXPECT_EQ(at(page, 1, "Form Code"), "W");
    EXPECT_EQ(at(page, 1, "E2LocalWithheld"), "5.00");
    EXPECT_EQ(pages.size(), 1);
    EXPECT_TRUE(presenter.alerts().empty());
}

TEST_F(W2Fill, FromTheSecondStatementAPageCopyIsAppended)
{
    addESI(21, "40.00");
    addESI(22, "30.00");
    addESI(23, "20.00");
    qint64 row = 1;
    ZPRForm* answer = fill(row);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(answer, pages[1]);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(at(page, 1, "E2State"), "CA");
    // The identity of the statement left behind (the test page's row 1 names Bo).
    EXPECT_EQ(at(answer, 0, "ENameF"), "Bo");
    EXPECT_EQ(at(answer, 0, "E1State"), "NY");
    EXPECT_EQ(at(answer, 1, "ENameF"), "");
    EXPECT_EQ(answer->returnNamedFieldContents(QStringLiteral("CName")).value_or(QString()), "Harbor Freight Co");
    EXPECT_FALSE(answer->includeInXMLHeader);
    EXPECT_EQ(host.inserted.value(0).second, ZPRWQDFormSetHost::kAppendPage);
}

TEST_F(W2Fill, APageThatCannotBeAddedStopsTheFillWithOneAlert)
{
    page->setPathToForm(fixture("no such form.ydl"));
    addESI(21, "40.00");
    addESI(22, "30.00");
    addESI(23, "20.00");
    qint64 row = 1;
    EXPECT_EQ(fill(row), nullptr);
    EXPECT_EQ(pages.size(), 1);
    // The statement already written keeps its rows and its employee.
    EXPECT_EQ(at(page, 1, "E1State"), "OR");
    EXPECT_EQ(at(page, 1, "E2State"), "CA");
    EXPECT_EQ(at(page, 1, "ENameF"), "Bo");
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_TRUE(presenter.alerts()[0].text.contains("Ana Ruiz"));
}

TEST_F(W2Fill, BoxEntriesTakeTheirSlotsAndContinueOnTheNextStatement)
{
    // Five box-12 items: 12a to 12d, the fifth on 12a of the next statement; the retirement box
    // comes with the item that ticks it.
    const char* codes[] = {"D", "E", "AA", "BB", "W"};
    for (qint64 i = 0; i < 5; ++i) {
        set(31 + i, 9, 9, 12, codes[i], i == 0);
        addESI(31 + i, QByteArray::number(int(i + 1)) + ".00");
    }
    // Box 8, 10 and 11 have one field each.
    set(37, 9, 9, 10, "");
    addESI(37, "7.00");
    qint64 row = 0;
    EXPECT_EQ(fill(row), page);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(at(page, 0, "12a1"), "D");
    EXPECT_EQ(at(page, 0, "12a2"), "1.00");
    EXPECT_EQ(at(page, 0, "12d1"), "BB");
    EXPECT_EQ(at(page, 0, "12d2"), "4.00");
    EXPECT_EQ(at(page, 0, "CB_RetirementPlan"), "1");
    EXPECT_NE(at(page, 1, "CB_RetirementPlan"), "1");
    EXPECT_EQ(at(page, 1, "12a1"), "W");
    EXPECT_EQ(at(page, 1, "12a2"), "5.00");
    EXPECT_EQ(at(page, 1, "ENameF"), "Ana");
    EXPECT_EQ(at(page, 1, "Dependent Care Benefits"), "7.00");
}

TEST_F(W2Fill, Box14OverflowCarriesTheStateRowsAlong)
{
    for (qint64 i = 0; i < 4; ++i) {
        set(31 + i, 9, 9, 14, QByteArray("X") + char('1' + i));
        addESI(31 + i, "2.00");
    }
    addESI(21, "40.00");
    qint64 row = 0;
    EXPECT_EQ(fill(row), page);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(at(page, 0, "14c1"), "X3");
    EXPECT_EQ(at(page, 0, "E1State"), "");
    EXPECT_EQ(at(page, 1, "14a1"), "X4");
    EXPECT_EQ(at(page, 1, "14a2"), "2.00");
    EXPECT_EQ(at(page, 1, "E1State"), "OR");
}

// The local items' box-14 entries take the slots after the state items' ones; a local box-14
// amount of zero takes no slot.
void W2Fill::checkLocalBox14(int stateEntries, const char* firstSlot, qint64 firstRow, const char* secondSlot,
                             qint64 secondRow)
{
    for (int i = 0; i < stateEntries; ++i) {
        set(31 + i, 9, 9, 14, "S");
        addESI(31 + i, "1.00");
    }
    set(43, 2, 1, 14, "ZERO");
    set(44, 2, 1, 14, "L1");
    set(45, 2, 1, 14, "L2");
    addELI(43, "0.00");
    addELI(44, "3.00");
    addELI(45, "4.00");
    qint64 row = 0;
    EXPECT_EQ(fill(row), page);
    EXPECT_EQ(at(page, firstRow, firstSlot), "L1");
    EXPECT_EQ(at(page, secondRow, secondSlot), "L2");
    EXPECT_EQ(row, 1);
}

TEST_F(W2Fill, LocalBox14AfterTwoStateEntries) { checkLocalBox14(2, "14c1", 0, "14a1", 1); }
TEST_F(W2Fill, LocalBox14AfterAFullBox14) { checkLocalBox14(3, "14a1", 1, "14b1", 1); }

TEST_F(W2Fill, AmountsOfTheItemAndItsAddedItem)
{
    // An item that nets to zero has no entry; the 2019 item takes in the 1074 tax.
    set(31, 9, 9, 14, "ZERO");
    addESI(31, "40.00");
    addESI(31, "-40.00");
    set(37, 9, 9, 12, "AA");
    addESI(37, "100.00");
    addESI(37, "25.00");
    addESI(38, "10.00");
    qint64 row = 0;
    fill(row);
    EXPECT_EQ(at(page, 0, "14a1"), "");
    EXPECT_EQ(at(page, 0, "14a2"), "");
    EXPECT_EQ(at(page, 0, "12a1"), "AA");
    EXPECT_EQ(at(page, 0, "12a2"), "135.00");
    EXPECT_EQ(at(page, 0, "12b1"), "");
}

TEST_F(W2Fill, ItemsOfOneTaxTypeAreEntriesOfTheirOwn)
{
    // Four items of one tax type: two box-14 items keep their own labels and amounts, and two
    // box-12 items of one code are the code once, with their amounts added. An item of the tax
    // type the employee has no records of has no entry.
    for (qint64 id : {32, 33, 34, 35}) {
        item(id).pimIDTaxType = QStringLiteral("3001");
        item(id).pimIDTaxTypeAsInt = 3001;
    }
    set(31, 9, 9, 14, "UNION");
    set(32, 9, 9, 14, "TRANSIT");
    set(33, 9, 9, 12, "D");
    set(34, 9, 9, 12, "D");
    set(35, 9, 9, 14, "PARKING");
    addESI(31, "8.00");
    addESI(32, "4.00");
    addESI(33, "100.00");
    addESI(31, "2.00");
    addESI(34, "20.00");
    qint64 row = 0;
    fill(row);
    EXPECT_EQ(at(page, 0, "14a1"), "UNION");
    EXPECT_EQ(at(page, 0, "14a2"), "10.00");
    EXPECT_EQ(at(page, 0, "14b1"), "TRANSIT");
    EXPECT_EQ(at(page, 0, "14b2"), "4.00");
    EXPECT_EQ(at(page, 0, "14c1"), "");
    EXPECT_EQ(at(page, 0, "12a1"), "D");
    EXPECT_EQ(at(page, 0, "12a2"), "120.00");
    EXPECT_EQ(at(page, 0, "12b1"), "");
}

// A local row stands on the line of its own state: the second state's locality beside the
// second state's amounts, and a second locality of that state on a line of the next statement
// with the state's code and ID again, without its amounts.
TEST_F(W2Fill, LocalRowsStandOnTheLineOfTheirState)
{
    item(41).stateAbbreviation = QStringLiteral("CA");
    item(42).stateAbbreviation = QStringLiteral("CA");
    addESI(21, "40.00");
    addESI(22, "30.00");
    addELI(41, "6.00", "900.00");
    addELI(42, "5.00");
    qint64 row = 0;
    EXPECT_EQ(fill(row), page);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(at(page, 0, "E1State"), "OR");
    EXPECT_EQ(at(page, 0, "E1Local"), "");
    EXPECT_EQ(at(page, 0, "E2State"), "CA");
    EXPECT_EQ(at(page, 0, "E2StateWithheld"), "30.00");
    EXPECT_EQ(at(page, 0, "E2Local"), "Philad");
    EXPECT_EQ(at(page, 0, "E2LocalWages"), "900.00");
    EXPECT_EQ(at(page, 0, "E2LocalWithheld"), "6.00");
    EXPECT_EQ(at(page, 1, "ENameF"), "Ana");
    EXPECT_EQ(at(page, 1, "E1State"), "CA");
    EXPECT_EQ(at(page, 1, "E1StateID"), "CA-771");
    EXPECT_EQ(at(page, 1, "E1StateWages"), "");
    EXPECT_EQ(at(page, 1, "E1StateWithheld"), "");
    EXPECT_EQ(at(page, 1, "E1Local"), "Columb");
    EXPECT_EQ(at(page, 1, "E1LocalWithheld"), "5.00");
    EXPECT_EQ(at(page, 1, "E2State"), "");
}

TEST_F(W2Fill, LocalRowsTwoPerStatement)
{
    // Localities of no state of the employee's: lines of their own, two a statement.
    addELI(41, "6.00");
    addELI(42, "5.00");
    addELI(43, "4.00");
    qint64 row = 0;
    EXPECT_EQ(fill(row), page);
    EXPECT_EQ(at(page, 0, "E1Local"), "Philad");
    EXPECT_EQ(at(page, 0, "E1LocalWages"), "1000.00");
    EXPECT_EQ(at(page, 0, "E2Local"), "Columb");
    EXPECT_EQ(at(page, 0, "E2LocalWithheld"), "5.00");
    // A third locality goes on the next statement, with the employee's identity.
    EXPECT_EQ(row, 1);
    EXPECT_EQ(at(page, 1, "E1Local"), "Akron");
    EXPECT_EQ(at(page, 1, "E1LocalWithheld"), "4.00");
    EXPECT_EQ(at(page, 1, "ENameF"), "Ana");
    EXPECT_EQ(at(page, 1, "E1State"), "");
}

TEST_F(W2Fill, StateLinesThenLocalLinesRunOnToAPageCopy)
{
    // Three states and three localities of other states: the states' lines come first, then the
    // localities' lines, two a statement, onto a copy of the page.
    addESI(21, "40.00");
    addESI(22, "30.00");
    addESI(23, "20.00");
    addELI(41, "6.00");
    addELI(42, "5.00");
    addELI(43, "4.00");
    qint64 row = 0;
    ZPRForm* answer = fill(row);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(answer, pages[1]);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(at(page, 1, "E1State"), "NY");
    EXPECT_EQ(at(page, 1, "E1Local"), "");
    EXPECT_EQ(at(page, 1, "E2Local"), "Philad");
    EXPECT_EQ(at(answer, 0, "ENameF"), "Ana");
    EXPECT_EQ(at(answer, 0, "E1Local"), "Columb");
    EXPECT_EQ(at(answer, 0, "E2Local"), "Akron");
    EXPECT_EQ(at(answer, 0, "E1State"), "");
}
