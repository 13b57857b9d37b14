// Account IDs against account-number formats: the pattern language, the literal length, and
// validation with its error numbers and messages.
#include "company/ZPRTaxTableSupport.h"
#include "platform/Clock.h"
#include "tests/company/RefDataFixture.h"

#include <gtest/gtest.h>

using namespace refdata_fixture;

namespace {

// Builds a state tax table with its formats in the slots from 0 up. The tax type is "1" followed
// by the subcategory, so subcategory 2 gives "12" for XX and YY alike, and only the state tells
// those two rows apart. The number of formats is not checked against the slots.
ZPRTaxTable row(const QString& state, int subCategory, const QStringList& formats)
{
    ZPRTaxTable table;
    table.taxType = QStringLiteral("1%1").arg(subCategory);
    table.category = kCategoryState;
    table.stateName = state;
    table.subCategory = subCategory;
    for (qsizetype i = 0; i < formats.size(); ++i)
        table.accountNumberFormats[size_t(i)] = formats[i];
    return table;
}

} // namespace

TEST(AccountID, PatternCharactersMatchOneIDCharacterEach)
{
    // The C++ literals double each backslash: "\\A###" is the format \A###, a literal A and three
    // digits, so "A123" passes while "a123" and "B123" fail. Without the backslash, A takes a
    // letter of either case or a digit. & takes the printable ASCII characters from space to ~, so
    // a tab fails.
    const struct { const char* format; const char* id; bool passes; } cases[] = {
        {"###", "123", true}, {"###", "12a", false}, {"$$", "09", true}, {"$", "x", false},
        {"&&&", " ~!", true}, {"&", "\t", false},
        {"<<", "ab", true}, {"<", "A", false}, {">>", "AZ", true}, {">", "a", false},
        {"??", "aZ", true}, {"?", "1", false},
        {"AAA", "a1Z", true}, {"A", "-", false},
        {"\\A###", "A123", true}, {"\\A###", "a123", false}, {"\\A###", "B123", false},
        {"\\#", "#", true}, {"\\#", "1", false},
        {"##-##", "12-34", true}, {"##-##", "12 34", false},   // other characters are literal
        {"x\\\\y", "x\\y", true}, {"x\\\\y", "xxy", false},      // two backslashes are one backslash
        {"", "anything", true}, {"##", "123", true},              // the length test covers extra characters
        {"##\\", "12", true},                                     // a final backslash takes nothing
        {"#", "\u0661", false}, {"&", "\u00e9", false},          // digits and printables are ASCII only
    };
    // fromUtf8 turns the two bytes of an accented letter into one character, so such a row tests
    // the character class and not a difference in length.
    for (const auto& c : cases)
        EXPECT_EQ(ZPRTaxTableSupport::runValidation(QString::fromUtf8(c.id), QString::fromUtf8(c.format)), c.passes)
            << c.format << " / " << c.id;
}

TEST(AccountID, AFormatLongerThanTheIDIsAParseErrorThatDoesNotLogTheID)
{
    // The ID has 5 characters and the format asks for 7, so matching runs out of ID. The format
    // contains no digits, so "98765" could reach the log only from the ID itself.
    LogWatch log;
    EXPECT_FALSE(ZPRTaxTableSupport::runValidation("98765", "#######"));
    EXPECT_TRUE(log.added().contains("Parse error: '#######';5;5")) << qPrintable(log.added());
    EXPECT_FALSE(log.added().contains("98765"));
}

TEST(AccountID, LiteralLengthAndStrippedFormat)
{
    // An escaping backslash is dropped and the character after it is kept, even when that is a
    // backslash too. The format ##\-####### has 11 characters but describes an ID of 10, and a
    // lone backslash describes an empty one.
    const struct { const char* format; const char* stripped; } cases[] = {
        {"##-#######", "##-#######"}, {"##\\-#######", "##-#######"}, {"\\A####", "A####"},
        {"####\\\\##", "####\\##"}, {"\\\\\\A", "\\A"}, {"", ""}, {"\\", ""},
    };
    for (const auto& c : cases) {
        const QString format = QString::fromUtf8(c.format);
        EXPECT_EQ(ZPRTaxTableSupport::stripSlashesFromFormat(format), QString::fromUtf8(c.stripped)) << c.format;
        // strlen counts bytes, which equals the number of characters here because the stripped
        // formats are plain ASCII.
        EXPECT_EQ(ZPRTaxTableSupport::returnLiteralLength(format), qsizetype(strlen(c.stripped))) << c.format;
    }
}

TEST(AccountID, ValidationAnswersWithTheErrorNumberAndMessage)
{
    ZPRTaxTableSupport support;
    support.setTaxTables({row("XX", 2, {"##-#######", "#########"}), row("YY", 2, {"", "###"}),
                          row("ZZ", 3, {"\\A###"})});
    // Length is checked before the pattern. "12345678" has 8 characters where 10 or 9 are allowed
    // and stops at error 3; "12A3456789" has 10, gets as far as the pattern and ends with error 4.
    // State names match in either case, as "xx" shows. A state or subcategory without a table sets
    // error 2 but still accepts the ID. The empty format of YY counts as length 0 in the message,
    // and the format of ZZ is quoted without its backslash.
    const struct { const char* id; const char* state; int subCategory; bool passes; int error; const char* message; }
        cases[] = {
        {"12-3456789", "XX", 2, true, 0, ""},
        {"123456789", "xx", 2, true, 0, ""},
        {"12345678", "XX", 2, false, 3,
         "Account ID for state XX variable Withholding has an invalid length - found 8 characters, expected 10 or 9 "
         "characters."},
        {"12A3456789", "XX", 2, false, 4,
         "Account ID for state XX variable Withholding has an invalid format -\n\n found '12A3456789',\n expected "
         "'##-#######'."},
        {"12", "YY", 2, false, 3,
         "Account ID for state YY variable Withholding has an invalid length - found 2 characters, expected 0 or 3 "
         "characters."},
        {"", "XX", 2, false, 1, "Account ID is missing for state XX variable Withholding."},
        {"whatever", "QQ", 2, true, 2,
         "Account ID for state QQ variable Withholding is missing from definitions file."},
        {"1", "XX", 5, true, 2,
         "Account ID for state XX variable Disability Insurance, Company is missing from definitions file."},
        {"A123", "ZZ", 3, true, 0, ""},
        {"a123", "ZZ", 3, false, 4,
         "Account ID for state ZZ variable Unemployment Insurance, Company has an invalid format -\n\n found 'a123',\n "
         "expected 'A###'."},
    };
    for (const auto& c : cases) {
        ZPRTaxTableSupport fresh;   // accepted IDs leave the last error as it was
        fresh.setTaxTables(support.taxTables());
        EXPECT_EQ(fresh.validateAccountID(c.id, c.state, c.subCategory), c.passes) << c.id;
        QString message;
        EXPECT_EQ(fresh.returnLastError(&message), c.error) << c.id;
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.id;
    }
}

TEST(AccountID, AnAcceptedIDLeavesTheLastFaultInPlace)
{
    ZPRTaxTableSupport support;
    support.setTaxTables({row("XX", 2, {"#####"})});
    // Four characters against a format of five set BadLength, and the accepted ID after it does
    // not clear that. The return value, not the last error, tells whether an ID was accepted.
    EXPECT_FALSE(support.validateAccountID("1234", "XX", 2));
    EXPECT_TRUE(support.validateAccountID("12345", "XX", 2));
    EXPECT_EQ(support.returnLastError(), ZPRTaxTableSupport::BadLength);
}

TEST(AccountID, ShippedFormatsAcceptRealisticNumbers)
{
    useDatabaseFolder(shippedDatabaseFolder());
    platform::setNowForTests(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
    ZPRTaxTableSupport& support = ZPRTaxTableSupport::sharedInstance();
    // Several rejected IDs have the same length as an accepted one, so it is the pattern that
    // turns them down: "12_3456789" differs from "12-3456789" only in its separator, and
    // "LSX123456" from "LST123456" only in its third character.
    const struct { const char* pim; const char* id; bool passes; } cases[] = {
        {"10", "12-3456789", true}, {"10", "123456789", true}, {"10", "12_3456789", false},
        {"1005", "123-4567-8", true}, {"1005", "12345678", true},
        {"1035", "12-3456789", true},
        {"1102", "POL 12-345", true},                              // &
        {"1046", "1234567-8", true}, {"1046", "12345678", true},   // #, $
        {"1010", "1234567-AB", true}, {"1010", "1234567-ab", false},   // >
        {"2102", "Ab1234-cd", true}, {"2102", "AB1234-CD", false},     // ?, <
        {"2103", "AB12CD34EF", true}, {"2103", "LST123456", true}, {"2103", "LSX123456", false},   // A, \L
        {"5101", "1234\\56", true}, {"5101", "ABCD-123", true},        // \\, &
        {"5730", "12345678", true},
    };
    // This overload finds the table by PIM ID instead of by state and subcategory. Only the answer
    // is compared, since the shared instance keeps its last error from one row to the next.
    for (const auto& c : cases)
        EXPECT_EQ(support.validateAccountID(QString::fromUtf8(c.id), c.pim), c.passes) << c.pim << " " << c.id;
}
