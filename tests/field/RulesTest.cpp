// Rules: every check over the value-kind groups, every action, the copy conversions, the rules
// of matrix rows, the runners' guards and the one running flag of all pages.
#include "tests/field/CalcTestSupport.h"
#include "tests/field/FieldTestSupport.h"

#include <gtest/gtest.h>

using namespace calc_test;
using field_test::fld;

namespace {

QString field(const QString& name, int allow, int top, field_test::Columns more = {})
{
    field_test::Columns columns = {{1, name}, {2, QString::number(allow)}, {5, "10"}, {15, "1"},
                                   {18, QString::number(top)}, {19, QString::number(top + 12)}, {20, "50"},
                                   {21, "150"}, {35, "Helvetica"}};
    // These three kinds get two decimals by default. The entries of more are applied afterwards,
    // so a test can still set its own scale, as the copy test does with 4.
    if (allow == c_Allow_Dollar || allow == c_Allow_Percent || allow == c_Allow_MultiPlaceDecimal)
        columns[36] = "2";
    for (const auto& [column, text] : more)
        columns[column] = text;
    return fld(columns);
}

// Arguments follow the order of the record. Checks 1 to 4 are equal, not equal, greater and less;
// 5 and 6 are checked and unchecked. Action 1 does nothing, 2 writes its string, 3 asks for a
// recalculation, 4 hides, 5 shows, and 6 copies from the field that its string names.
QString rule(const QString& tested, int check, const QString& against, int thenAction, const QString& thenString,
             int elseAction, const QString& elseString)
{
    return field_test::record(QStringLiteral("RLZ"), {tested, QString::number(check), against, QString::number(thenAction),
                                                      thenString, QString::number(elseAction), elseString});
}

// The owner "Out" with one rule (record lines), then the other fields.
std::unique_ptr<ZPRForm> pageWithRule(const QString& ruleLine, const QString& fields, int ownerAllow = 1,
                                      field_test::Columns ownerColumns = {})
{
    // A rule belongs to the field whose line comes before it, so the rule line has to stand
    // directly behind Out. It also makes Out the first field of the page, which the tests that
    // index formFields rely on.
    return readyPage(field("Out", ownerAllow, 100, ownerColumns) + "\n" + ruleLine + "\n" + fields);
}

} // namespace

TEST(Rules, ChecksByValueKind)
{
    struct Case { int allow; const char* value; int check; const char* against; bool holds; };
    // The value kind of the tested field picks the comparison. The same digits show it: "10"
    // against "10" is a number test for a dollar field, while Yes and yes are equal as text. In
    // the number checks abc reads 0, and 0 is greater than -1, so that case holds.
    const Case cases[] = {
        {2, "10", 1, "10", true},              // Dollar 10.00 equals 10: numbers
        {2, "10", 2, "10", false},
        {2, "9", 2, "10", true},
        {4, "5", 3, "4", true},
        {4, "5", 4, "4", false},
        {1, "Yes", 1, "yes", true},            // text: without regard to case
        {1, "Yes", 2, "YES", false},
        {1, "No", 2, "yes", true},
        {1, "abc", 3, "-1", true},             // text reads 0 in the number checks
        {5, "", 1, "01/02/2024", true},        // an empty date equals anything
        {5, "01/02/2024", 1, "01/02/2024", false},   // a compare value past 4 characters never
        {5, "2024", 1, "2024", true},
        {5, "01/02/2024", 2, "x", false},      // no not-equal, greater or less on dates
        {5, "01/02/2024", 3, "0", false},
        {5, "01/02/2024", 4, "99999999", false},
        {1, "", 6, "", true},                  // unchecked: empty reads 0
        {1, "1", 5, "", true},
        {2, "2", 5, "", false},
        {1, "1", 7, "1", false},               // unknown check
        {11, "1", 1, "1", false},              // a kind outside the groups
    };
    for (const Case& c : cases) {
        // Both branches write a text, so a check that fails can be told from a rule that did not
        // run, which would leave Out empty.
        auto page = pageWithRule(rule("T", c.check, QString::fromLatin1(c.against), 2, "THEN", 2, "ELSE"),
                                 field("T", c.allow, 200));
        named(*page, "T").setContents(QString::fromLatin1(c.value), false);
        page->runFormRules();
        EXPECT_EQ(named(*page, "Out").contents, c.holds ? "THEN" : "ELSE")
            << c.allow << " '" << c.value << "' check " << c.check << " '" << c.against << "'";
    }
}

TEST(Rules, CheckBoxReadsAsOneOrZero)
{
    // With 3 in column 15 the field is a check box. Unclicked it reads 0 and check 5 fails, so OFF
    // is written; a click with 1 turns the same rule to ON.
    auto page = pageWithRule(rule("Box", 5, "", 2, "ON", 2, "OFF"), field("Box", 1, 200, {{15, "3"}}));
    page->runFormRules();
    EXPECT_EQ(named(*page, "Out").contents, "OFF");
    named(*page, "Box").checkBoxClicked(1);
    page->runFormRules();
    EXPECT_EQ(named(*page, "Out").contents, "ON");
}

TEST(Rules, HideAndShowAlternate)
{
    auto page = pageWithRule(rule("T", 5, "", 4, "", 5, ""), field("T", 1, 200));
    ZPRFormField& out = named(*page, "Out");
    // The third value hides the field again after it was shown, so the rule must work in both
    // directions and not just from the starting state.
    for (const char* value : {"1", "0", "1"}) {
        named(*page, "T").setContents(QString::fromLatin1(value), false);
        page->runFormRules();
        const bool hide = QString(value) == "1";
        // Three places hold the state and must agree: the field's own answer, the mark that a rule
        // did it, and the text control on the page.
        EXPECT_EQ(out.isHidden(), hide) << value;
        EXPECT_EQ(out.hiddenByRule, hide) << value;
        EXPECT_EQ(out.textField->hidden, hide) << value;
    }
}

TEST(Rules, CopyConvertsBetweenValueKinds)
{
    struct Case { const char* name; int from; const char* sourceName; int to; const char* ownerName; int precision; const char* value; const char* expected; };
    // A percent holds the hundredfold of a dollar or multi-place value: 0.15 becomes 15.0, 15
    // becomes 0.15, and 0.1234 with four decimals becomes 12.34. Dates with equal masks keep the
    // typed text, so 1/2/2024 gets no leading zeros; a different mask writes the date anew.
    const Case cases[] = {
        {"Dollar to Percent", 2, "S", 3, "Out", 2, "0.15", "15.0"},
        {"Percent to multi-place", 3, "S", 6, "Out", 2, "15", "0.15"},
        {"multi-place to Percent at its own scale", 6, "S", 3, "Out", 4, "0.1234", "12.34"},
        {"date, same mask: the text", 5, "S[MM/DD/YYYY]", 5, "Out[MM/DD/YYYY]", 0, "1/2/2024", "1/2/2024"},
        {"date, other mask: the date", 5, "S[MM/DD/YYYY]", 5, "Out[MM/DD/YY]", 0, "01/02/2024", "01/02/24"},
        {"anything else: the text", 1, "S", 1, "Out", 0, "abc", "abc"},
    };
    for (const Case& c : cases) {
        // T is left empty, so check 6 holds and the copy runs in each case. The precision goes to
        // column 36 of both the owner and the source.
        auto page = readyPage(field(c.ownerName, c.to, 100, {{36, QString::number(c.precision)}}) + "\n"
                              + rule("T", 6, "", 6, c.sourceName, 1, "") + "\n" + field("T", 1, 200) + "\n"
                              + field(c.sourceName, c.from, 230, {{36, QString::number(c.precision)}}));
        ZPRFormField& source = named(*page, c.sourceName);
        source.setContents(QString::fromLatin1(c.value), c.from == c_Allow_Date);
        page->runFormRules();
        EXPECT_EQ(named(*page, c.ownerName).contents, QString::fromLatin1(c.expected)) << c.name;
        // Of these copies, just the one whose source is a multi-place decimal may set this mark on
        // the rule.
        EXPECT_EQ(page->formRules.front()->adjustedDH, c.from == c_Allow_MultiPlaceDecimal) << c.name;
    }
}

TEST(Rules, ActionAnswersAndMissingObjects)
{
    // The check holds because T is empty, so the run gets as far as the copy and fails there: no
    // field is called Nobody.
    auto page = pageWithRule(rule("T", 6, "", 6, "Nobody", 1, ""), field("T", 1, 200));
    ZPRRule& r = *page->formRules.front();
    field_test::LogWatch log;
    EXPECT_FALSE(r.run(page->formFields, false));
    EXPECT_TRUE(log.text().contains("ruleFieldObject was nil"));

    // The result tells whether the rule counts as having acted. Action 1 does not, and 9, which is
    // none of the actions 1 to 6, still does.
    const std::pair<int, bool> answers[] = {{1, false}, {3, true}, {9, true}};
    for (const auto& [action, acted] : answers) {
        r.thenAction = action;
        EXPECT_EQ(r.implementRule(true), acted) << action;
    }

    // A drawn text owner hides and shows, takes no text and cannot copy.
    ZPRFormText text;
    // This rule is loaded by hand, outside a page, so its names must be resolved explicitly before
    // it can run.
    ZPRRule onText;
    onText.load(QStringList{"RLO", "T", "6", "", "4", "", "6", "T"}, &text);
    onText.resolveFieldNames(page->formFields);
    EXPECT_TRUE(onText.run(page->formFields, false));
    EXPECT_TRUE(text.hideOnEntryScreen);
    // With T filled, check 6 fails and the ELSE copy is tried. Its source T exists, but the owner
    // is a drawn text and not a field, so the run answers false.
    named(*page, "T").setContents("1", false);
    EXPECT_FALSE(onText.run(page->formFields, false));
    EXPECT_TRUE(log.text().contains("fieldObject was nil"));

    // A rule whose tested name matches no field never acts, not even its ELSE.
    auto unbound = pageWithRule(rule("Missing", 1, "1", 2, "THEN", 2, "ELSE"), field("T", 1, 200));
    // T is on the page but the rule tests Missing. An empty Out shows that neither branch wrote.
    unbound->runFormRules();
    EXPECT_EQ(named(*unbound, "Out").contents, "");
}

TEST(Rules, BindingTakesTheLastFieldOfAName)
{
    // Out is field 0, T is 1 and the two S fields are 2 and 3. Both branches name S and must bind
    // to field 3.
    auto page = pageWithRule(rule("T", 1, "x", 6, "S", 6, "S"), field("T", 1, 200) + "\n" + field("S", 1, 230) + "\n"
                                                                      + field("S", 1, 260));
    const ZPRRule& r = *page->formRules.front();
    EXPECT_EQ(r.checkObject, page->formFields[1].get());
    EXPECT_EQ(r.thenObject, page->formFields[3].get());
    EXPECT_EQ(r.elseObject, page->formFields[3].get());
}

TEST(Rules, OneRulePerMatrixRow)
{
    const field_test::Columns matrix = {{22, "3"}, {23, "20"}};
    // The three matrix columns start at the same top and lie side by side, so that a row number
    // means the same line in each. Two rules on the owner and three rows make six rules.
    auto page = readyPage(field("Amount*", 1, 100, matrix) + "\n" + rule("Flag*", 1, "x", 6, "Source*", 1, "") + "\n"
                          + rule("Plain", 1, "p", 2, "P", 1, "") + "\n" + field("Flag*", 1, 100, {{22, "3"}, {23, "20"}, {20, "200"}, {21, "300"}})
                          + "\n" + field("Source*", 1, 100, {{22, "3"}, {23, "20"}, {20, "350"}, {21, "450"}}) + "\n"
                          + field("Plain", 1, 300));
    // "Plain" lies below the matrix: every row still tests it.
    ASSERT_EQ(page->formRules.size(), 6u);
    // The copies come at the end, in the order made: both rules of row 1, then of row 2.
    const qint64 rows[] = {0, 0, 1, 2, 1, 2};
    // rows gives the owner's row for each rule by index: the two rules read from the page serve
    // row 0, and the copies behind them alternate between rows 1 and 2.
    for (size_t i = 0; i < 6; ++i) {
        const ZPRRule& r = *page->formRules[i];
        EXPECT_EQ(r.fieldObject, &named(*page, "Amount*", rows[i])) << i;
        // A rule on a matrix column must test and copy within its own row; otherwise a flag in one
        // row would change another. The rule on Plain has a single field to test, whatever its
        // row.
        if (r.fieldName == "Flag*") {
            EXPECT_EQ(r.checkObject, &named(*page, "Flag*", rows[i])) << i;
            EXPECT_EQ(r.thenObject, &named(*page, "Source*", rows[i])) << i;
        } else {
            EXPECT_EQ(r.checkObject, &named(*page, "Plain")) << i;
        }
    }
    // Row 2 gets a source text but no flag, so its amount must stay empty. That separates the
    // check of a row from its copy.
    named(*page, "Flag*", 1).setContents("x", false);
    named(*page, "Source*", 1).setContents("from row 1", false);
    named(*page, "Source*", 2).setContents("from row 2", false);
    page->runFormRules();
    EXPECT_EQ(named(*page, "Amount*", 0).contents, "");
    EXPECT_EQ(named(*page, "Amount*", 1).contents, "from row 1");
    EXPECT_EQ(named(*page, "Amount*", 2).contents, "");

    // The saved page writes the rule once, with its matrix column.
    int ruleLines = 0;
    for (const QString& line : field_test::savedFieldLines(*page))
        ruleLines += line.startsWith("RLZ") ? 1 : 0;
    EXPECT_EQ(ruleLines, 1);
}

TEST(Rules, RunnerGuards)
{
    auto page = pageWithRule(rule("T", 6, "", 2, "ran", 1, ""), field("T", 1, 200));
    ZPRFormField& out = named(*page, "Out");
    // A voucher page blocks the ordinary run. The checkbox flag lets one run through and is
    // cleared by it, so it has to be set again for another.
    page->isEFTPSVoucher = true;
    page->runFormRules();
    EXPECT_EQ(out.contents, "");
    page->setRuleRunFromCheckbox(true);
    page->runFormRules();
    EXPECT_EQ(out.contents, "ran");
    EXPECT_FALSE(page->ruleRunFromCheckbox);

    // Out is emptied before each step, because the text of the last run would otherwise pass for a
    // new one. The voucher flag stays set, so loading comes on top of it.
    out.setContents("", false);
    page->setLoading(true);
    page->runFormRules();
    EXPECT_EQ(out.contents, "");
    page->runFormRulesFromW2();   // also while loading and on voucher pages
    EXPECT_EQ(out.contents, "ran");

    out.setContents("", false);
    // The one switch here that also stops the run from the W-2.
    page->turnOffRules();
    page->runFormRulesFromW2();
    EXPECT_EQ(out.contents, "");
}

namespace {
// Watches the pass that a rule run asks for.
class WatchedPage : public ZPRForm {
public:
    // Notes the argument and the running flag before the base class calculates, so the pair shows
    // the state in which the pass was asked for.
    void calculateForm(bool thenRunRules) override
    {
        passes.append({thenRunRules, ZPRForm::rulesRunning()});
        ZPRForm::calculateForm(thenRunRules);
    }
    QList<std::pair<bool, bool>> passes;   // (then run the rules, rules running)
};
} // namespace

TEST(Rules, AnActingRuleRecalculatesOnceWhileTheFlagIsSet)
{
    WatchedPage page;
    page.initFormVariables(nullptr);
    readReady(page, field("Out", 1, 100) + "\n" + rule("T", 6, "", 3, "", 1, "") + "\n" + field("T", 1, 200));
    // Reading the page may already have calculated it; only passes asked for by the rule run are
    // to be counted.
    page.passes.clear();
    page.runFormRules();
    // Exactly one pass, with false so that it does not start the rules again, and with the flag
    // still set. The flag must be down once the run is over.
    EXPECT_EQ(page.passes, (QList<std::pair<bool, bool>>{{false, true}}));
    EXPECT_FALSE(ZPRForm::rulesRunning());
    named(page, "T").setContents("1", false);   // the check fails, the ELSE does nothing
    page.passes.clear();
    page.runFormRules();
    EXPECT_TRUE(page.passes.isEmpty());
}

// A rule that changes a global variable does not run the rules of the pages that take it during
// the same run: the request is dropped, not queued.
TEST(Rules, NoReentryThroughAGlobalVariable)
{
    TestSet set;
    // Column 13 makes Shared a global variable on both pages. Trigger holds go, so the first page
    // writes hello to Shared, and the second page takes that value while the first page's run is
    // still going on.
    ZPRForm& first = set.addPage(field("Shared", 1, 100, {{13, "1"}}) + "\n" + rule("Trigger", 1, "go", 2, "hello", 1, "")
                                 + "\n" + field("Trigger", 1, 200));
    ZPRForm& second = set.addPage(field("Seen", 1, 100) + "\n" + rule("Shared", 1, "hello", 2, "yes", 2, "no") + "\n"
                                  + field("Shared", 1, 200, {{13, "1"}}));
    named(first, "Trigger").setContents("go", false);
    first.runFormRules();
    EXPECT_EQ(named(second, "Shared").contents, "hello");
    // Its rule would write yes or no, so an empty Seen proves that the rule did not run at all.
    // The value has arrived all the same, and the second page's own run below then acts on it.
    EXPECT_EQ(named(second, "Seen").contents, "");
    EXPECT_FALSE(ZPRForm::rulesRunning());
    second.runFormRules();
    EXPECT_EQ(named(second, "Seen").contents, "yes");
}

TEST(Rules, TheRunningFlagCanBeReset)
{
    auto page = pageWithRule(rule("T", 6, "", 2, "ran", 1, ""), field("T", 1, 200));
    // Called while no run is in progress, the reset must leave the flag down and not keep the next
    // run from working.
    ZPRForm::resetRulesRunning();
    EXPECT_FALSE(ZPRForm::rulesRunning());
    page->runFormRules();
    EXPECT_EQ(named(*page, "Out").contents, "ran");
}
