#include "field/ZPRChecksum.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <QString>
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace {

std::string times(const std::string& text, size_t count)
{
    std::string result;
    for (size_t i = 0; i < count; ++i)
        result += text;
    return result;
}

std::string zeros(size_t count) { return std::string(count, '0'); }

// The modulus-10 scheme as it is usually written down: from the right, every second digit doubled.
int luhn(const std::string& digits)
{
    int sum = 0;
    bool doubled = true;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it, doubled = !doubled) {
        const int product = (*it - '0') * (doubled ? 2 : 1);
        sum += product > 9 ? product - 9 : product;
    }
    return (10 - sum % 10) % 10;
}

struct Case {
    int method;
    std::string input;
    std::optional<std::string> expected;   // nothing: the method fails
};

void expectCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        const std::optional<std::string> got = ZPRChecksum::computeCheckDigits(c.method, c.input);
        EXPECT_EQ(got, c.expected) << "method " << c.method << " on \"" << c.input << "\"";
    }
}

const std::optional<std::string> kFails;

} // namespace

TEST(Checksum, KnownAnswers)
{
    expectCases({
        {1, "7992739871", "3"},           // the usual modulus-10 example
        {0, "7992739871", "3"},
        {4, "123456789", "02"},
        {4, "12345678", kFails},          // exactly 9 characters
        {5, "12-345", "5"},               // works on 1200345
        {5, "1234567", "4"},
        {49, "12345", "20"},              // digit sum 15 plus the length 5
        {14, "AB12", "0"},
        {12, "12-3456-78901", kFails},    // eleven digits, 12 required
        {13, " 1", "7"},                  // a space is 0 under map 5
        {13, "#", kFails},
        {54, "1", kFails},                // the row exists, no method number reaches it
        {-1, "1", kFails},
        {55, "1", kFails},
        {53, times("&-/", 11), "0"},
    });
}

// One case or more for every way a sum becomes a result.
TEST(Checksum, ResultRules)
{
    expectCases({
        // 2: 11 - (S mod 11), with remainders 0 and 1 giving 0
        {3, zeros(26) + "1", "9"},
        {3, zeros(26) + "6", "0"},
        // 3: two digits 11 - r
        {4, zeros(9), "11"},
        // 4: remainder 1 is "+"
        {5, "0000006", "+"},
        {5, "0000000", "0"},
        // 5: 9 - (S mod 9)
        {13, "A", "8"},
        {13, "0", "9"},
        // 6: remainder 1 has no answer; the last digit moves on by one and the sum is taken again
        {37, "0000001", "8"},
        {37, "0002000", "7"},
        {37, "000-2000", "7"},
        // 7: S mod 10
        {18, "123-4567", "6"},
        // 8: remainder 0 gives 1, remainder 1 gives 0
        {20, "0", "1"},
        {20, "6", "0"},
        {20, "1", "9"},
        // 9: remainder 0 gives 0, remainder 1 gives 1
        {26, "6", "1"},
        {26, "1", "9"},
        // 10: the remainder, 10 written as 0
        {38, "00000005", "0"},
        {38, "00000001", "2"},
        // 11: the remainder in two digits
        {43, zeros(35) + "5", "01"},
        {43, zeros(35) + "6", "10"},
        // 12: one character of the 31 by S mod 31
        {44, std::string(53, ' '), "Y"},
        {44, std::string(52, ' ') + "A", "5"},
        // 13: S mod 100 in two digits (after stripping)
        {49, "1-2-3", "09"},
    });
}

TEST(Checksum, CharacterMaps)
{
    expectCases({
        // 1: letters and everything else are 0
        {0, "A1", "8"},
        {0, "#1", "8"},
        // 2: A-I, J-R 1-9, S-Z 2-9; " " and "-" 0, "/" 1
        {1, "A", "8"}, {1, "J", "8"}, {1, "s", "6"}, {1, "Z", "1"}, {1, "/", "8"}, {1, " -", "0"}, {1, "#", kFails},
        // 4: digits only
        {26, "1A", kFails},
        // 5: A-Z 10-35
        {13, "Z", "1"},
        // 6: " ", "&" and "-" 0
        {25, times("&- ", 10) + "S", "8"},
        {25, "/" + zeros(30), kFails},
        // 7: S-Z 1-8
        {29, zeros(9) + "S", "7"},
        {29, zeros(9) + "Z", "6"},
        {29, zeros(9) + "-", kFails},
        // 8: "-" and "&" 0; a space is invalid
        {34, times("-&", 13) + "0S", "6"},
        {34, times("-&", 13) + " S", kFails},
        // 9: "0" is 10, I O S V Z are 0, the others count on from 11
        {44, std::string(52, ' ') + "0", "C"},
        {44, std::string(52, ' ') + "W", "F"},
        {44, std::string(52, ' ') + "I", "Y"},
        {44, std::string(52, ' ') + "#", kFails},
        // 10: A-Z 1-26
        {14, "Z", "4"},
        {14, "-", kFails},
        // 11: letters, nothing else
        {50, "S", "6"},
        {50, "-", kFails},
        // 12: "&", "-" and "/" 0
        {53, zeros(32) + "A", "7"},
        {53, zeros(32) + " ", kFails},
    });
}

TEST(Checksum, WeightPatternsAndPreformats)
{
    expectCases({
        {8, "123456789012", "2"},                 // 3, 7, 1
        {9, zeros(12) + "9" + zeros(6), "0"},     // position 12 weighs 0
        {9, zeros(13) + "1" + zeros(5), "3"},     // and the cycle goes on as if it were not there
        {30, "12345678901", "6"},                 // the fixed fourteen, digit sums of products
        {31, zeros(14) + "4" + zeros(34), "7"},   // then 1, 2, ...
        {31, zeros(15) + "4" + zeros(33), "3"},
        {32, "1234567", "2"},                     // 7, 1, 3
        {34, zeros(17) + "9" + zeros(10), "0"},   // position 17 weighs 0
        {35, "1234560", "1"},                     // 3, 1 from the right
        {47, "123", "6"},                         // 3, 7, 9
        {15, "1", "9"},                           // padded to 15 characters
        {15, "1234567890123456", kFails},         // a longer text is not cut
        {42, "1", "7"},
        {48, "A", "8"},
    });
}

// Rows that make the modulus-10 scheme must agree with it; a mistyped row shows up here.
TEST(Checksum, LuhnRowsAgreeWithLuhn)
{
    struct Family { std::vector<int> methods; int fixedLength; int parity; };   // parity -1: any
    const Family families[] = {
        {{1, 24, 52}, 0, -1}, {{0, 28}, 0, 0}, {{23, 41, 50}, 0, 1},
        {{2}, 8, -1}, {{10}, 16, -1}, {{11}, 13, -1}, {{40}, 9, -1},
    };
    std::mt19937 random(20240901);
    for (const Family& family : families)
        for (int trial = 0; trial < 300; ++trial) {
            size_t length = family.fixedLength ? size_t(family.fixedLength) : 1 + random() % 30;
            if (family.parity >= 0 && int(length % 2) != family.parity)
                ++length;
            std::string digits;
            for (size_t i = 0; i < length; ++i)
                digits += char('0' + random() % 10);
            for (int method : family.methods)
                ASSERT_EQ(ZPRChecksum::computeCheckDigits(method, digits), std::to_string(luhn(digits)))
                    << "method " << method << " on " << digits;
        }
}

// What no table row uses, through rows made for the purpose.
TEST(Checksum, RowsOutsideTheTable)
{
    const auto apply = [](CheckDigitMethod row, std::string_view input) { return ZPRChecksum::applyMethod(row, input); };
    // Map 3: letters are 0, other characters invalid.
    EXPECT_EQ(apply({0, 0, 0, 0, 3, 0, 0, 7, 0}, "A5"), "5");
    EXPECT_EQ(apply({0, 0, 0, 0, 3, 0, 0, 7, 0}, "5-"), kFails);
    // Odd and even lengths, and the single pad for them.
    EXPECT_EQ(apply({0, 0, -1, 0, 1, 0, 0, 7, 0}, "12"), kFails);
    EXPECT_EQ(apply({0, 0, -1, 0, 1, 0, 0, 7, 0}, "123"), "6");
    EXPECT_EQ(apply({0, 1, -1, 0, 1, 0, 0, 7, 0}, "12"), "3");
    EXPECT_EQ(apply({0, 1, -2, 0, 1, 0, 0, 7, 0}, "123"), "6");
    // An unknown map makes every character invalid; an unknown result rule answers nothing.
    EXPECT_EQ(apply({0, 0, 0, 0, 13, 0, 0, 7, 0}, "1"), kFails);
    EXPECT_EQ(apply({0, 0, 0, 0, 1, 0, 0, 14, 0}, "1"), "");
    // Rule 6 with remainder 1 on both runs succeeds with no answer.
    EXPECT_EQ(apply({0, 0, 0, 0, 1, 0, 0, 6, 0}, "1A"), "");
}

TEST(Checksum, InputLengthInUTF8Bytes)
{
    EXPECT_EQ(ZPRChecksum::computeCheckDigits(0, zeros(254)), "0");
    EXPECT_EQ(ZPRChecksum::computeCheckDigits(0, zeros(255)), kFails);
    bool warn = false;
    // 127 two-byte characters are 254 bytes; 128 are too many. Map 1 takes every byte as 0.
    EXPECT_EQ(ZPRChecksum::getChecksum(QString(127, QChar(0xE9)) + "1", 0, warn), QString());
    EXPECT_EQ(ZPRChecksum::getChecksum(QString(126, QChar(0xE9)) + "1", 0, warn), "9");
    EXPECT_EQ(ZPRChecksum::getChecksum(QString::fromUtf8("é1"), 1, warn), QString());   // map 2 refuses é
}

TEST(Checksum, FailureAlertUntilTheUserStopsIt)
{
    platform::ScriptedPresenter presenter;
    bool warn = true;
    EXPECT_EQ(ZPRChecksum::getChecksum("7992739871", 1, warn), "3");
    EXPECT_TRUE(presenter.alerts().empty());

    EXPECT_EQ(ZPRChecksum::getChecksum("12345678", 4, warn), QString());
    ASSERT_EQ(presenter.alerts().size(), 1u);
    const auto alert = presenter.alerts().front();
    EXPECT_EQ(alert.title, "Checksum error!");
    EXPECT_EQ(alert.text, "This form has a checksum, which has failed to calculate correctly. This is usually due to "
                          "faulty or incomplete data entered on the form. Check your values before submitting this form!");
    EXPECT_EQ(alert.buttons, QStringList({"OK", "Stop Showing This Alert"}));
    EXPECT_TRUE(warn);   // OK warns again next time

    presenter.answerAlertWith("Stop Showing This Alert");
    EXPECT_EQ(ZPRChecksum::getChecksum("12345678", 4, warn), QString());
    EXPECT_EQ(presenter.alerts().size(), 2u);
    EXPECT_FALSE(warn);

    EXPECT_EQ(ZPRChecksum::getChecksum("x", 54, warn), QString());
    EXPECT_EQ(presenter.alerts().size(), 2u);   // silent from now on
}
