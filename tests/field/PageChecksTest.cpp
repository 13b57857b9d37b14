/*
 * Holds the page-wide checks and the name lookups of a form to their exact limits. Helpers write
 * field records, build a page from them and fill a W-2 matrix row by row; a W-2 check then returns
 * pass or fail and appends the failing persons to a list, so the tests compare both. The company
 * data is one shared instance, which the identification number test resets before each case and
 * once more at its end. The lookup tests read values back by name and row, and the form type tests
 * need just a file name and a few flags.
 */
#include "tests/field/FieldTestSupport.h"

#include "company/ZPRCompanyData.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>

using namespace field_test;
using platform::Decimal;

namespace {

// A field at its own place: fields sort by top, then left, so `slot` gives the page order.
QString placed(int slot, Columns columns)
{
    // The position columns are set last and replace whatever the caller gave. Slot 3 gives top 120
    // and bottom 132. Two matrix rows 20 points apart fit in one slot (slot 2 holds tops 80 and
    // 100); a third row reaches into the next slot, which the caller must leave free.
    columns[18] = QString::number(40 * slot);
    columns[19] = QString::number(40 * slot + 12);
    columns[20] = QStringLiteral("10");
    columns[21] = QStringLiteral("200");
    return fld(columns);
}

// A W-2 page: three rows of the employee columns, one column per 60 points, rows 20 points apart.
std::unique_ptr<RecordingPage> w2Page()
{
    // Each column is 50 wide and starts 60 after the last, so the first runs from 10 to 60 and the
    // second from 70 to 120. Columns 22 and 23 give the three rows and their distance.
    QStringList lines;
    int left = 10;
    for (const char* name : {"EnameF*", "MI*", "EnameL*", "SSN*", "SS Wages*", "SS Tips*", "SS Withheld*",
                             "Medi Wages*", "Medi Withheld*"}) {
        lines << fld({{1, name}, {2, "1"}, {18, "100"}, {19, "112"}, {20, QString::number(left)},
                      {21, QString::number(left + 50)}, {22, "3"}, {23, "20"}});
        left += 60;
    }
    return page(lines.join('\n'));
}

// The texts of one W-2 row by stored column name; a column not named stays empty.
using W2Row = std::map<QString, QString>;

// Writes all nine columns, so a second call on the same row also wipes what the first one left
// there. The lookup goes by the fixed list of names: a misspelled key in values is silently
// ignored and its column stays empty.
void fillRow(RecordingPage& p, qint64 row, const W2Row& values)
{
    // This list has to match the one in w2Page, because named() is expected to find a field for
    // each name.
    for (const char* name : {"EnameF*", "MI*", "EnameL*", "SSN*", "SS Wages*", "SS Tips*", "SS Withheld*",
                             "Medi Wages*", "Medi Withheld*"}) {
        const auto value = values.find(name);
        p.named(name, row)->setContents(value == values.end() ? QString() : value->second, true);
    }
}

using W2Check = bool (ZPRForm::*)(QStringList&) const;

// Runs the check on a page whose row 0 is Ann Lee with the values; the names list shows who failed.
void expectRowZero(W2Check check, const W2Row& values, bool passes, const char* label)
{
    // A new page for each call keeps cases apart. Rows 1 and 2 stay blank, so the comparison of
    // names also shows that blank rows report nobody.
    auto p = w2Page();
    W2Row row = values;
    // The name goes in after the copy of values, because the failure list is compared with exactly
    // "Ann Lee".
    row["EnameF*"] = "Ann";
    row["EnameL*"] = "Lee";
    fillRow(*p, 0, row);
    QStringList names;
    EXPECT_EQ((p.get()->*check)(names), passes) << label;
    EXPECT_EQ(names, passes ? QStringList() : QStringList{"Ann Lee"}) << label;
}

} // namespace

// ---- W-2 amounts ----

TEST(PageChecks, SocialSecurityWageBase)
{
    struct Case { const char* wages; const char* tips; bool passes; };
    // Wages and tips are added before the comparison, and the base itself still passes: 160000.00
    // plus 200.00 is 160200.00 and passes, while 200.01 in tips makes 160200.01 and fails.
    const Case cases[] = {
        {"160200.00", "", true}, {"160200.01", "", false}, {"160000.00", "200.00", true},
        {"160000.00", "200.01", false}, {"", "", true},
    };
    for (const Case& c : cases)
        expectRowZero(&ZPRForm::checkW2FICA, {{"SS Wages*", c.wages}, {"SS Tips*", c.tips}}, c.passes, c.wages);
}

TEST(PageChecks, SocialSecurityRate)
{
    struct Case { const char* wages; const char* tips; const char* withheld; bool passes; };
    // The expected tax is 6.2 % of wages plus tips, and a difference of exactly one dollar either
    // way is accepted. For 1000.00 that is 62.00, so 61.00 and 63.00 pass while 60.99 and 63.01
    // fail. Without the rounding, 62.0031 less 61.00 would be 1.0031 and the sixth case would
    // fail.
    const Case cases[] = {
        {"1000.00", "", "61.00", true},     // expected 62.00, one off
        {"1000.00", "", "60.99", false},
        {"1000.00", "", "63.00", true},
        {"1000.00", "", "63.01", false},
        {"900.00", "100.00", "62.00", true},  // tips count
        {"1000.05", "", "61.00", true},     // 62.0031 rounds to 62.00 first
        {"", "", "", true},
    };
    for (const Case& c : cases)
        expectRowZero(&ZPRForm::checkW2SSRates,
                      {{"SS Wages*", c.wages}, {"SS Tips*", c.tips}, {"SS Withheld*", c.withheld}}, c.passes, c.withheld);
}

TEST(PageChecks, MedicareRateAndTheAdditionalRate)
{
    struct Case { const char* wages; const char* withheld; bool passes; };
    // Up to 200000 the rate is 1.45 %: 1000.00 gives 14.50, and 13.49 is 1.01 short. Above that,
    // 2.35 % applies to the excess alone: 300000.00 gives 2900.00 plus 2350.00, which is 5250.00.
    // The one dollar of tolerance holds here too, so 2901.00 passes against 2900.00 and 2901.01
    // does not.
    const Case cases[] = {
        {"1000.00", "14.50", true},      {"1000.00", "13.49", false},
        {"200000.00", "2901.00", true},  {"200000.00", "2901.01", false},
        {"250000.00", "4075.00", true},  // 2900.00 plus 2.35 % of 50000.00
        {"250000.00", "4074.50", true},
        {"250000.00", "3625.00", false}, // 1.45 % of everything is not enough above 200000
        {"300000.00", "5250.00", true},  {"300000.00", "4350.00", false},
    };
    for (const Case& c : cases)
        expectRowZero(&ZPRForm::checkW2MedicareRates, {{"Medi Wages*", c.wages}, {"Medi Withheld*", c.withheld}}, c.passes,
                      c.withheld);
}

TEST(PageChecks, MedicareWagesAgainstSocialSecurityWages)
{
    // Wages and tips at the fixed base of 160200 have stopped there: any Medicare wages pass.
    struct Case { const char* wages; const char* tips; const char* medicare; bool passes; };
    // Below the base, Medicare wages may reach wages plus tips but not pass them: 40000.00 and
    // 5000.00 allow 45000.00, and one cent more fails. The base is reached by the sum, so
    // 150200.00 with 10000.00 in tips lifts the limit, while 160199.99 still keeps it.
    const Case cases[] = {
        {"40000.00", "5000.00", "50000.00", false},   {"40000.00", "5000.00", "45000.00", true},
        {"40000.00", "5000.00", "45000.01", false},   {"40000.00", "5000.00", "", true},
        {"160200.00", "", "300000.00", true},         {"150200.00", "10000.00", "300000.00", true},
        {"160199.99", "", "300000.00", false},        {"160199.99", "", "160199.99", true},
    };
    for (const Case& c : cases) {
        const W2Row row = {{"SS Wages*", c.wages}, {"SS Tips*", c.tips}, {"Medi Wages*", c.medicare}};
        expectRowZero(&ZPRForm::checkW2MedicareWages, row, c.passes, c.medicare);
    }
}

// A text that is no number counts 0 in every wage and rate check, as in the box-12 total.
TEST(PageChecks, AnAmountThatIsNoNumberCountsZero)
{
    struct Case { W2Check check; W2Row values; bool passes; const char* label; };
    // The passing rate cases rest on the one dollar tolerance: wages that read 0 expect 0.00, and
    // 1.00 withheld is just within it. Withheld text that reads 0 fails, because it misses 62.00
    // or 14.50 by far more.
    const Case cases[] = {
        {&ZPRForm::checkW2FICA, {{"SS Wages*", "N/A"}, {"SS Tips*", "160200.00"}}, true, "FICA: wages no number"},
        {&ZPRForm::checkW2FICA, {{"SS Wages*", "N/A"}, {"SS Tips*", "160200.01"}}, false, "FICA: tips over alone"},
        {&ZPRForm::checkW2SSRates, {{"SS Wages*", "none"}, {"SS Withheld*", "1.00"}}, true, "SS rate: no wages"},
        {&ZPRForm::checkW2SSRates, {{"SS Wages*", "1000.00"}, {"SS Withheld*", "n/a"}}, false, "SS rate: no withheld"},
        {&ZPRForm::checkW2SSRates, {{"SS Wages*", "1000.00"}, {"SS Tips*", "tips"}, {"SS Withheld*", "62.00"}}, true,
         "SS rate: tips no number"},
        {&ZPRForm::checkW2MedicareRates, {{"Medi Wages*", "x"}, {"Medi Withheld*", "1.00"}}, true, "Medicare: no wages"},
        {&ZPRForm::checkW2MedicareRates, {{"Medi Wages*", "1000.00"}, {"Medi Withheld*", "?"}}, false,
         "Medicare: no withheld"},
    };
    for (const Case& c : cases)
        expectRowZero(c.check, c.values, c.passes, c.label);
}

// Row 1 takes every later row; each row reports its own person; the list is appended to; the
// checks show nothing themselves.
TEST(PageChecks, SecondRowTakesTheLaterRows)
{
    // Must exist before the checks run, so that a message shown by one of them would be recorded
    // here.
    platform::ScriptedPresenter presenter;
    auto p = w2Page();
    fillRow(*p, 0, {{"EnameF*", "Ann"}, {"EnameL*", "Lee"}, {"SS Wages*", "160200.00"}});
    fillRow(*p, 1, {{"EnameF*", "Bo"}, {"EnameL*", "Ray"}, {"SS Wages*", "100000.00"}});
    // Rows 1 and 2 are added together: 100000.00 plus 60200.01 is 160200.01, one cent over the
    // base. The finding carries the name of row 1, so Bo Ray is listed and Cy Orr is not.
    fillRow(*p, 2, {{"EnameF*", "Cy"}, {"EnameL*", "Orr"}, {"SS Wages*", "60200.01"}});
    QStringList names{"earlier page"};
    EXPECT_FALSE(p->checkW2FICA(names));
    EXPECT_EQ(names, QStringList({"earlier page", "Bo Ray"}));

    p->named("SS Wages*", 2)->setContents("60200.00", true);
    names.clear();
    EXPECT_TRUE(p->checkW2FICA(names));
    // Now both groups fail on their own, row 0 with 170000.00 and rows 1 and 2 with 100000.00 plus
    // 70000.00. Two names in page order show that the first failure does not end the check.
    fillRow(*p, 0, {{"EnameF*", "Ann"}, {"EnameL*", "Lee"}, {"SS Wages*", "170000.00"}});
    p->named("SS Wages*", 2)->setContents("70000.00", true);
    EXPECT_FALSE(p->checkW2FICA(names));
    EXPECT_EQ(names, QStringList({"Ann Lee", "Bo Ray"}));
    EXPECT_TRUE(presenter.records().empty());
}

// ---- W-2 social security numbers ----

TEST(PageChecks, W2SSNs)
{
    struct Case { const char* ssn; const char* first; const char* last; bool allowITINs; int findings; };
    // findings counts the entries added, not the persons: each broken rule adds the name and the
    // field once. With ITINs refused, 9123 breaks two rules and the same person appears twice;
    // with ITINs allowed, the length alone is wrong.
    const Case cases[] = {
        {"123-45-6789", "Ann", "Lee", false, 0},
        {"9123", "Ann", "Lee", false, 2},         // an ITIN and a wrong length
        {"9123", "Ann", "Lee", true, 1},
        {"912-34-5678", "Ann", "Lee", false, 1},
        {"912-34-5678", "Ann", "Lee", true, 0},
        {"12345678", "Ann", "Lee", false, 1},
        {"1234567890", "Ann", "Lee", false, 1},
        {"", "Ann", "", false, 1},                // a named row needs its number
        {"", "", "Lee", false, 1},
        {"", "", "", false, 0},
    };
    for (const Case& c : cases) {
        auto p = w2Page();
        p->pgvData.allowITINs = c.allowITINs;
        // Row 1 is used so that the blank row 0 before it must be passed over without a finding.
        fillRow(*p, 1, {{"EnameF*", c.first}, {"EnameL*", c.last}, {"SSN*", c.ssn}});
        QStringList names;
        QList<ZPRFormField*> fields;
        EXPECT_EQ(p->checkW2SSNs(names, fields), c.findings == 0) << c.ssn;
        // The separating space stays when one part is empty, so the expected text is "Ann " for a
        // first name alone and " Lee" for a last name alone.
        const QString person = QStringLiteral("%1 %2").arg(c.first, c.last);
        EXPECT_EQ(names, QStringList(c.findings, person)) << c.ssn;
        // The field list runs parallel to the names, with the SSN field of the same row for each
        // entry.
        EXPECT_EQ(fields, QList<ZPRFormField*>(c.findings, p->named("SSN*", 1))) << c.ssn;
    }
}

TEST(PageChecks, W2SSNNameTakesTheMiddleInitial)
{
    auto p = w2Page();
    // The number has five digits, so there is exactly one finding, and the middle initial goes
    // between first and last name.
    fillRow(*p, 0, {{"EnameF*", "Ann"}, {"EnameL*", "Lee"}, {"SSN*", "12-345"}, {"MI*", "Q"}});
    QStringList names{"kept"};
    QList<ZPRFormField*> fields;
    EXPECT_FALSE(p->checkW2SSNs(names, fields));
    EXPECT_EQ(names, QStringList({"kept", "Ann Q Lee"}));
    // This fill gives no MI*, so the Q is cleared as well. The result must come from this call's
    // findings, not from whether names is empty.
    fillRow(*p, 0, {{"EnameF*", "Ann"}, {"EnameL*", "Lee"}, {"SSN*", "123-45-6789"}});
    EXPECT_TRUE(p->checkW2SSNs(names, fields));   // a list that already holds names is no finding
}

// ---- Identification numbers ----

TEST(PageChecks, EINShapeFollowsTheCompanyTINType)
{
    struct Case { const char* tinType; const char* ein; bool passes; };
    // An EIN is written as two and seven digits, an SSN or ITIN as three, two and four. The
    // leading 9 separates the last two: 912-34-5678 passes as an ITIN and fails as an SSN. An
    // empty number fails for each of the three types.
    const Case cases[] = {
        {nullptr, "12-3456789", true},   // no current company: EIN
        {"EIN", "12-3456789", true},     {"EIN", "123-45-6789", false}, {"EIN", "12-345678", false},
        {"EIN", "12-34567890", false},   {"EIN", "", false},
        {"SSN", "123-45-6789", true},    {"SSN", "12-3456789", false},  {"SSN", "912-34-5678", false},
        {"SSN", "", false},
        {"ITIN", "912-34-5678", true},   {"ITIN", "123-45-6789", false}, {"ITIN", "", false},
        {"ssn", "123-45-6789", false},   // the type is compared exactly: this is an EIN company
    };
    for (const Case& c : cases) {
        // The company data outlives a single case, so it starts empty each time. Otherwise the
        // case without a company would see whatever an earlier test had added.
        ZPRCompanyData::resetSharedInstance();
        if (c.tinType) {
            CompanyRecord company = ZPRCompanyData::newCompany("12-3456789");
            company.setValue("tinType", c.tinType);
            ZPRCompanyData::sharedInstance().addCompany(company, true);
        }
        auto p = page(placed(0, {{1, "Name"}, {2, "1"}}) + "\n" + placed(1, {{1, "ein"}, {2, "1"}}));
        p->named("ein")->setContents(c.ein, true);
        // The type is read back from the shared company data, which makes the case cover both the
        // stored text and the code that checkEIN receives.
        const int tinType = ZPRCompanyData::sharedInstance().returnTINType();
        EXPECT_EQ(p->checkEIN(tinType), c.passes) << (c.tinType ? c.tinType : "none") << " " << c.ein;
    }
    // Leaves no company behind for the tests that run after this one.
    ZPRCompanyData::resetSharedInstance();
    EXPECT_TRUE(page(placed(0, {{1, "Name"}, {2, "1"}}))->checkEIN(0));   // nothing to test
}

// ---- Required fields ----

TEST(PageChecks, RequiredFieldsStopAtASecondEmptyPayer)
{
    // Slot order decides which empty field is met first. Phone carries 1 in column 32, which marks
    // it as not required, so it is expected to be passed over while empty.
    const QString lines = placed(0, {{1, "CName"}, {2, "1"}}) + "\n" + placed(1, {{1, "Phone"}, {2, "1"}, {32, "1"}})
                          + "\n" + placed(2, {{1, "payername1"}, {2, "1"}}) + "\n" + placed(3, {{1, "Addr"}, {2, "1"}});
    auto p = page(lines);
    QString name;
    EXPECT_FALSE(p->checkRedFields(name));
    EXPECT_EQ(name, "CName");   // the first payer name is required like any field

    // With CName filled, the check passes the empty Phone and meets payername1. Being the second
    // payer name and empty, it ends the check with success, although Addr behind it is still
    // empty.
    p->named("CName")->setContents("Acme", true);
    name.clear();
    EXPECT_TRUE(p->checkRedFields(name));   // the second, empty payer name ends the check
    EXPECT_EQ(name, QString());

    // Once the second payer name is filled, the fields behind it count again, so Addr is reported.
    p->named("payername1")->setContents("Acme West", true);
    EXPECT_FALSE(p->checkRedFields(name));
    EXPECT_EQ(name, "Addr");
}

// ---- Lookups ----

TEST(PageLookups, NamedValuesAndRows)
{
    // The slots leave room for the matrix rows: the two rows of Pay* take slot 2. Total[XXX] and
    // total share one name once the bracket and the case are ignored, which lets the test show
    // which of them answers.
    auto p = page(placed(0, {{1, "Total[XXX]"}, {2, "1"}}) + "\n" + placed(1, {{1, "total"}, {2, "1"}}) + "\n"
                  + placed(2, {{1, "Pay*"}, {2, "1"}, {22, "2"}, {23, "20"}}) + "\n"
                  + placed(4, {{1, "Note*"}, {2, "1"}, {22, "2"}, {23, "20"}, {32, "1"}}) + "\n"
                  + placed(6, {{1, "ENameL*"}, {2, "1"}, {22, "3"}, {23, "20"}}));
    p->named("Total[XXX]")->setContents("first", true);
    p->named("total")->setContents("second", true);
    p->named("Pay*", 1)->setContents("12.50", true);
    p->named("Note*", 1)->setContents("n", true);
    p->named("ENameL*", 0)->setContents("Lee", true);
    p->named("ENameL*", 2)->setContents("Orr", true);

    // Both fields match, and the first in page order gives the answer.
    EXPECT_EQ(p->returnNamedFieldContents("TOTAL"), "first");
    EXPECT_FALSE(p->returnNamedFieldContents("Missing").has_value());
    EXPECT_FALSE(p->returnNamedFieldContents("total", 0).has_value());   // plain fields are no row
    // A row lookup leaves out the star and ignores case. An existing but empty field gives an
    // empty text, as row 0 does, whereas a missing field gives no value at all.
    EXPECT_EQ(p->returnNamedFieldContents("pay", 1), "12.50");
    EXPECT_EQ(p->returnNamedFieldContents("pay", 0), "");
    EXPECT_EQ(p->returnNamedFieldContentsDealWithNotRequired("Pay", 1), "12.50");
    // Column 32 marks Note* as not required, so this lookup answers XXX in place of the stored n.
    EXPECT_EQ(p->returnNamedFieldContentsDealWithNotRequired("Note", 1), "XXX");
    EXPECT_EQ(p->returnMatrixContents("Pay*", 1), "12.50");
    EXPECT_EQ(p->returnMatrixContents("pay*", 1), "");                  // the stored name exactly
    // Counts the rows with a last name, not the highest filled row: rows 0 and 2 are filled and
    // row 1 is blank, which gives 2.
    EXPECT_EQ(p->numEmpsPage(), 2);
    EXPECT_TRUE(p->formContainsMatrix());
    EXPECT_FALSE(page(placed(0, {{1, "Total"}, {2, "1"}}))->formContainsMatrix());
}

TEST(PageLookups, PagesOfOneLayoutAnswerFromTheirOwnFields)
{
    const QString total = placed(0, {{1, "Total"}, {2, "1"}});
    const QString text = total + "\n" + placed(2, {{1, "Pay*"}, {2, "1"}, {22, "2"}, {23, "20"}});
    // Both pages come from the same text and are filled differently, so an answer taken from the
    // other page's fields would show up as a wrong value.
    auto first = page(text), second = page(text);
    first->named("Pay*", 1)->setContents("1.00", true);
    second->named("Pay*", 1)->setContents("2.00", true);
    second->named("Total")->setContents("t", true);
    EXPECT_EQ(first->returnNamedFieldContents("pay", 1), "1.00");
    EXPECT_EQ(second->returnNamedFieldContents("pay", 1), "2.00");
    EXPECT_EQ(first->returnNamedFieldContents("total"), "");
    EXPECT_EQ(second->fieldsNamed("TOTAL").first(), second->named("Total"));

    // The same names in the same order outside a matrix are another layout: no field is a row.
    auto plain = page(total + "\n" + placed(2, {{1, "Pay*"}, {2, "1"}}) + "\n" + placed(3, {{1, "Pay*"}, {2, "1"}}));
    // Stops the test unless both fields exist; otherwise the two lookups below could find nothing
    // for the wrong reason.
    ASSERT_EQ(plain->fieldsTitled("Pay").size(), 2);
    EXPECT_FALSE(plain->returnNamedFieldContents("pay", 0).has_value());
    EXPECT_FALSE(plain->returnNamedFieldContents("pay", 1).has_value());
    // Asked again after the plain page was searched, to show that the other layout has not
    // disturbed the first page's rows.
    EXPECT_EQ(first->returnNamedFieldContents("pay", 1), "1.00");
}

TEST(PageLookups, DateOfTheFirstFilledField)
{
    auto p = page(placed(0, {{1, "Period[MM/DD/YYYY]"}, {2, "5"}}) + "\n" + placed(1, {{1, "period[MM/DD/YY]"}, {2, "5"}}));
    // Starts with a marker text, because a lookup that finds no filled date must leave the
    // caller's variable as it was.
    QString formatting = "untouched";
    EXPECT_FALSE(p->returnNamedFieldContentsAsDate("PERIOD", formatting).has_value());
    EXPECT_EQ(formatting, "untouched");
    p->named("period[MM/DD/YY]")->setContents("03/15/24", true);
    const auto date = p->returnNamedFieldContentsAsDate("PERIOD", formatting);
    // The mask has to come from the same field as the date: the two fields differ in the length of
    // the year, and the caller needs the one that fits the text.
    EXPECT_EQ(formatting, p->named("period[MM/DD/YY]")->formatting());   // the empty first field is passed over
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(date->date(), QDate(2024, 3, 15));
}

TEST(PageLookups, TotalsRoundAtEveryStep)
{
    // A matrix column Pay* and a plain field Pay stand on one page, so the total must leave out
    // the 7.25 and the single value must not pick up a matrix row.
    auto p = page(placed(0, {{1, "Pay*"}, {2, "1"}, {22, "3"}, {23, "20"}}) + "\n" + placed(4, {{1, "Pay"}, {2, "1"}}));
    p->named("Pay*", 0)->setContents("1.005", true);
    p->named("Pay*", 1)->setContents("1.005", true);
    p->named("Pay*", 2)->setContents("(2.00)", true);
    p->named("Pay")->setContents("7.25", true);
    // 1.005 rounds to 1.01, then 1.01 plus 1.005 is 2.015 and rounds to 2.02, and the bracketed
    // 2.00 is subtracted. Rounding just once at the end would give 0.01.
    EXPECT_EQ(p->returnMatrixTotal("Pay*"), Decimal::fromString(u"0.02"));   // 1.01, 2.02, 0.02
    // The stored name must match exactly here; a name that matches nothing totals zero instead of
    // failing.
    EXPECT_EQ(p->returnMatrixTotal("pay*"), Decimal::zero());
    EXPECT_EQ(p->returnValue("Pay"), Decimal::fromString(u"7.25"));
}

TEST(PageLookups, DeferredCompensationTotal)
{
    QStringList lines;
    int slot = 0;
    for (const char* box : {"12a", "12b", "12c", "12d"}) {
        // Each box has a code column ending in 1 and an amount column ending in 2, paired by row.
        // Every column gets its own slot, which holds its two rows.
        lines << placed(slot++, {{1, QString(box) + "1*"}, {2, "1"}, {22, "2"}, {23, "20"}});
        lines << placed(slot++, {{1, QString(box) + "2*"}, {2, "1"}, {22, "2"}, {23, "20"}});
    }
    auto p = page(lines.join('\n'));
    const auto set = [&](const char* name, qint64 row, const char* text) { p->named(name, row)->setContents(text, true); };
    set("12a1*", 0, "DD");  set("12a2*", 0, "500.00");   // not deferred compensation
    set("12b1*", 0, "d");                                  // no amount: 0
    set("12c1*", 0, "EE");  set("12c2*", 0, "100.00");
    set("12d1*", 0, "aa");  set("12d2*", 0, "n/a");      // not a number: 0
    set("12a1*", 1, "G");   set("12a2*", 1, "25.50");
    // The sum runs over the boxes and both rows: 100.00 for EE in row 0 plus 25.50 for G in row 1.
    // The 500.00 under DD is left out.
    EXPECT_EQ(p->returnDeferredCompensationTotal(), Decimal::fromString(u"125.50"));
    EXPECT_TRUE(ZPRForm::isDeferredTotal("ee"));
    EXPECT_FALSE(ZPRForm::isDeferredTotal("D"));
}

TEST(PageLookups, RowHoldsData)
{
    auto p = page(placed(0, {{1, "Name*"}, {2, "1"}, {22, "2"}, {23, "20"}}) + "\n"
                  + placed(2, {{1, "Pay*"}, {2, "1"}, {22, "2"}, {23, "20"}}));
    p->named("Name*", 0)->setContents("Ann", true);
    p->named("Pay*", 0)->setContents("0.00", true);
    // Despite the name, true means that the row holds data. One cent in Pay* is enough to turn the
    // answer, while a name alone is not.
    EXPECT_FALSE(p->emptyMatrix(0));   // a name and a zero amount are no data
    p->named("Pay*", 0)->setContents("0.01", true);
    EXPECT_TRUE(p->emptyMatrix(0));
    EXPECT_FALSE(p->emptyMatrix(1));
}

// ---- Form types ----

TEST(PageLookups, FormTypesAndFilingCode)
{
    struct Case { const char* fileName; qint32 formType; const char* code; };
    // The code follows from the file name without regard to case, as the lower-case
    // in_wh-3_form.YDL shows. The IN-WH3 schedule gets W even with form type 0, and a page that
    // matches none of the kinds gets an empty code.
    const Case cases[] = {
        {"W2_Page.ydl", c_FormType_W2, "W"},          {"in_wh-3_form.YDL", c_FormType_State, "W"},
        {"IN_SCHEDULE_IN-WH3_FORM.ydl", 0, "W"},       {"1099-nec.ydl", c_FormType_1099, "N"},
        {"1099-MISC.ydl", c_FormType_1099, "M"},       {"1099-R Report.ydl", c_FormType_1099, "R"},
        {"1099-W2G.ydl", c_FormType_1099, "U"},       // the W-2G page answers both, so never "G"
        {"941.ydl", c_FormType_Federal, ""},
    };
    for (const Case& c : cases) {
        // These pages are never read from a text: the file name and the form type are enough for
        // the answer.
        RecordingPage p;
        p.setFileName(c.fileName);
        p.dcnData.formType = c.formType;
        EXPECT_EQ(p.returnFormCode(), c.code) << c.fileName;
    }
    RecordingPage w2g;
    w2g.setFileName("1099-w2g.ydl");
    EXPECT_TRUE(w2g.formIsA1099G());
    EXPECT_TRUE(w2g.formIsAW2G());

    RecordingPage annual;
    annual.setFileName("W3_ANNUAL.ydl");
    EXPECT_TRUE(annual.formIsAnnual());
    // This name is compared with regard to case, unlike the file names in the table above.
    annual.setFileName("W3_annual.ydl");
    EXPECT_FALSE(annual.formIsAnnual());

    RecordingPage coupon;
    // The flag alone does not make a page a coupon: it stays set for both names, and the IL-941
    // file name still turns the answer to false.
    coupon.pgvData.paymentCoupon = true;
    coupon.setFileName("IL_IL-941_FORM.ydl");
    EXPECT_FALSE(coupon.formIsAPaymentCoupon());
    coupon.setFileName("IL_IL-501_FORM.ydl");
    EXPECT_TRUE(coupon.formIsAPaymentCoupon());
}

TEST(PageLookups, ProtectFromW2Reread)
{
    RecordingPage p;
    p.setFileName("W2_Page.ydl");
    p.dcnData.formType = c_FormType_W2;
    // The protection changes the answers, not the data: dcnData.formType still holds the W-2 type,
    // which is why switching it off brings both answers back.
    p.protectFromW2Reread(true);
    EXPECT_FALSE(p.formIsAW2());
    EXPECT_EQ(p.returnFormType(), c_FormType_Federal);
    p.protectFromW2Reread(false);
    EXPECT_TRUE(p.formIsAW2());
    EXPECT_EQ(p.returnFormType(), c_FormType_W2);

    // The same type and the same protection as above; the file name alone makes the difference.
    RecordingPage state;
    state.setFileName("IN_WH-3_FORM.ydl");
    state.dcnData.formType = c_FormType_W2;
    state.protectFromW2Reread(true);
    EXPECT_TRUE(state.formIsAW2());   // the two named pages stay W-2 pages
}
