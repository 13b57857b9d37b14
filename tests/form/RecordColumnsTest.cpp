/*
 * Checks how column texts turn into numbers and flags and back, and how columns are put together
 * into record lines. The readers never refuse a text: they take the part at its start that they
 * understand, and 0 or false if there is none. The writer keeps its output in memory, where the
 * last test looks at it.
 */
#include "form/RecordColumns.h"
#include "form/ZPRFileObject.h"

#include <gtest/gtest.h>

using namespace RecordColumns;

TEST(RecordColumns, IntegersTakeTheLeadingNumberAndSaturate)
{
    struct Case { const char* text; qint32 value; qint16 low16; };
    // Too large a number stops at the 32-bit limit first and only then loses its upper half:
    // 2147483647 has all low 16 bits set and gives -1, the lowest value gives 0, and 40000 gives
    // 40000 - 65536 = -25536.
    const Case cases[] = {
        {"42", 42, 42},
        {"  -17abc", -17, -17},
        {"+8", 8, 8},
        {"abc", 0, 0},
        {"", 0, 0},
        {"- 5", 0, 0},
        {"3.9", 3, 3},
        {"99999999999", 2147483647, -1},
        {"-99999999999", -2147483647 - 1, 0},
        {"65537", 65537, 1},
        {"40000", 40000, -25536},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toInt(QString::fromLatin1(c.text)), c.value) << c.text;
        EXPECT_EQ(toInt16(QString::fromLatin1(c.text)), c.low16) << c.text;
    }
    // Without Commas::Remove the comma ends the number.
    EXPECT_EQ(toInt(u"1,000"), 1);
    EXPECT_EQ(toInt(u"1,000", Commas::Remove), 1000);
}

TEST(RecordColumns, FloatsTakeTheLeadingDecimalNumber)
{
    struct Case { const char* text; float value; };
    // An exponent counts only with digits after it: "1e2x" is 100, "1e" is 1.
    const Case cases[] = {
        {"8.5", 8.5f}, {" -2.25in", -2.25f}, {".5", 0.5f}, {"5.", 5.0f}, {"1e2x", 100.0f},
        {"1e", 1.0f}, {"abc", 0.0f}, {".", 0.0f}, {"", 0.0f}, {"-", 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(toFloat(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_FLOAT_EQ(toFloat(u"1,234.5", Commas::Remove), 1234.5f);
}

TEST(RecordColumns, FlagsReadLettersAndDigitsAfterSignAndZeros)
{
    for (const char* yes : {"Y", "yes", "T", "true", "1", "9", "  007", "-1", "+0Y"})
        EXPECT_TRUE(toFlag(QString::fromLatin1(yes))) << yes;
    // "0.5" is false because the character after the zeros is a point, neither a letter nor a
    // digit.
    for (const char* no : {"", "0", "000", "N", "false", "X", " ", "-", "0.5"})
        EXPECT_FALSE(toFlag(QString::fromLatin1(no))) << no;
}

TEST(RecordColumns, ValuesAreWrittenInDecimal)
{
    EXPECT_EQ(fromInt(-12), "-12");
    EXPECT_EQ(fromInt(qint64(1) << 40), "1099511627776");
    EXPECT_EQ(fromFloat(8.5), "8.50");
    EXPECT_EQ(fromFloat(-1.5), "-1.50");
    EXPECT_EQ(fromFlag(true), "1");
    EXPECT_EQ(fromFlag(false), "0");
}

TEST(FileObject, AppendVariablePlacesTheValueAtItsColumn)
{
    QString line = ZPRFileObject::appendVariable(QString(), QStringLiteral("TAG"), 0);
    EXPECT_EQ(line, "TAG");
    // The line has one column, so three tabs are needed to reach column 3.
    EXPECT_EQ(ZPRFileObject::appendVariable(line, QStringLiteral("v"), 3), "TAG\t\t\tv");
    for (int column = 1; column <= 3; ++column)
        line = ZPRFileObject::appendVariable(line, QString::number(column), column);
    EXPECT_EQ(line, "TAG\t1\t2\t3");
    // A line already longer than the column only gets the value at its end.
    EXPECT_EQ(ZPRFileObject::appendVariable(line, QStringLiteral("x"), 1), "TAG\t1\t2\t3\tx");
    // An empty value still makes its column.
    EXPECT_EQ(ZPRFileObject::appendVariable(QStringLiteral("TAG"), QString(), 1), "TAG\t");

    ZPRFileObject file;
    file.openFile(QStringLiteral("unused"));
    file.writeKVBLine(line);
    file.writeRecord({QStringLiteral("NTS"), QStringLiteral("Straße")});
    // Both ways of writing end the record with CR, and text goes out as UTF-8. The literal is
    // split because the e would otherwise be read as part of the hex escape.
    EXPECT_EQ(file.contents(), QByteArray("TAG\t1\t2\t3\rNTS\tStra\xc3\x9f" "e\r"));
}
