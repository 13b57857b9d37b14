/*
 * Checks the bracketed format text of a column in both directions and the record made from it.
 * GetFormatString turns the panel's inputs into text, SetFormattingOptions fills a panel from such
 * text, and BreakFormatting splits it into the three parts that end the designer record. The
 * inputs are strings, as typed, so spaces that survive a reading are visible in the results. The
 * number tests go there and back; the text and record tests start from either side.
 */
#include "designer/DesignerLink.h"
#include "designer/WQDFormat.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <gtest/gtest.h>

using namespace WQDFormat;

namespace {

// Leaves the limits, precision and pattern at their defaults, so that a test sets just what it is
// about.
FormatInputs inputs(qint16 type)
{
    FormatInputs in;
    in.type = type;
    return in;
}

struct Limits { const char* min; const char* max; };

TEST(ColumnFormats, IntegerAndDecimalLimitsBuildAndReadBack)
{
    // The limits read back are listed apart from those put in, because they can differ: a lone
    // maximum is lost, and a decimal range keeps its spaces.
    struct Case {
        qint16 type;
        const char* precision;
        Limits in;
        const char* format;
        const char* readPrecision;
        Limits out;
    };
    // Equal limits shrink to one number, and a lone minimum of 1 becomes "> 0" while other
    // minimums use ">=". Reading turns "> 0" back into 1. A decimal's precision comes first in its
    // own brackets. Its range is split at the dash without trimming, so "[1 - 10]" gives "1 " and
    // " 10", whereas an integer range gives "3" and "9".
    const Case cases[] = {
        {WQDTypes::INT, "", {"5", "5"}, "[5]", "", {"5", "5"}},
        {WQDTypes::INT, "", {"1", ""}, "[> 0]", "", {"1", ""}},
        {WQDTypes::INT, "", {"7", ""}, "[>= 7]", "", {"7", ""}},
        {WQDTypes::INT, "", {"3", "9"}, "[3 - 9]", "", {"3", "9"}},
        {WQDTypes::INT, "", {"", "9"}, "", "", {"", ""}},                  // a maximum alone is ignored
        {WQDTypes::INT, "", {"40000", ""}, "[>= 40000]", "", {"40000", ""}}, // past 16 bits
        {WQDTypes::INT, "", {"70000", "70000"}, "[70000]", "", {"70000", "70000"}},
        {WQDTypes::DECIMAL, "2", {"1", "10"}, "[2][1 - 10]", "2", {"1 ", " 10"}},
        {WQDTypes::DECIMAL, "", {"1", ""}, "[> 0]", "", {"1", ""}},
        {WQDTypes::DECIMAL, "2", {"", ""}, "[2]", "2", {"", ""}},
        {WQDTypes::DECIMAL, "3", {"5", ""}, "[3][>= 5]", "3", {"5", ""}},
        {WQDTypes::DECIMAL, "", {"1", "10"}, "[1 - 10]", "", {"1 ", " 10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        FormatInputs in = inputs(c.type);
        (c.type == WQDTypes::INT ? in.intMin : in.decMin) = QString::fromLatin1(c.in.min);
        (c.type == WQDTypes::INT ? in.intMax : in.decMax) = QString::fromLatin1(c.in.max);
        in.decPrecision = QString::fromLatin1(c.precision);
        // Starts as true, so the check below proves that a successful call clears the flag.
        bool error = true;
        EXPECT_EQ(GetFormatString(in, &error, false), QString::fromLatin1(c.format));
        EXPECT_FALSE(error);

        FormatInputs back;
        // A leftover from another type: reading a number format must empty the text fields too, or
        // old limits would show up when the type is changed.
        back.charMin = QStringLiteral("stale");
        SetFormattingOptions(back, c.type, QString::fromLatin1(c.format));
        EXPECT_EQ(c.type == WQDTypes::INT ? back.intMin : back.decMin, QString::fromLatin1(c.out.min));
        EXPECT_EQ(c.type == WQDTypes::INT ? back.intMax : back.decMax, QString::fromLatin1(c.out.max));
        EXPECT_EQ(back.decPrecision, QString::fromLatin1(c.readPrecision));
        EXPECT_TRUE(back.charMin.isEmpty());
        EXPECT_EQ(back.intViewShown, c.type == WQDTypes::INT);
        EXPECT_EQ(back.decViewShown, c.type == WQDTypes::DECIMAL);
        EXPECT_FALSE(back.charViewShown);
    }
}

TEST(ColumnFormats, CharacterFormatsAndTheirAlert)
{
    platform::ScriptedPresenter presenter;
    FormatInputs in = inputs(WQDTypes::CHAR);
    in.charMin = QStringLiteral("1");
    bool error = false;
    // With true as the last argument the missing maximum is passed over quietly: empty text, no
    // error, no alert. With false the same input sets the error flag and alerts.
    EXPECT_EQ(GetFormatString(in, &error, true), QString());
    EXPECT_FALSE(error);
    EXPECT_TRUE(presenter.records().empty());
    EXPECT_EQ(GetFormatString(in, &error, false), QString());
    EXPECT_TRUE(error);
    ASSERT_EQ(presenter.alertTitles(), QStringList{"Entry error!"});
    EXPECT_TRUE(presenter.alerts().front().text.startsWith("You must provide both minimum and maximum values."));

    in.charMax = QStringLiteral("30");
    EXPECT_EQ(GetFormatString(in, &error, false), "[1 - 30]");
    in.charMax = QStringLiteral("1");
    EXPECT_EQ(GetFormatString(in, &error, false), "[1]");
    // A chosen pattern takes precedence over the limits, which are still set to 1 here: after
    // reading, the pattern number is back and the limits are empty and hidden. The text is put in
    // lower case first to show that reading ignores case.
    for (qint16 pattern = 1; pattern <= 4; ++pattern) {
        in.charFormat = pattern;
        const QString format = GetFormatString(in, &error, false);
        FormatInputs back;
        SetFormattingOptions(back, WQDTypes::CHAR, format.toLower());
        EXPECT_EQ(back.charFormat, pattern) << qPrintable(format);
        EXPECT_FALSE(back.charLimitsShown);
        EXPECT_TRUE(back.charMin.isEmpty());
    }
    // A number past the four patterns gives empty text and does not fall back to the limits.
    in.charFormat = 5;
    EXPECT_EQ(GetFormatString(in, &error, false), QString());

    FormatInputs range;
    SetFormattingOptions(range, WQDTypes::CHAR, QStringLiteral("[1 - 30]"));
    EXPECT_EQ(range.charMin, "1");
    EXPECT_EQ(range.charMax, "30");
    EXPECT_TRUE(range.charLimitsShown);
    // Uses the filled struct again: a single number has to replace both old limits, so the 30 must
    // not remain.
    SetFormattingOptions(range, WQDTypes::CHAR, QStringLiteral("[9]"));
    EXPECT_EQ(range.charMin, "9");
    EXPECT_EQ(range.charMax, "9");
    // DATE and N/A have no format.
    EXPECT_EQ(GetFormatString(inputs(WQDTypes::DATE), &error, false), QString());
}

TEST(ColumnFormats, SplitIntoThePartsOfTheDesignerRecord)
{
    struct Case { qint16 type; const char* format; const char* a; const char* b; const char* c; };
    // x1 stands for a lower bound, with > and >= alike, and x2 for an upper one; the number
    // follows in the next part. Integers start in A. Decimals keep A for a precision followed by a
    // second bracket, so a lone "[2]" goes to B. A single number fills A and B for an integer but
    // just A for text. Named patterns and dates leave the parts empty.
    const Case cases[] = {
        {WQDTypes::CHAR, "[1 - 30]", "1", "30", ""},
        {WQDTypes::CHAR, "[SSN]", "", "", ""},
        {WQDTypes::CHAR, "[zip]", "", "", ""},
        {WQDTypes::CHAR, "[2]", "2", "", ""},
        {WQDTypes::INT, "[5]", "5", "5", ""},
        {WQDTypes::INT, "[3 - 9]", "3", "9", ""},
        {WQDTypes::INT, "[> 0]", "x1", "0", ""},
        {WQDTypes::INT, "[>= 7]", "x1", "7", ""},
        {WQDTypes::INT, "[< 9]", "x2", "9", ""},
        {WQDTypes::DECIMAL, "[2][1 - 10]", "2", "1 ", " 10"},
        {WQDTypes::DECIMAL, "[> 0]", "", "x1", "0"},
        {WQDTypes::DECIMAL, "[2]", "", "2", ""},
        {WQDTypes::DECIMAL, "[1 - 10]", "", "1", "10"},
        {WQDTypes::DECIMAL, "[2][>= 5]", "2", "x1", "5"},
        {WQDTypes::DATE, "[1 - 2]", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        WQDItem item;
        item.type = c.type;
        item.format = QString::fromLatin1(c.format);
        const Parts parts = BreakFormatting(item);
        EXPECT_EQ(parts.A, QString::fromLatin1(c.a));
        EXPECT_EQ(parts.B, QString::fromLatin1(c.b));
        EXPECT_EQ(parts.C, QString::fromLatin1(c.c));
    }
}

TEST(DesignerRecord, EightTabSeparatedFields)
{
    WQDItem rate;
    rate.tag = QStringLiteral("EMP");
    rate.column = 12;
    rate.nameShort = QStringLiteral("Rate");
    rate.type = WQDTypes::DECIMAL;
    rate.format = QStringLiteral("[2][1 - 10]");
    // The fields are tag, column, private name, the X mark, type and the three format parts. The
    // unset mark still takes its place, which gives two tabs in a row.
    EXPECT_EQ(DesignerLink::itemRecord(rate), "EMP\t12\tRate\t\t4\t2\t1 \t 10");

    WQDItem ssn;
    ssn.tag = QStringLiteral("EMP");
    ssn.column = 1;
    ssn.nameShort = QStringLiteral("SSN");
    ssn.type = WQDTypes::CHAR;
    ssn.format = QStringLiteral("[SSN]");
    // Sets the X in the fourth field. The named pattern has no parts, so the record ends in three
    // tabs, and the count of eight fields is kept.
    ssn.depracated = true;
    EXPECT_EQ(DesignerLink::itemRecord(ssn), "EMP\t1\tSSN\tX\t1\t\t\t");
}

} // namespace
