/*
 * Checks how a field turns a text or date into what it shows, and how it reads that text back as a
 * date or number. The tables describe a field as a Kind, fieldOf builds a page around it, and the
 * test sets a text and compares. The second argument of setContents matters throughout: false
 * sends the text through the field's formatting, true stores it as given, which the reading tests
 * need to put unformatted or impossible text into a field.
 */
#include "tests/field/FieldTestSupport.h"

#include <gtest/gtest.h>

using namespace field_test;

namespace {

struct Kind {
    // Goes into column 2. The rows here use 1 for free text, 2 for dollars, 3 for percent, 4 for
    // numbers, 5 for dates and 8 for Kansas numbers.
    int allow = 1;
    int precision = 0;
    // Further FLD columns. Entries for 1, 2 or 36 have no effect, since fieldOf overwrites them
    // with the name, kind and precision.
    Columns more = {};
    QString name = QStringLiteral("F");
};

std::unique_ptr<RecordingPage> fieldOf(const Kind& kind)
{
    Columns columns = kind.more;
    columns[1] = kind.name;
    columns[2] = QString::number(kind.allow);
    columns[36] = QString::number(kind.precision);
    return pageWithField(columns);
}

const QDateTime kMarch5(QDate(2024, 3, 5), QTime(0, 0));   // a Tuesday

} // namespace

// What a field shows for a text set with formatting: kind, precision, flags, rounding, mask.
TEST(FieldFormat, SetTextIsShownFormatted)
{
    struct Case { const char* name; Kind kind; const char* input; const char* shown; };
    // With halves to even, 0.125 stops at the even 2 and gives 0.12, while 0.135 moves from the
    // odd 3 to 0.14. Column 65 rounds to whole dollars and the two places are added afterwards:
    // 2.5 becomes 3.00 with mode 1. In the zip mask an x keeps a character and a 0 drops one. The
    // nine digits without dashes do not fill the eleven positions of the SSN mask and stay as
    // typed.
    const Case cases[] = {
        {"dollar pads its cents", {2, 2}, "1234.5", "1234.50"},
        {"dollar negative", {2, 2}, "-12", "-12.00"},
        {"dollar negative in parentheses", {2, 2, {{45, "1"}}}, "-12", "(12.00)"},
        {"no grouping, on any desktop", {2, 2}, "1234567.891", "1234567.89"},
        {"halves round to even by default", {2, 2}, "0.125", "0.12"},
        {"halves round to even, upwards", {2, 2}, "0.135", "0.14"},
        {"drop cents, no places", {2, 0, {{62, "1"}}}, "1234.99", "1234"},
        {"drop cents, two places", {2, 2, {{62, "1"}}}, "1234.99", "1234.00"},
        {"rounding half up", {2, 2, {{65, "1"}}}, "2.5", "3.00"},
        {"rounding up", {2, 2, {{65, "2"}}}, "2.1", "3.00"},
        {"rounding up, away from zero", {2, 2, {{65, "2"}}}, "-2.1", "-3.00"},
        {"rounding down", {2, 2, {{65, "3"}}}, "2.9", "2.00"},
        {"percent keeps at least one place", {3, 3}, "12", "12.0"},
        {"percent up to its precision", {3, 3}, "12.34567", "12.346"},
        {"number", {4, 0}, "12.6", "13"},
        {"Kansas number is whole", {8, 2}, "12.4", "12"},
        {"a word in an amount field reads as 0", {2, 2}, "abc", "0.00"},
        {"mask keeps and drops", {1, 0, {}, "Zip[xxxxx00000]"}, "123456789", "12345"},
        {"mask pads a day", {1, 0, {}, "Day[DD]"}, "5", "05"},
        {"mask shortens a year", {1, 0, {}, "Year[YY]"}, "2024", "24"},
        {"mask writes its literals", {1, 0, {}, "SSN[XXX-XX-XXXX]"}, "123-45-6789", "123-45-6789"},
        {"mask leaves a shorter text", {1, 0, {}, "SSN[XXX-XX-XXXX]"}, "123456789", "123456789"},
        {"free text cut to its length", {1, 0, {{38, "1"}, {39, "5"}}}, "abcdefg", "abcde"},
        {"a limit of 0 is no limit", {1, 0, {{38, "1"}, {39, "0"}}}, "abcdefg", "abcdefg"},
    };
    for (const Case& c : cases) {
        auto p = fieldOf(c.kind);
        ZPRFormField& f = p->field(0);
        f.setContents(QString::fromUtf8(c.input), false);
        EXPECT_EQ(f.textField->text, c.shown) << c.name;
        EXPECT_EQ(f.contents, c.shown) << c.name;
    }
}

TEST(FieldFormat, FreeTextTakesThePagesUpperCase)
{
    // The last entry of PGV is the only one that is neither 0 nor None. The record stands before
    // the fields so that both of them take the page's setting.
    auto p = page(record("PGV", {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "None",
                                  "None", "1"})
                  + "\n" + fld({{1, "Name"}, {2, "1"}}) + "\n" + fld({{1, "Amount"}, {2, "2"}}));
    p->field(0).setContents(QStringLiteral("Ann Lee"), false);
    EXPECT_EQ(p->field(0).contents, "ANN LEE");
    EXPECT_TRUE(p->field(1).upperCase);
}

TEST(FieldFormat, OwnDateWriterTokens)
{
    struct Case { const char* mask; QDateTime date; const char* written; };
    // A percent sign drops the leading zero of a day or a short year, so %YY for 2005 gives 5, but
    // %QQ still gives 01. Before an unknown letter the sign vanishes and the letter is written.
    // Tokens match in either case, and names come out in capitals. An empty mask falls back to
    // month, day and two-digit year.
    const Case cases[] = {
        {"%MONTH %D, %YYYY", kMarch5, "MARCH 5, 2024"},
        {"%QQ/%YY", kMarch5, "01/24"},
        {"QQ YYYY", kMarch5, "01 2024"},
        {"LONGDAY", kMarch5, "TUESDAY"},
        {"%longday", kMarch5, "TUESDAY"},
        {"mon dd", kMarch5, "MAR 05"},
        {"M/D/Q", kMarch5, "3/5/1"},
        {"%YY", QDateTime(QDate(2005, 7, 4), QTime()), "5"},
        {"YYYY%X", kMarch5, "2024X"},
        {"MM-Y", kMarch5, "03-24"},   // a lone "Y" at the end is a short year, not a read past the end
        {"YZ", kMarch5, "24"},        // a "Y" takes the next character with it
        {"", kMarch5, "03/05/24"},
    };
    for (const Case& c : cases) {
        // arg replaces %1 once and does not scan the inserted mask again, so the percent signs of
        // the mask survive.
        auto p = fieldOf({5, 0, {}, QStringLiteral("Date[%1]").arg(QString::fromUtf8(c.mask))});
        EXPECT_EQ(p->field(0).manuallyFormatDate(c.date), c.written) << c.mask;
    }
}

TEST(FieldFormat, DatesReadBackByTheMask)
{
    struct Case { const char* name; const char* mask; const char* text; std::optional<QDate> date; };
    const Case cases[] = {
        {"pattern mask", "MM/DD/YYYY", "03/05/2024", QDate(2024, 3, 5)},
        {"no mask", "", "03/05/24", QDate(2024, 3, 5)},
        {"month names", "%MONTH %D, %YYYY", "MARCH 5, 2024", QDate(2024, 3, 5)},
        {"short month names", "%MON %DD %YYYY", "mar 05 2024", QDate(2024, 3, 5)},
        {"not a date", "MM/DD/YYYY", "13/45/2024", std::nullopt},
        {"weekday alone", "LONGDAY", "TUESDAY", std::nullopt},
    };
    for (const Case& c : cases) {
        // An empty mask gives a name without brackets, so these rows cover a field that has no
        // mask at all.
        const QString name = *c.mask ? QStringLiteral("Date[%1]").arg(QString::fromUtf8(c.mask)) : QStringLiteral("Date");
        auto p = fieldOf({5, 0, {}, name});
        ZPRFormField& f = p->field(0);
        f.setContents(QString::fromUtf8(c.text), true);
        const std::optional<QDateTime> read = f.returnContentsAsDate();
        // Stops the test on a mismatch, because the lines below dereference the optional that was
        // read.
        ASSERT_EQ(read.has_value(), c.date.has_value()) << c.name;
        if (c.date) {
            EXPECT_EQ(read->date(), *c.date) << c.name;
        }
    }
    // The own writer and the reader agree.
    auto p = fieldOf({5, 0, {}, QStringLiteral("Date[%MONTH %DD %YYYY]")});
    p->field(0).setContentsAsDate(QDateTime(QDate(2023, 11, 30), QTime()), false);
    EXPECT_EQ(p->field(0).contents, "NOVEMBER 30 2023");
    EXPECT_EQ(p->field(0).returnContentsAsDate()->date(), QDate(2023, 11, 30));
}

// A day no calendar has is a formatting error of its date field, marked in the required colour;
// a text the mask's parts do not read one to one is not judged.
TEST(FieldFormat, DatesThatDoNotExistAreMarked)
{
    struct Case { const char* mask; const char* text; bool impossible; };
    // February 29 separates the leap year 2028 from 2026, and 4/31/26 shows that a month without
    // its leading zero is still judged. With MM/YYYY there is no day, so only the month can be
    // wrong.
    const Case cases[] = {
        {"MM/DD/YYYY", "02/30/2026", true},  {"MM/DD/YYYY", "13/45/2026", true},  {"MM/DD/YYYY", "00/10/2026", true},
        {"MM/DD/YYYY", "02/28/2026", false}, {"MM/DD/YYYY", "02/29/2028", false}, {"MM/DD/YYYY", "02/29/2026", true},
        {"", "02/30/26", true},              {"", "12/31/26", false},             {"", "4/31/26", true},
        {"DD-MM-YYYY", "31-04-2026", true},  {"DD-MM-YYYY", "30-04-2026", false}, {"YYYY-MM-DD", "2026-13-01", true},
        {"MON DD YYYY", "FEB 30 2026", true}, {"MON DD YYYY", "FEB 28 2026", false},
        {"MM/YYYY", "13/2026", true},        {"MM/YYYY", "12/2026", false},
        {"MM/DD/YYYY", "1", false},          {"MM/DD/YYYY", "", false},           {"%QQ/%YY", "05/26", false},
    };
    for (const Case& c : cases) {
        const QString name = *c.mask ? QStringLiteral("Date[%1]").arg(QString::fromUtf8(c.mask)) : QStringLiteral("Date");
        auto p = fieldOf({5, 0, {}, name});
        ZPRFormField& f = p->field(0);
        f.setContents(QString::fromUtf8(c.text), true);
        f.checkRequired();
        EXPECT_EQ(f.holdsImpossibleDate(), c.impossible) << c.mask << " " << c.text;
        // An empty text is left out because the colour is shared with the required mark: an empty
        // field could be red for being empty, which says nothing about its date.
        if (*c.text)
            EXPECT_EQ(f.textField->background == QColor::fromRgbF(1, 0, 0, 0.5), c.impossible) << c.text;
    }
    // Only a date field is judged.
    auto p = fieldOf({1, 0, {}, QStringLiteral("Note")});
    p->field(0).setContents(QStringLiteral("13/45/2026"), true);
    EXPECT_FALSE(p->field(0).holdsImpossibleDate());
}

// A negative amount shown in parentheses still counts as negative in every sum.
TEST(FieldFormat, NumbersReadBackFromTheText)
{
    struct Case { const char* name; Kind kind; const char* text; double number; const char* decimal; };
    // The two readers differ on "12-3" in an amount field: doubleValue gives 0, while decimalValue
    // keeps the leading 12. Free text such as "12abc" gives 12 from both.
    const Case cases[] = {
        {"parenthesised negative", {2, 2, {{45, "1"}}}, "(12.00)", -12, "-12"},
        {"plain negative", {2, 2}, "-12.00", -12, "-12"},
        {"free text with a number", {1}, "12abc", 12, "12"},
        {"amount that does not read", {2, 2}, "12-3", 0, "12"},
        {"empty", {2, 2}, "", 0, "0"},
    };
    for (const Case& c : cases) {
        auto p = fieldOf(c.kind);
        ZPRFormField& f = p->field(0);
        f.setContents(QString::fromUtf8(c.text), true);
        EXPECT_DOUBLE_EQ(f.doubleValue(), c.number) << c.name;
        EXPECT_EQ(f.decimalValue(), platform::Decimal::fromString(QString::fromUtf8(c.decimal))) << c.name;
    }
}

// Field values are payroll data: a text that is no number is logged by the field's name only.
TEST(FieldFormat, UnreadableAmountLogsTheNameNotTheValue)
{
    auto p = fieldOf({2, 2, {}, QStringLiteral("Employee SSN")});
    ZPRFormField& f = p->field(0);
    // Stored as given on purpose. With formatting, an amount field would turn this text into 0.00,
    // and there would be nothing unreadable left to log.
    f.setContents(QStringLiteral("SSN 123-45-6789"), true);
    const LogWatch log;
    EXPECT_EQ(f.decimalValue(), platform::Decimal::zero());
    EXPECT_TRUE(log.text().contains("NaN exception thrown on textfield value of field 'Employee SSN'")) << log.text().toStdString();
    EXPECT_FALSE(log.text().contains("6789"));
}
