/*
 * Runs the review checks over small sets of W-2 pages built from named field texts, and compares
 * the result and the alert with the expected ones. A Fixture owns the pages and hands out a checks
 * object over them, and the page changes which that object requests collect in jumps. A
 * ScriptedPresenter supplies the answer to an alert and keeps its title, text and buttons for
 * comparing. Pages must be added before the checks object is made, because the page list and count
 * are taken at that moment. The identification test also uses the shared company data, which it
 * resets around its cases.
 */
#include "tests/window/ReviewTestSupport.h"
#include "window/ReviewChecks.h"

#include "company/ZPRCompanyData.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>

using namespace review_test;
using platform::ScriptedPresenter;

namespace {

// Holds the pages and the recorded jumps of one case. The callback given to the checks captures
// this object's address, so a Fixture must stay alive and in place while a checks object made from
// it is in use; the tests call the check on the temporary straight away.
struct Fixture {
    Set set;
    std::vector<qint64> jumps;
    // pageOn is the displayed page, counted from 1. A negative maxPages makes the whole set
    // visible, while checks(1, 1) leaves the pages after the first hidden.
    ReviewChecks checks(qint64 pageOn = 1, qint64 maxPages = -1)
    {
        // The cast keeps the conditional signed. With a plain size() a 64-bit build would turn the
        // result unsigned, and the braces reject narrowing it back.
        return ReviewChecks({set.pages(), maxPages < 0 ? qint64(set.owned.size()) : maxPages, pageOn,
                             [this](qint64 page) { jumps.push_back(page); }});
    }
    // Returns the fixture so that pages can be chained; the order of the calls sets the page
    // numbers, so the second page added is page 2.
    Fixture& add(const Rows& rows, const QString& extra = QString())
    {
        set.owned.push_back(w2Page(rows, extra));
        return *this;
    }
};

// Takes the rows by value, so the shared kAnn stays as it is. Both statements' texts are replaced:
// leaving out row1 blanks the second statement's field, whatever it held before.
Rows with(Rows rows, const QString& name, const QString& row0, const QString& row1 = QString())
{
    rows[name] = {row0, row1};
    return rows;
}

// The dashes matter: cases that use 123456789 for someone else rely on the duplicate check
// comparing digits, not the text as typed.
const Rows kAnn = employee("123-45-6789", "Ann", "Lee");

} // namespace

// Two statements clash when their digits agree and their names differ; names are compared without
// regard to case, also beyond ASCII. One alert names the clash whose first statement comes
// earliest.
TEST(ReviewChecks, DuplicateEmployeesAcrossThePages)
{
    struct Case {
        const char* what;
        std::vector<Rows> pages;
        qint64 pageOn;
        QString text;   // empty: passes
    };
    // Bob has Ann's digits without the dashes, so any set holding both must fail.
    const Rows bob = employee("123456789", "Bob", "Ray");
    // In the last case pages 2 and 3 clash on 222222222 before page 4 repeats page 1's 111111111,
    // yet the alert must name page 1 with D Four. In the run case pages 1 to 3 are the same Ann,
    // so the pair is Ann and Bob from page 4. The space after Dee comes from joining a first name
    // to a blank last name. Zed's digits match Ann's but do not count, because the first statement
    // of that page is blank.
    const Case cases[] = {
        {"same digits, same name", {kAnn, employee("123456789", "ANN", "lee")}, 1, ""},
        {"same digits, other name", {kAnn, employee("555-55-5555", "Cy", "Doe"), bob}, 1,
         "This form has one or more Social Security Numbers that are duplicates. At least one invalid field is on the "
         "page currently being displayed, on Ann Lee's W2 (the other employee is Bob Ray.)"},
        {"other page names the earlier page", {kAnn, bob}, 2,
         "This form has one or more Social Security Numbers that are duplicates. At least one invalid field is on page "
         "1, on Ann Lee's W2 (the other employee is Bob Ray.) Do you want to change to that page?"},
        {"the two statements of a page", {with(with(kAnn, "SSN*", "123-45-6789", "123456789"), "ENameF*", "Ann", "Dee")}, 1,
         "This form has one or more Social Security Numbers that are duplicates. At least one invalid field is on the "
         "page currently being displayed, on Ann Lee's W2 (the other employee is Dee .)"},
        {"a page without a first statement is skipped whole",
         {with(with(with(employee("", "", ""), "SSN*", "", "123456789"), "ENameF*", "", "Zed"), "EAddress1*", "", ""),
          kAnn},
         1, ""},
        {"same digits, the same non-ASCII name in another case",
         {employee("123456789", "\u00C4nne", "Lee"), employee("123-45-6789", "\u00E4NNE", "LEE")}, 1, ""},
        {"a run of one employee, then another", {kAnn, kAnn, employee("123456789", "ann", "LEE"), bob}, 1,
         "This form has one or more Social Security Numbers that are duplicates. At least one invalid field is on the "
         "page currently being displayed, on Ann Lee's W2 (the other employee is Bob Ray.)"},
        {"a second statement's digits on a later page",
         {with(with(employee("111111111", "A", "One"), "SSN*", "111111111", "123456789"), "ENameF*", "A", "Dee"), bob},
         1,
         "This form has one or more Social Security Numbers that are duplicates. At least one invalid field is on the "
         "page currently being displayed, on Dee 's W2 (the other employee is Bob Ray.)"},
        {"the earliest page first", {employee("111111111", "A", "One"), employee("222222222", "B", "Two"),
                                     employee("222222222", "C", "Three"), employee("111111111", "D", "Four")},
         1,
         "This form has one or more Social Security Numbers that are duplicates. At least one invalid field is on the "
         "page currently being displayed, on A One's W2 (the other employee is D Four.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case keeps pages and jumps from carrying over into the next one.
        Fixture f;
        for (const Rows& rows : c.pages)
            f.add(rows);
        ScriptedPresenter presenter;
        // Yes is scripted even where the alert offers OK alone, so the empty jump list expected
        // there shows that a page already on display is not jumped to.
        presenter.answerAlertWith(QStringLiteral("Yes"));
        EXPECT_EQ(f.checks(c.pageOn).checkW2SSNs(), c.text.isEmpty());
        if (c.text.isEmpty()) {
            EXPECT_TRUE(presenter.alerts().empty());
            continue;
        }
        // An assertion rather than an expectation, since the next lines index the first alert. A
        // failure here leaves the whole test, so later cases do not run.
        ASSERT_EQ(presenter.alerts().size(), 1u);
        EXPECT_EQ(presenter.alerts()[0].title, "Duplicate SSN detected!");
        EXPECT_EQ(presenter.alerts()[0].text, c.text);
        // The outer parentheses are needed: the preprocessor would otherwise split the macro's
        // arguments at the comma inside the braces.
        EXPECT_EQ(presenter.alerts()[0].buttons, (c.pageOn == 1 ? QStringList{"OK"} : QStringList{"Yes", "No"}));
        // In each failing case the named statement is on page 1, so a jump is expected only when
        // page 2 is displayed.
        EXPECT_EQ(f.jumps, c.pageOn == 1 ? std::vector<qint64>{} : std::vector<qint64>{1});
    }
}

TEST(ReviewChecks, InvalidSSNNamesTheEmployee)
{
    Fixture f;
    // Page 1 is valid and 12-345 has five digits, so the scan has to pass Ann and stop at page 2.
    // The middle initial Q is there to appear between the names in the alert.
    f.add(kAnn).add(with(employee("12-345", "Bo", "Ray"), "MI*", "Q"));
    ScriptedPresenter presenter;
    EXPECT_FALSE(f.checks().checkW2SSNs());
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].title, "Invalid SSN detected!");
    EXPECT_EQ(presenter.alerts()[0].text,
              "This form has one or more Social Security Numbers that are invalid. At least one invalid field is on "
              "page 2, on Bo Q Ray's W2. Do you want to change to that page?");
    // No answer is scripted, so this jump also depends on the presenter accepting the page change
    // by default.
    EXPECT_EQ(f.jumps, std::vector<qint64>{2});
}

TEST(ReviewChecks, NamesAndAddresses)
{
    struct Case { const char* what; Rows rows; const char* title; };   // title: nullptr passes
    const char* bad = "Name error!";
    const char* noAddress = "Missing address detected!";
    // The title tells which rule failed. An initial may be blank or one letter; J K, J. and 7 are
    // name errors. A statement with neither name nor address counts as unused and passes, but a
    // name alone does not: Zoe in the second statement has no address and fails, although Ann's
    // own is complete.
    const Case cases[] = {
        {"complete", kAnn, nullptr},
        {"initial of one space is none", with(kAnn, "MI*", " "), nullptr},
        {"one letter", with(kAnn, "MI*", "J"), nullptr},
        {"two letters with a space", with(kAnn, "MI*", "J K"), bad},
        {"letter and full stop", with(kAnn, "MI*", "J."), bad},
        {"a lone digit", with(kAnn, "MI*", "7"), bad},
        {"digit in the name", with(kAnn, "ENameL*", "Lee2"), bad},
        {"ZIP+4 with its dash", with(kAnn, "EZip*", "62701-1234"), noAddress},
        {"no city", with(kAnn, "ECity*", ""), noAddress},
        {"name without address", with(kAnn, "EAddress1*", ""), noAddress},
        {"neither name nor address", with(with(with(kAnn, "EAddress1*", ""), "ENameF*", ""), "ENameL*", ""), nullptr},
        {"second statement too", with(kAnn, "ENameF*", "Ann", "Zoe"), noAddress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.add(c.rows);
        ScriptedPresenter presenter;
        EXPECT_EQ(f.checks().checkW2Addresses(), c.title == nullptr);
        // Comparing the whole list of titles also proves that a passing case raises nothing and a
        // failing one raises a single alert.
        EXPECT_EQ(presenter.alertTitles(), c.title ? QStringList{c.title} : QStringList{});
    }

    Fixture f;
    f.add(kAnn);
    // The loop variable is a const reference to a pointer, so setting the flag changes the page's
    // own field. Ann's address is otherwise complete, which makes this flag the sole cause of the
    // failure below.
    for (const auto& field : f.set.owned[0]->returnFormFields())
        if (field->title == "EZip*")
            field->notRequired = true;
    ScriptedPresenter presenter;
    EXPECT_FALSE(f.checks().checkW2Addresses());
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].text, "This form has one or more forms with missing or invalid addresses. At least "
                                          "one invalid field is on the page currently being displayed, on Ann Lee's W2");
}

TEST(ReviewChecks, StateWagesNeedAnID)
{
    struct Case { Rows rows; bool passes; };
    // The wages are judged by amount, not by whether there is text: 0.00 needs no ID, 12.50 does.
    // The last case puts 3 in the second statement's second state, so both statements and both
    // state lines have to be visited.
    const Case cases[] = {
        {with(kAnn, "E1StateWages*", "0.00"), true},
        {with(kAnn, "E1StateWages*", "12.50"), false},
        {with(with(kAnn, "E1StateWages*", "12.50"), "E1StateID*", "IL-1"), true},
        {with(kAnn, "E2StateWages*", "", "3"), false},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.add(c.rows);
        ScriptedPresenter presenter;
        EXPECT_EQ(f.checks().checkW2StateIDs(), c.passes);
        EXPECT_EQ(presenter.alertTitles(), c.passes ? QStringList{} : QStringList{"Missing state ID detected!"});
    }
}

TEST(ReviewChecks, IgnorePassesTheWholeWageCheck)
{
    // 200000.00 lies above each wage base used in these tests, so both pages would fail on their
    // own.
    const Rows over = with(kAnn, "SS Wages*", "200000.00");
    struct Case { qint64 pageOn; const char* answer; bool passes; QStringList buttons; std::vector<qint64> jumps; };
    const Case cases[] = {
        {1, "Ignore", true, {"OK", "Ignore"}, {}},
        {1, "OK", false, {"OK", "Ignore"}, {}},
        {2, "Ignore", true, {"Yes", "No", "Ignore"}, {}},
        {2, "Yes", false, {"Yes", "No", "Ignore"}, {1}},
        {2, "No", false, {"Yes", "No", "Ignore"}, {}},
    };
    // If Ignore let just the one page pass, page 2 would raise a second alert and the count below
    // would be 2. Displaying page 2 makes page 1 the one to change to, which brings in Yes and No
    // and, on Yes, the jump.
    for (const Case& c : cases) {
        Fixture f;
        f.add(over).add(over);
        ScriptedPresenter presenter;
        presenter.answerAlertWith(QString::fromLatin1(c.answer));
        EXPECT_EQ(f.checks(c.pageOn).checkW2FICA(), c.passes);
        ASSERT_EQ(presenter.alerts().size(), 1u);   // later pages are not examined
        EXPECT_EQ(presenter.alerts()[0].title, "Possible Social Security wages error detected!");
        EXPECT_EQ(presenter.alerts()[0].buttons, c.buttons);
        EXPECT_EQ(f.jumps, c.jumps);
    }
}

TEST(ReviewChecks, TheWageChecksTakeTheWageBaseOfTheFilingsYear)
{
    // Without Medicare wages a row is the social security check's; with them, the Medicare one's.
    struct Case { const char* what; QDate periodEnd; const char* wages; const char* medicare; bool passes; };
    // Each base is tested at the limit and one cent over it, so the comparison must be strict:
    // 176100.00 passes for 2025 and 176100.01 fails. Medicare wages may exceed social security
    // wages only once the latter reach the base: in 2026 184500.00 passes and 184499.99 fails. The
    // 170000.00 row is above the fixed base of 160200 but below 2026's, so it fails only if the
    // year's own base is used.
    const Case cases[] = {
        {"2023 at its base", QDate(2023, 12, 31), "160200.00", "", true},
        {"2023 above it", QDate(2023, 12, 31), "160200.01", "", false},
        {"2024 at its base", QDate(2024, 12, 31), "168600.00", "", true},
        {"2024 above it", QDate(2024, 12, 31), "168600.01", "", false},
        {"2025 at its base", QDate(2025, 12, 31), "176100.00", "", true},
        {"2025 above it", QDate(2025, 12, 31), "176100.01", "", false},
        {"2026 at its base", QDate(2026, 12, 31), "184500.00", "", true},
        {"2026 above it", QDate(2026, 12, 31), "184500.01", "", false},
        {"a year the table lacks: the fixed base", QDate(2031, 12, 31), "160200.01", "", false},
        {"a year the table lacks, at the fixed base", QDate(2031, 12, 31), "160200.00", "", true},
        {"no period and no form year: the fixed base", QDate(), "160200.01", "", false},
        {"Medicare above wages stopped at the 2026 base", QDate(2026, 12, 31), "184500.00", "242437.19", true},
        {"Medicare above wages below the 2026 base", QDate(2026, 12, 31), "184499.99", "242437.19", false},
        {"Medicare above wages below the 2026 base, over the fixed one", QDate(2026, 12, 31), "170000.00", "170000.01", false},
        {"Medicare above wages at the fixed base of a year the table lacks", QDate(2031, 12, 31), "160200.00", "170000.00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool medicare = *c.medicare != 0;
        Fixture f;
        // For a social security row both fields get the same amount, so the two wages never differ
        // there.
        f.add(with(with(kAnn, "SS Wages*", QString::fromLatin1(c.wages)), "Medi Wages*",
                   QString::fromLatin1(medicare ? c.medicare : c.wages)));
        // The year is taken from the page, so the period end has to be set before the check runs.
        // An invalid QDate leaves the page without a period.
        f.set.owned.front()->setReportEnd(c.periodEnd);
        ScriptedPresenter presenter;
        EXPECT_EQ(medicare ? f.checks().checkW2MedicareWages() : f.checks().checkW2FICA(), c.passes);
        const char* title = medicare ? "Possible Medicare wages error detected!" : "Possible Social Security wages error detected!";
        EXPECT_EQ(presenter.alertTitles(), c.passes ? QStringList{} : QStringList{title});
    }
}

TEST(ReviewChecks, IdentificationFormatPerTINType)
{
    struct Case { const char* tinType; const char* ein; bool passes; const char* hint; };
    const Case cases[] = {
        {"", "12-3456789", true, " EINs should be formatted as\rXX-XXXXXXX."},
        {"", "123456789", false, " EINs should be formatted as\rXX-XXXXXXX."},
        {"ITIN", "912-34-5678", true, " ITINs should be formatted as\r9XX-XX-XXXX."},
        {"SSN", "12-3456789", false, " SSNs should be formatted as\rXXX-XX-XXXX."},
    };
    // A tab-separated field definition with 79 columns; those not set below stay empty.
    QStringList ein(79);
    ein[0] = "FLD";
    ein[1] = "EIN";
    ein[2] = "1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ein);
        // The company data is shared by the whole process. Without this reset the company of the
        // previous case, added under the same number, would still be there with its tinType.
        ZPRCompanyData::resetSharedInstance();
        CompanyRecord record = ZPRCompanyData::newCompany("12-3456789");
        record.setValue("tinType", c.tinType);
        ZPRCompanyData::sharedInstance().addCompany(record, true);
        Fixture f;
        f.add(kAnn).add(kAnn, ein.join('\t'));   // the hidden second page is visited too
        for (const auto& field : f.set.owned[1]->returnFormFields())
            if (field->title == "EIN")
                field->setContents(c.ein, true);
        ScriptedPresenter presenter;
        EXPECT_EQ(f.checks(2, 1).checkEIN(), c.passes);
        // The hint column is compared for failing cases alone; for the passing ones it only
        // records the format.
        if (c.passes)
            continue;
        ASSERT_EQ(presenter.alerts().size(), 1u);
        EXPECT_EQ(presenter.alerts()[0].title, "Formatting error!");
        EXPECT_EQ(presenter.alerts()[0].text,
                  QString("This form has an Identification Formatting Error. \r %1 Formatting is selected in the "
                          "\"Company Information\" window, accessed through the command in the \"Window\" menu.  At "
                          "least one error is on page 1. Do you want to change to that page?").arg(c.hint));
        EXPECT_EQ(f.jumps, std::vector<qint64>{1});
    }
    // A type outside the known ones yields an empty hint.
    EXPECT_EQ(ReviewChecks::identificationHint(7), "");
    // Leaves no company behind for tests that run later in the same process.
    ZPRCompanyData::resetSharedInstance();
}

TEST(ReviewChecks, ViewedAndRequiredFieldsOfTheVisiblePages)
{
    QStringList employer(79);
    employer[0] = "FLD";
    employer[1] = "Employer";
    employer[2] = "1";
    Fixture f;
    // The field is named by its label (its help text), not by its stored name.
    f.add(kAnn, employer.join('\t') + "\nSHP\tEmployer's name").add(kAnn).add(kAnn);
    // Two pages are left unviewed so that the alert has to choose; it must name the first of them,
    // page 2.
    f.set.owned[1]->viewed = false;
    f.set.owned[2]->viewed = false;
    ScriptedPresenter presenter;
    presenter.answerAlertWith("No");
    EXPECT_FALSE(f.checks(1, 3).checkViewed());
    // This call must raise no alert: the count of 1 checked next covers both calls.
    EXPECT_TRUE(f.checks(1, 1).checkViewed());   // the hidden pages are not asked
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].title, "Page not reviewed!");
    EXPECT_EQ(presenter.alerts()[0].text, "This form has one or more pages that haven't yet been reviewed. One page "
                                          "that you haven't reviewed is page 2. Do you want to change to that page?");
    EXPECT_EQ(presenter.alerts()[0].buttons, (QStringList{"Yes", "No"}));
    EXPECT_TRUE(f.jumps.empty());

    // Drops the alert of the viewed check, so that the count and index below refer to the required
    // fields.
    presenter.clear();
    EXPECT_FALSE(f.checks(1, 1).checkRedFields());
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].title, "Missing required data!");
    EXPECT_EQ(presenter.alerts()[0].text,
        QString("This form has one or more fields that are required to be filled in. You can't proceed to the next stage until "
        "these fields, which are displayed in red, are filled in. At least one missing field is on the page currently "
        "being displayed.\r\r** Field name = Employer's name **"));
    // The extra field was added last, which is why back() reaches it. Filling it in is the only
    // change, so the check now passes.
    f.set.owned[0]->returnFormFields().back()->setContents("Acme", true);
    EXPECT_TRUE(f.checks(1, 1).checkRedFields());
}

TEST(ReviewChecks, DuplicateSSNsOverTheSet)
{
    Fixture f;
    // Records are numbered two to a page, so the set reads A1, B2, b2, a1. Records 2 and 3 clash
    // as well, but the pair beginning with the earliest record is reported: #1 and #4.
    f.add(with(employee("A1", "a", "b"), "SSN*", "A1", "B2")).add(with(employee("b2", "c", "d"), "SSN*", "b2", "a1"));
    ScriptedPresenter presenter;
    EXPECT_FALSE(f.checks().checkDuplicateSSNs());
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].title, "Error: Duplicate SSN found!");
    EXPECT_EQ(presenter.alerts()[0].text, "The SSN \"A1\" is used for records #1 and #4. Please review!");
    EXPECT_EQ(presenter.alerts()[0].buttons, QStringList{"OK"});

    Fixture blanks;   // empty second statements are no SSN
    // Records 2 and 4 are both blank here and would clash if blanks were compared.
    blanks.add(employee("111", "a", "b")).add(employee("222", "c", "d"));
    EXPECT_TRUE(blanks.checks().checkDuplicateSSNs());

    presenter.clear();   // beyond ASCII, folded too; the alert shows the text as entered
    Fixture accents;
    // The escape takes exactly four hex digits, so the 9 is a separate character after the
    // accented letter. The entries are records 1 and 3; 77 fills record 2 in between.
    accents.add(with(employee(QString::fromUtf8("\u00c49"), "a", "b"), "SSN*", QString::fromUtf8("\u00c49"), "77"))
        .add(employee(QString::fromUtf8("\u00e49"), "c", "d"));
    EXPECT_FALSE(accents.checks().checkDuplicateSSNs());
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].text, QString::fromUtf8("The SSN \"\u00c49\" is used for records #1 and #3. Please review!"));
}

TEST(ReviewChecks, TheEmployeeNamedInAnAlert)
{
    EXPECT_EQ(ReviewChecks::namesText({}), "");
    EXPECT_EQ(ReviewChecks::namesText({"Ann Lee"}), "Ann Lee");
    EXPECT_EQ(ReviewChecks::namesText({"Ann Lee", "Bo Ray"}), "Ann Lee and Bo Ray");
    // At most two names are joined; a third is dropped without a trace in the text.
    EXPECT_EQ(ReviewChecks::namesText({"Ann Lee", "Bo Ray", "Cy Doe"}), "Ann Lee and Bo Ray");
}

TEST(ReviewChecks, LockingEveryPage)
{
    Fixture f;
    f.add(kAnn).add(kAnn);
    // Locking comes first so that the later unlocking has something to undo on each field.
    ReviewChecks::lockSet(f.set.pages(), ReviewChecks::Locking::Lock);
    for (const ZPRForm* page : f.set.pages())
        for (const auto& field : page->returnFormFields())
            EXPECT_TRUE(field->readOnly);
    ReviewChecks::lockSet(f.set.pages(), ReviewChecks::Locking::UnlockFromMenu);
    for (const ZPRForm* page : f.set.pages())
        for (const auto& field : page->returnFormFields())
            EXPECT_FALSE(field->readOnly);
}
