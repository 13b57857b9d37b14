// The page's calculation pass over a fixture page with a 3-row matrix and one field of each
// calculated kind, the kinds' edge cases, page order, the all-pages decision, the switches, the
// drop and restore around an import, and set-wide sums over a small set.
#include "tests/field/CalcTestSupport.h"
#include "tests/field/FieldTestSupport.h"

#include "field/ZPRChecksum.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace calc_test;
using field_test::fld;
using field_test::fixture;

namespace {

// An entry field (or, with a type, a calculated one) at a place on the page.
QString field(const QString& name, int allow, int type, int top, int left, field_test::Columns more = {})
{
    // Columns 18 to 21 are the top, bottom, left and right edges. A field here is 12 high and 100
    // wide unless overridden, so a test states only its top and left.
    field_test::Columns columns = {{1, name}, {2, QString::number(allow)}, {5, "10"}, {15, QString::number(type)},
                                   {18, QString::number(top)}, {19, QString::number(top + 12)},
                                   {20, QString::number(left)}, {21, QString::number(left + 100)}, {35, "Helvetica"}};
    // These three kinds get two decimals in column 36 by default; a plain field gets no precision
    // unless the caller gives one.
    if (allow == c_Allow_Dollar || allow == c_Allow_Percent || allow == c_Allow_MultiPlaceDecimal)
        columns[36] = "2";
    // Applied last, so a caller's column replaces a default, as the precision cases do with column
    // 36.
    for (const auto& [column, text] : more)
        columns[column] = text;
    return fld(columns);
}

// Lists the inputs of the field record it follows, so it has to come directly after that record.
// The order of the names matters to subtract, multiply and divide, which tell the first input from
// the others.
QString afs(const QStringList& names) { return QStringLiteral("AFS\t") + names.join(QLatin1Char('\t')); }

QString text(ZPRForm& page, const QString& name, qint64 row = 0) { return named(page, name, row).contents; }

// The matrix rows are chosen for three outcomes: row 0 adds up to 1050, row 1 holds 5 and -5, and
// row 2 stays empty. Tests that need an uncalculated page rely on these entries not starting a
// calculation themselves.
std::unique_ptr<ZPRForm> filledFixture()
{
    auto page = readyPage(fixture(QStringLiteral("calc_page.txt")));
    const std::pair<const char*, const char*> entries[] = {
        {"Deductions", "150"}, {"Rate", "6.2"}, {"Count", "4"}, {"Account", "12345"},
        {"Digits", "12-34"}, {"First", "Ada"}, {"Last", "Lovelace"},
    };
    for (const auto& [name, value] : entries)
        named(*page, QString::fromLatin1(name)).setContents(QString::fromLatin1(value), false);
    named(*page, "Wages*", 0).setContents("1000", false);
    named(*page, "Tips*", 0).setContents("50", false);
    named(*page, "Wages*", 1).setContents("5", false);
    named(*page, "Tips*", 1).setContents("-5", false);
    return page;
}

} // namespace

TEST(Calc, OnePassOverTheFixturePage)
{
    auto page = filledFixture();
    page->calculateForm(false);
    // Net, SS Tax, Rated and Average all use the Wages Total of the same pass, so that total has
    // to be worked out before them. The boxes take the digits of "12-34" without the dash, which
    // leaves the fifth one empty.
    const std::pair<const char*, const char*> expected[] = {
        {"Wages Total", "1005.00"},
        {"Net", "855.00"},        // 1005 - 150
        {"SS Tax", "62.31"},      // 1005 x 0.062
        {"Rated", "62.31"},       // 1005 x 6.2 %
        {"Average", "251.25"},    // 1005 / 4
        {"Full Name", "AdaLovelace"},
        {"Box1", "1"}, {"Box2", "2"}, {"Box3", "3"}, {"Box4", "4"}, {"Box5", ""},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(text(*page, QString::fromLatin1(name)), QString::fromLatin1(value)) << name;
    // The expected digits come from the checksum routine itself, so this checks that the field
    // passes its input on and writes the answer, not that the digits are right.
    const std::optional<std::string> digits = ZPRChecksum::computeCheckDigits(1, "12345");
    ASSERT_TRUE(digits && !digits->empty());
    EXPECT_EQ(text(*page, "Account Check"), QString::fromStdString(*digits));
    // Row 1 holds numbers that cancel out: it has data, so its zero is written; row 2 has none.
    EXPECT_EQ(text(*page, "RowTotal*", 0), "1050.00");
    EXPECT_EQ(text(*page, "RowTotal*", 1), "0.00");
    EXPECT_EQ(text(*page, "RowTotal*", 2), "");
}

TEST(Calc, APageThatIsLoadingOrSwitchedOffCalculatesNothing)
{
    auto page = filledFixture();
    page->setLoading(true);
    page->calculateForm(false);
    // Still empty, which shows two things: the loading page skipped the pass, and setting the
    // entries with false had not calculated the total earlier.
    EXPECT_EQ(text(*page, "Wages Total"), "");
    page->setLoading(false);

    page->turnOffCalculations();
    page->calculateForm(false);
    EXPECT_EQ(text(*page, "Wages Total"), "");
    page->turnOffCalculations();   // a second call turns it on again
    EXPECT_TRUE(page->calculationsOn);
    page->calculateForm(false);
    EXPECT_EQ(text(*page, "Wages Total"), "1005.00");

    // This switch flips its flag in the same way as the one for calculations, so a caller that
    // wants rules off has to know the present state.
    page->turnOffRules();
    EXPECT_FALSE(page->rulesOn);
    page->turnOffRules();
    EXPECT_TRUE(page->rulesOn);
}

// A field reads a field placed after it as that field was before the pass.
TEST(Calc, OnePassInPageOrderWithoutDependencyOrder)
{
    auto page = readyPage(field("Early", 2, 5, 100, 50) + "\n" + afs({"Late"}) + "\n" + field("Late", 2, 5, 200, 50) + "\n"
                          + afs({"Input"}) + "\n" + field("Input", 2, 1, 300, 50));
    named(*page, "Input").setContents("7", false);
    page->calculateForm(false);
    EXPECT_EQ(text(*page, "Late"), "7.00");
    EXPECT_EQ(text(*page, "Early"), "0.00");
    // Early now reads the 7.00 that Late received in the first pass. Each further link that points
    // down the page costs one more pass.
    page->calculateForm(false);
    EXPECT_EQ(text(*page, "Early"), "7.00");
}

TEST(Calc, ResultTextsOfEachKind)
{
    struct Case {
        const char* name;
        int allow, type, precision;
        const char* constant;         // FLD column 16, thousandths
        QList<std::pair<int, const char*>> inputs;   // value kind and value of each input, in order
        const char* expected;
    };
    // With two or more inputs, multiply and divide use the first and last and ignore the constant:
    // 3 x 5 gives 15.00 although 1000 and the constant 0.062 are present. With one input the
    // constant steps in, so 10 / 0.5 gives 20.00. A percent result is scaled and shown with one
    // decimal, 0.5 x 0.5 giving 25.0 despite precision 2. Without inputs, add writes a zero but a
    // combined field stays empty.
    const QList<Case> cases = {
        {"add, precision 5", 1, 5, 5, "", {{2, "1.5"}, {2, "2.25"}}, "3.75000"},
        {"add, precision 2", 1, 5, 2, "", {{2, "1.5"}, {2, "2.25"}}, "3.75"},
        {"add, multi-place decimal", 6, 5, 6, "", {{1, "0.1234567"}, {1, "1"}}, "1.123457"},
        {"add without inputs", 2, 5, 2, "", {}, "0.00"},
        {"subtract first minus the rest", 2, 6, 2, "", {{2, "100"}, {2, "30"}, {2, "20.5"}}, "49.50"},
        {"subtract without inputs", 1, 6, 0, "", {}, "0.000000"},
        {"multiply first by last", 2, 7, 2, "62", {{2, "3"}, {2, "1000"}, {2, "5"}}, "15.00"},
        {"multiply by the constant", 2, 7, 2, "62", {{2, "1000"}}, "62.00"},
        {"multiply by a percent", 2, 7, 2, "", {{3, "25"}, {2, "200"}}, "50.00"},
        {"multiply rounds half a cent up", 2, 7, 2, "124", {{2, "3.75"}}, "0.47"},   // 0.465
        {"percent field multiplies by 100", 3, 7, 2, "", {{2, "0.5"}, {2, "0.5"}}, "25.0"},
        {"divide first by last", 2, 8, 2, "", {{2, "10"}, {2, "4"}}, "2.50"},
        {"divide by the constant", 2, 8, 2, "500", {{2, "10"}}, "20.00"},
        {"combined without inputs", 1, 16, 0, "", {}, ""},
    };
    for (const Case& c : cases) {
        // The precision overrides the helper's default of 2 even where it is 0, and an empty
        // constant stands for a field without one.
        QStringList lines = {field("Result", c.allow, c.type, 100, 50,
                                   {{36, QString::number(c.precision)}, {16, QString::fromLatin1(c.constant)}})};
        QStringList names;
        for (qsizetype i = 0; i < c.inputs.size(); ++i)
            names.append(QStringLiteral("In%1").arg(i));
        // A case without inputs gets no AFS line at all, so the result field is tested with no
        // associated fields.
        if (!names.isEmpty())
            lines.append(afs(names));
        for (qsizetype i = 0; i < c.inputs.size(); ++i)
            lines.append(field(names[i], c.inputs[i].first, 1, 200 + 20 * int(i), 50));
        auto page = readyPage(lines.join('\n'));
        for (qsizetype i = 0; i < c.inputs.size(); ++i)
            named(*page, names[i]).setContents(QString::fromLatin1(c.inputs[i].second), false);
        page->calculateForm(false);
        EXPECT_EQ(text(*page, "Result"), QString::fromLatin1(c.expected)) << c.name;
    }
}

// Constants and percent values enter as the decimals they are written as: the product of a large
// amount is the exact one, rounded to the cent (at single precision 7654320.79 and 12000.03).
TEST(Calc, ConstantAndPercentMultiplyExactly)
{
    auto page = readyPage(field("ByConstant", 2, 7, 100, 50, {{16, "62"}}) + "\n" + afs({"Amount"}) + "\n"
                          + field("ByPercent", 2, 7, 130, 50) + "\n" + afs({"Rate", "Amount"}) + "\n"
                          + field("Rate", 3, 1, 160, 50) + "\n" + field("Amount", 2, 1, 190, 50));
    // The first pair of a case is Amount and Rate, the second the results by constant and by
    // percent. In the first case 6.2 percent equals the constant 0.062, so both fields must agree;
    // in the second the rate is 2.4 percent and only the constant stays the same.
    const std::pair<const char*, const char*> cases[][2] = {
        {{"123456789", "6.2"}, {"7654320.92", "7654320.92"}},   // exactly 7654320.918
        {{"500001.04", "2.4"}, {"31000.06", "12000.02"}},       // 31000.06448 and 12000.02496
    };
    for (const auto& [in, out] : cases) {
        named(*page, "Amount").setContents(QString::fromLatin1(in.first), false);
        named(*page, "Rate").setContents(QString::fromLatin1(in.second), false);
        page->calculateForm(false);
        EXPECT_EQ(text(*page, "ByConstant"), out.first) << in.first;
        EXPECT_EQ(text(*page, "ByPercent"), out.second) << in.first;
    }
}

TEST(Calc, DivideByZeroOrEmptyKeepsTheValue)
{
    for (const char* divisor : {"0", ""}) {
        auto page = readyPage(field("Quotient", 2, 8, 100, 50) + "\n" + afs({"A", "B"}) + "\n" + field("A", 2, 1, 200, 50)
                              + "\n" + field("B", 2, 1, 230, 50));
        // The old value is put in first so that keeping it can be told from writing a zero or
        // clearing the field.
        named(*page, "Quotient").setContents("12.34", false);
        named(*page, "A").setContents("10", false);
        named(*page, "B").setContents(QString::fromLatin1(divisor), false);
        page->calculateForm(false);
        EXPECT_EQ(text(*page, "Quotient"), "12.34") << divisor;
    }
}

TEST(Calc, SeparatedField)
{
    // Starts with the AFS line, so it has to be joined directly behind the Spread field. The five
    // boxes stand on one line from left to right, which gives "from the right" its meaning below.
    const QString boxes = afs({"B1", "B2", "B3", "B4", "B5"}) + "\n" + field("B1", 1, 1, 200, 10) + "\n"
                          + field("B2", 1, 1, 200, 120) + "\n" + field("B3", 1, 1, 200, 230) + "\n"
                          + field("B4", 1, 1, 200, 340) + "\n" + field("B5", 1, 1, 200, 450);
    // Column 50 lets only the digits through to the boxes; the second page sets column 49 instead,
    // which fills them from the right.
    auto digits = readyPage(field("Spread", 1, 15, 100, 50, {{50, "1"}}) + "\n" + boxes);
    ZPRFormField& spread = named(*digits, "Spread");
    // No calculation pass follows: setting the contents is enough to spread them over the boxes,
    // even with false as the second argument.
    spread.setContents("12-34", false);
    const QStringList expected = {"1", "2", "3", "4", ""};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(text(*digits, QStringLiteral("B%1").arg(i + 1)), expected[i]);
    // Emptying the field leaves the boxes as they are.
    spread.setContents("", false);
    EXPECT_EQ(text(*digits, "B1"), "1");

    // Filling from the right takes the boxes in reverse; whole characters pass, also past Latin-1.
    auto letters = readyPage(field("Spread", 1, 15, 100, 50, {{49, "1"}}) + "\n" + boxes);
    // The last character takes two UTF-16 units in a QString. Splitting by unit would put half of
    // it in B3 and half in B2, so the empty B2 below matters as much as the filled B3.
    named(*letters, "Spread").setContents(QString::fromUtf8("Łó\U0001F600"), false);
    EXPECT_EQ(text(*letters, "B5"), QString::fromUtf8("Ł"));
    EXPECT_EQ(text(*letters, "B4"), QString::fromUtf8("ó"));
    EXPECT_EQ(text(*letters, "B3"), QString::fromUtf8("\U0001F600"));
    EXPECT_EQ(text(*letters, "B2"), "");
}

TEST(Calc, SeparatedLastDayFieldLogsItsSteps)
{
    field_test::LogWatch log;
    auto page = readyPage(field("LastDay[MM]", 1, 15, 100, 50, {{50, "1"}}) + "\n" + afs({"D1", "D2"}) + "\n"
                          + field("D1", 1, 1, 200, 10) + "\n" + field("D2", 1, 1, 200, 120));
    named(*page, "LastDay[MM]").setContents("0/3", true);
    // Step A logs the contents as they were set and step B only the digits of them. Step C names
    // the box being filled and shows the full contents again.
    EXPECT_TRUE(log.text().contains("Current contents = \"0/3\" (A) "));
    EXPECT_TRUE(log.text().contains("Current contents = \"03\" (B) "));
    EXPECT_TRUE(log.text().contains("Current contents = \"0/3\" (C - 3) field = \"D2\""));
}

TEST(Calc, FieldOrderCutsLinesAtTheLinesFirstTop)
{
    struct Case { const char* name; QList<std::pair<int, int>> places; QStringList order; };
    // Places are top, then left, and F0 is the first record. In the chain the line starts at top
    // 100, so 102 belongs to it and 104 does not: F1 at left 50 comes before F2 at left 100, and
    // F0 follows on a line of its own despite being leftmost.
    const QList<Case> cases = {
        {"2 points apart is one line", {{102, 300}, {100, 200}}, {"F1", "F0"}},
        {"3 points apart are two lines", {{103, 100}, {100, 200}}, {"F1", "F0"}},
        {"3 points apart, left to right regardless", {{100, 300}, {103, 100}}, {"F0", "F1"}},
        // Tops 0, 2, 4 would chain into one line by pairs; the line ends 2 points below its start.
        {"a chain of tops", {{104, 10}, {102, 50}, {100, 100}}, {"F1", "F2", "F0"}},
        {"same place keeps record order", {{100, 50}, {100, 50}}, {"F0", "F1"}},
    };
    for (const Case& c : cases) {
        QStringList lines;
        for (qsizetype i = 0; i < c.places.size(); ++i)
            lines.append(field(QStringLiteral("F%1").arg(i), 1, 1, c.places[i].first, c.places[i].second));
        auto page = readyPage(lines.join('\n'));
        QStringList order;
        for (const auto& f : page->formFields)
            order.append(f->originalTitle);
        EXPECT_EQ(order, c.order) << c.name;
    }
    // Every record order of the chain sorts the same way.
    QList<std::pair<int, int>> chain = {{100, 100}, {102, 50}, {104, 10}};
    // Comparing pairs would go round in a circle here: L10 before L50, L50 before L100, and L100
    // before L10, so the result would depend on the record order. The list starts in ascending
    // order, which lets next_permutation visit all six orders before it returns false.
    do {
        QStringList lines;
        // The titles come from the left edge and not from the index, because a record's index
        // changes with each permutation.
        for (const auto& [top, left] : chain)
            lines.append(field(QStringLiteral("L%1").arg(left), 1, 1, top, left));
        auto page = readyPage(lines.join('\n'));
        QStringList order;
        for (const auto& f : page->formFields)
            order.append(f->originalTitle);
        EXPECT_EQ(order, QStringList({"L50", "L100", "L10"}));
    } while (std::next_permutation(chain.begin(), chain.end()));
}

TEST(Calc, PostLoadLinksRowsAndFields)
{
    auto page = readyPage(fixture(QStringLiteral("calc_page.txt")));
    // Every row of a matrix column sums its own row.
    for (qint64 row = 0; row < 3; ++row) {
        const ZPRFormField& total = named(*page, "RowTotal*", row);
        ASSERT_EQ(total.associatedFields.size(), 2);
        // Addresses are compared, not titles: the links have to point at the page's own field
        // objects of the same row, in the order of the AFS line.
        EXPECT_EQ(total.associatedFields[0], &named(*page, "Wages*", row));
        EXPECT_EQ(total.associatedFields[1], &named(*page, "Tips*", row));
    }
    // A plain field takes every row of the column.
    EXPECT_EQ(named(*page, "Wages Total").associatedFields.size(), 3);
    // The links follow the sorted order of formFields, so anything that reorders the fields has to
    // renew them. The last field ends the chain with null.
    for (size_t i = 0; i + 1 < page->formFields.size(); ++i)
        EXPECT_EQ(page->formFields[i]->nextRealField, page->formFields[i + 1].get());
    EXPECT_EQ(page->formFields.back()->nextRealField, nullptr);
}

TEST(Calc, AllPagesSumDecision)
{
    struct Case { const char* name; QString lines; bool allPages; };
    const QString pageTotal = field("Page Total Subject Wages", 2, 5, 300, 50) + "\n" + afs({"W"}) + "\n"
                              + field("W", 2, 1, 330, 50) + "\n" + field("Other", 2, 1, 360, 50);
    // A global add field becomes a sum over all pages in two cases: it has a matrix input, or it
    // is Total UI Wages with Page Total Subject Wages as its only input. Without column 13 even a
    // matrix input does not make it one.
    const QList<Case> cases = {
        {"the page total pair", field("Total UI Wages", 2, 5, 100, 50, {{13, "1"}}) + "\n"
                                    + afs({"Page Total Subject Wages"}) + "\n" + pageTotal, true},
        {"a second input", field("Total UI Wages", 2, 5, 100, 50, {{13, "1"}}) + "\n"
                               + afs({"Page Total Subject Wages", "Other"}) + "\n" + pageTotal, false},
        {"another title", field("Grand Total", 2, 5, 100, 50, {{13, "1"}}) + "\n"
                              + afs({"Page Total Subject Wages"}) + "\n" + pageTotal, false},
        {"a matrix input", field("Grand Total", 2, 5, 100, 50, {{13, "1"}}) + "\n" + afs({"M*"}) + "\n"
                               + field("M*", 2, 1, 200, 50, {{22, "2"}, {23, "20"}}), true},
        {"not global", field("Grand Total", 2, 5, 100, 50) + "\n" + afs({"M*"}) + "\n"
                           + field("M*", 2, 1, 200, 50, {{22, "2"}, {23, "20"}}), false},
    };
    for (const Case& c : cases) {
        auto page = readyPage(c.lines);
        // The sum field has the smallest top, 100, so it is first in the sorted fields whatever
        // else a case adds.
        const ZPRFormField& sum = *page->formFields.front();
        EXPECT_EQ(sum.globalMatrixSum, c.allPages) << c.name;
        // A sum over all pages gives up its role as a plain global variable, so at most one of the
        // two flags is set. The check recognises the last case by its name, so renaming that case
        // changes what is expected.
        EXPECT_EQ(sum.globalVariable, !c.allPages && QString(c.name) != "not global") << c.name;
    }
}

TEST(Calc, DropAndRestoreAroundAnImport)
{
    // Column 51 marks the field as one whose calculation may be dropped, and the RLZ line gives
    // the page a rule, so that both can be seen going off and coming back.
    auto page = readyPage(field("Total", 2, 5, 100, 50, {{51, "1"}}) + "\n" + afs({"A"}) + "\n"
                          + "RLZ\tA\t1\t5\t4\t\t5\t\n" + field("A", 2, 1, 200, 50));
    ZPRFormField& total = named(*page, "Total");
    named(*page, "A").setContents("5", false);
    page->calculateForm(false);
    // The input changes while 5.00 is still the calculated total, so a pass that wrongly ran
    // during the drop would show up as 9.00.
    named(*page, "A").setContents("9", false);
    page->dropCalculations();
    EXPECT_EQ(total.fieldType, c_FieldType_Plain);
    EXPECT_TRUE(page->formRules.front()->disabled);
    page->calculateForm(false);
    EXPECT_EQ(total.contents, "5.00");   // keeps what it held
    // If a second drop saved the type again, it would save Plain and the field could no longer be
    // restored as an add field. One restore has to undo both calls.
    page->dropCalculations();            // dropped once: nothing more to drop
    page->restoreCalculations();
    EXPECT_EQ(total.fieldType, c_FieldType_Add);
    // The mark outlives the restore, so the field can be dropped again at a later import.
    EXPECT_TRUE(total.dropCalculations);
    EXPECT_FALSE(page->formRules.front()->disabled);
    page->calculateForm(false);
    EXPECT_EQ(total.contents, "9.00");
}

// Two pages of 1,234,567.89 total 2,469,135.78: added in single precision the cents would be lost.
TEST(Calc, SetWideSumsAreDecimal)
{
    TestSet set;
    // The set total stands above the page total it reads, and the page total stands above its
    // matrix. This order is why the set is recalculated twice below.
    const QString lines = field("Total UI Wages", 2, 5, 100, 50, {{13, "1"}}) + "\n" + afs({"Page Total Subject Wages"})
                          + "\n" + field("Page Total Subject Wages", 2, 5, 200, 50) + "\n" + afs({"Wage*"}) + "\n"
                          + field("Wage*", 2, 1, 300, 50, {{22, "3"}, {23, "20"}});
    for (int i = 0; i < 2; ++i) {
        ZPRForm& page = set.addPage(lines);
        named(page, "Wage*", 0).setContents("1000000", false);
        named(page, "Wage*", 2).setContents("234567.89", false);
    }
    set.forceRecalculation();   // the page totals
    set.forceRecalculation();   // the set total sees them all
    for (ZPRForm* page : set.pages)
        EXPECT_EQ(text(*page, "Total UI Wages"), "2469135.78");
    // The page answers with its own total alone, and finds the field although the name is in lower
    // case. The call on the set adds the pages and answers with text.
    EXPECT_EQ(set.pages[0]->handleGlobalAddChanged("page total subject wages"), platform::Decimal::fromString(u"1234567.89"));
    EXPECT_EQ(set.handleGlobalAddChangedChain("Page Total Subject Wages"), "2469135.78");

    // A change on one page reaches the set total on every page.
    named(*set.pages[1], "Wage*", 1).setContents("0.11", false);
    // The changed page has to calculate first: its page total becomes 1234568.00, and only then
    // can page 0 add 1234567.89 to it and reach 2469135.89.
    set.pages[1]->calculateForm(true);
    set.pages[0]->calculateForm(true);
    EXPECT_EQ(text(*set.pages[0], "Total UI Wages"), "2469135.89");
}

TEST(Calc, SetWideMatrixTotalTakesTheFirstMatrixNameOnce)
{
    TestSet set;
    const QString lines = field("Grand", 2, 5, 100, 50, {{13, "1"}}) + "\n" + afs({"A*", "B*", "Plain"}) + "\n"
                          + field("A*", 2, 1, 200, 50, {{22, "2"}, {23, "20"}}) + "\n"
                          + field("B*", 2, 1, 200, 200, {{22, "2"}, {23, "20"}}) + "\n" + field("Plain", 2, 1, 300, 50);
    // The amounts make a mistake easy to recognise: counting B* as well would give 3031.50, and
    // taking only one page 10.50. A* is filled in row 1, so reading just the first row would miss
    // it.
    for (int i = 0; i < 3; ++i) {
        ZPRForm& page = set.addPage(lines);
        named(page, "A*", 1).setContents("10", false);
        named(page, "B*", 0).setContents("1000", false);
        named(page, "Plain").setContents("0.5", false);
    }
    // One recalculation is enough here, since the total reads entry fields and no other calculated
    // field.
    set.forceRecalculation();
    EXPECT_EQ(text(*set.pages[2], "Grand"), "31.50");   // 3 x 10 from A*, B* skipped, 3 x 0.5
}

TEST(Calc, GlobalVariablesPageSide)
{
    TestSet set;
    // Column 13 makes both fields global; column 14 further limits Own to being filled on page
    // one.
    const QString lines = field("Company", 1, 1, 100, 50, {{13, "1"}}) + "\n" + field("Own", 1, 1, 130, 50, {{13, "1"}, {14, "1"}});
    ZPRForm& first = set.addPage(lines);
    ZPRForm& second = set.addPage(lines);
    // The false adds this page as one that is not shown. It still receives global values from the
    // others but does not hand on its own.
    ZPRForm& hidden = set.addPage(lines, false);

    named(first, "Company").setContents("Acme", false);
    EXPECT_EQ(text(second, "Company"), "Acme");
    EXPECT_EQ(text(hidden, "Company"), "Acme");   // the window offers it to every page

    named(hidden, "Company").setContents("Hidden Co", false);   // a page not shown passes nothing on
    EXPECT_EQ(text(first, "Company"), "Acme");

    named(second, "Own").setContents("Mine", false);            // fill on page one only: this page alone
    EXPECT_EQ(text(first, "Own"), "");

    second.setLoading(true);
    // A page that is loading refuses the value: it answers false and keeps what it held.
    EXPECT_FALSE(second.passGlobalVariable("Later", "company"));
    EXPECT_EQ(text(second, "Company"), "Acme");
}
