/*
 * Checks the decimal type against tables of typed values, against plainer ways of computing the
 * same result and, for exact storage, against the decimal library called directly. Most tests
 * build values from text with dec and compare what str prints, so the parser and the writer lie
 * beneath nearly every other check. Printing and == both ignore trailing zeros, so tests that care
 * about the stored exponent or the sign of zero compare the two stored words instead. Random
 * operands come from generators with fixed seeds, so a failure can be repeated.
 */
#include "platform/Decimal.h"

// These three must stand before bid_conf.h, since they shape the library's prototypes: operands by
// value, the rounding mode as an argument and the status flags through a pointer. The bid128 calls
// in the last test are written for that form.
#define DECIMAL_CALL_BY_REFERENCE 0
#define DECIMAL_GLOBAL_ROUNDING 0
#define DECIMAL_GLOBAL_EXCEPTION_FLAGS 0
#include <bid_conf.h>
#include <bid_functions.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace platform {
// Readable failures: gtest shows the value, not its bytes.
void PrintTo(const Decimal& d, std::ostream* os) { *os << d.toString().toStdString(); }
} // namespace platform

using platform::Decimal;

namespace {

// Text that does not parse gives not-a-number instead of stopping the test, so a mistyped literal
// shows up as NaN in the failure message.
Decimal dec(const char* text) { return Decimal::fromString(QString::fromLatin1(text)); }
// The text drops trailing zeros, so 1.50 and 1.5 look alike here. Use bits() where the stored
// exponent matters.
std::string str(const Decimal& d) { return d.toString().toStdString(); }

TEST(Decimal, ParsesPlainTextAndFormatsWithoutExponent)
{
    // White space around the number is ignored and zero never prints a sign. A huge exponent is
    // harmless on a zero, and a huge negative one shrinks the value to 0. The 35-digit case keeps
    // 34 digits: ...01234|5 rounds up to ...01235, and the dropped place comes back as a 0.
    const struct { const char* text; const char* shown; } cases[] = {
        { "0", "0" },
        { "  12.50 ", "12.5" },
        { "\t-3\r\n", "-3" },
        { "+101E-2", "1.01" },
        { "1E+3", "1000" },
        { "1.5e3", "1500" },
        { "2.5E-3", "0.0025" },
        { "-0", "0" },
        { "-0.000", "0" },
        { "-0.010", "-0.01" },
        { ".5", "0.5" },
        { "5.", "5" },
        { "007.50", "7.5" },
        { "1234567890123456789012345678901234", "1234567890123456789012345678901234" },
        { "0.1234567890123456789012345678901234", "0.1234567890123456789012345678901234" },
        { "123456789012345678", "123456789012345678" },
        { "-1234567890.123456789", "-1234567890.123456789" },
        { "0E+99999999999999999999", "0" },
        { "1E-99999999999999999999", "0" },
        // Past 34 digits the last one rounds, halves away from zero.
        { "12345678901234567890123456789012345", "12345678901234567890123456789012350" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = Decimal::parse(QString::fromLatin1(c.text));
        // Stops here on a refusal, because the next line dereferences the optional.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(str(*parsed), c.shown);
    }
}

TEST(Decimal, RejectsAnythingButPlainNumbers)
{
    // The names of special values are refused too, so the NaN that toString writes cannot be read
    // back as a successful parse. 1e7000 is well formed but lies past the largest decimal128
    // exponent, and it is refused rather than becoming an infinity.
    const char* const bad[] = { "", "   ", "1,000", "$5", "5$", "1.2.3", "abc", "NaN", "Inf", "-Infinity",
                                "1e", "e5", "+", ".", "-.", "- 5", "5-", "1.5e+", "0x10", "1 2", "1e7000",
                                "1E99999999999999999999" };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(text)).has_value());
        // fromString reports the same refusals as not-a-number, for callers that do not want an
        // optional.
        EXPECT_TRUE(dec(text).isNaN());
    }
    EXPECT_FALSE(Decimal::parse(QStringLiteral("\uFF11")).has_value()); // a digit, but not an ASCII one
    // A no-break space is not trimmed, unlike the ordinary spaces, tabs and line ends accepted
    // above.
    EXPECT_FALSE(Decimal::parse(QStringLiteral("1\u00A0")).has_value());
}

TEST(Decimal, RoundsHalvesAwayFromZeroAndTruncatesTowardsZero)
{
    // 1.005 is an exact half here and goes up to 1.01; as a binary double it would lie slightly
    // below the half and give 1.00. Negative places count to the left of the point: 15 at -1 is
    // 1.5 tens, so it rounds to 20 and truncates to 10. A value that already has fewer places is
    // not padded.
    const struct { const char* value; int places; const char* rounded; const char* truncated; } cases[] = {
        { "1.005", 2, "1.01", "1" },
        { "2.345", 2, "2.35", "2.34" },
        { "2.344", 2, "2.34", "2.34" },
        { "-2.345", 2, "-2.35", "-2.34" },
        { "2.5", 0, "3", "2" },
        { "-2.5", 0, "-3", "-2" },
        { "0.5", 0, "1", "0" },
        { "-0.001", 2, "0", "0" },
        { "1.999", 0, "2", "1" },
        { "1.5", 2, "1.5", "1.5" },
        { "0.12345678905", 10, "0.1234567891", "0.123456789" },
        { "15", -1, "20", "10" },
        { "123456789012345678901234567890.5", 0, "123456789012345678901234567891", "123456789012345678901234567890" },
        // Whole values with no room for more digits must come back as they are, not as not-a-number.
        { "1E30", 10, "1000000000000000000000000000000", "1000000000000000000000000000000" },
        { "9999999999999999999999999999999999", 2, "9999999999999999999999999999999999",
          "9999999999999999999999999999999999" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " at " + std::to_string(c.places));
        EXPECT_EQ(str(dec(c.value).rounded(c.places)), c.rounded);
        EXPECT_EQ(str(dec(c.value).truncated(c.places)), c.truncated);
    }
}

TEST(Decimal, FixedTextRoundsThenPads)
{
    // Rounding comes before the sign is written, so -0.001 at two places becomes 0.00 and not
    // -0.00, while -0.05 at one place keeps its sign as -0.1. Not-a-number gets no padding.
    const struct { const char* value; int places; const char* text; } cases[] = {
        { "12.5", 2, "12.50" },   { "1.005", 2, "1.01" }, { "-0.001", 2, "0.00" }, { "7", 0, "7" },
        { "-2.5", 0, "-3" },      { "1E3", 2, "1000.00" }, { "0.0001", 3, "0.000" }, { "1234.5678", 2, "1234.57" },
        { "-0.05", 1, "-0.1" },   { "x", 2, "NaN" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(dec(c.value).toFixed(c.places).toStdString(), c.text);
    }
}

// The writer from whole units gives what the general writer gives: the plain digits padded to
// the places, for values in 64 bits of units and past them, of both signs and at every place.
TEST(Decimal, FixedTextFromUnitsMatchesTheGeneralWriter)
{
    // Builds the expected text the long way: round, print, count the digits after the point and
    // append the missing zeros. For 12.5 at two places one digit is there, so one zero follows;
    // for 7 the point is added first, then two zeros. The min keeps the unsigned subtraction from
    // wrapping round.
    const auto general = [](const Decimal& d, int places) {
        std::string text = str(d.rounded(places));
        const size_t point = text.find('.');
        const size_t have = point == std::string::npos ? 0 : text.size() - point - 1;
        if (places > 0 && point == std::string::npos)
            text += '.';
        return text + std::string(size_t(std::max(places, 0)) - std::min(have, size_t(std::max(places, 0))), '0');
    };
    // Several of these sit at the edge of 64 bits: 92233720368547758.08 at two places is
    // 9223372036854775808 units, one more than a signed 64-bit number holds, and
    // 9223372036854775807 fits at no places but not at one.
    std::vector<Decimal> values = { dec("0"), dec("-0"), dec("-0.004"), dec("0.005"), dec("9223372036854775807"),
                                    dec("-9223372036854775808"), dec("92233720368547758.08"), dec("1E20"),
                                    dec("-123456789012345678901234.5"), dec("0.000000000000000001") };
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i) {
        // The random shift spreads the sizes. Without it nearly all the numbers would have 18 or
        // more digits, and short amounts would hardly be tried.
        const std::int64_t units = std::int64_t(random() >> (random() % 64)) * ((random() & 1) ? -1 : 1);
        // The exponent puts the point into the units: 1250 with E-2 is 12.50.
        values.push_back(dec((std::to_string(units) + "E-" + std::to_string(random() % 12)).c_str()));
    }
    // The places 18 and 19 lie on either side of the largest power of ten that fits a signed
    // 64-bit number.
    for (const Decimal& d : values)
        for (const int places : { 0, 1, 2, 6, 18, 19 })
            ASSERT_EQ(d.toFixed(places).toStdString(), general(d, places)) << str(d) << " at " << places;
}

TEST(Decimal, ScaledWholeNumbers)
{
    // The result is the value times ten to the places, given only when it is exact: 12.5 at 2 is
    // 1250, but 12.505 at 2 would be 1250.5 and gives nothing instead of rounding. One at 19
    // places overflows 64 bits. Negative places are refused here, although rounded accepts them.
    const struct { const char* value; int places; std::optional<std::int64_t> units; } cases[] = {
        { "12.5", 2, 1250 },  { "-12.50", 1, -125 }, { "12.505", 2, std::nullopt }, { "1.000", 0, 1 },
        { "-0", 2, 0 },       { "1E3", 2, 100000 },   { "9223372036854775807", 0, INT64_MAX },
        { "9223372036854775808", 0, std::nullopt },    { "92233720368547758.08", 2, std::nullopt },
        { "1", 19, std::nullopt }, { "1", -1, std::nullopt }, { "x", 2, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " at " + std::to_string(c.places));
        EXPECT_EQ(dec(c.value).toScaledInt(c.places), c.units);
    }
}

// A rounded running sum gives the very bits of adding and rounding one amount at a time, while
// its amounts add as whole units and after they no longer can: amounts past the places, past
// 64 bits, not-a-number, both zeros, and sums that leave 64 bits on the way.
TEST(Decimal, RoundedSumKeepsTheBitsOfRoundingEachAddition)
{
    // Equality would let 1.50 pass for 1.5 and -0 for 0; the stored words tell them apart.
    const auto sameBits = [](const Decimal& a, const Decimal& b) {
        return a.bits().w[0] == b.bits().w[0] && a.bits().w[1] == b.bits().w[1];
    };
    // The first four are the ordinary amounts that two runs in three draw from by index, so new
    // entries belong after them.
    const std::vector<Decimal> pool = {
        dec("2600.00"), dec("-161.20"), dec("37.7"), dec("5"), dec("0"), dec("-0"), dec("-0.00"), dec("0.005"),
        dec("-1.005"), dec("1.2345"), dec("1E3"), dec("4E-1"), dec("92233720368547758.07"), dec("-92233720368547758.07"),
        dec("92233720368547758.08"), dec("12345678901234567890123.45"), Decimal::notANumber(), dec("0.01"),
    };
    std::mt19937_64 random(11);
    for (const int places : { 0, 2, 4, 6 }) {
        for (int run = 0; run < 400; ++run) {
            platform::RoundedSum sum(places);
            Decimal expected;
            const int length = int(random() % 12);
            for (int i = 0; i < length; ++i) {
                // Most runs stay with cents, as money does; the others take from the whole pool.
                const Decimal& amount = pool[random() % (run % 3 == 0 ? pool.size() : 4)];
                sum.add(amount);
                // Rounding after each addition is not the same as rounding once at the end. At two
                // places, 0.005 added twice goes 0.01, then 0.015, which rounds to 0.02; one
                // rounding at the end would give 0.01.
                expected = (expected + amount).rounded(places);
                // Checked after every addition, so the failure names the first step that differs.
                // Two not-a-numbers count as the same whatever their bits.
                ASSERT_TRUE(sameBits(sum.value(), expected) || (sum.value().isNaN() && expected.isNaN()))
                    << str(sum.value()) << " against " << str(expected) << " at " << places;
            }
        }
    }
}

TEST(Decimal, MoneyArithmeticIsExact)
{
    EXPECT_EQ(dec("0.1") + dec("0.2"), dec("0.3"));
    // Each double enters as the text 0.1, so the sum lacks the error that plain double addition
    // would show.
    EXPECT_EQ(Decimal::fromDouble(0.1) + Decimal::fromDouble(0.2), dec("0.3"));
    EXPECT_EQ(str(dec("19.99") * dec("3")), "59.97");
    EXPECT_EQ(str(dec("10") / dec("4")), "2.5");
    EXPECT_EQ(str(dec("100.10") - dec("0.1")), "100");
    EXPECT_EQ(str(Decimal() + dec("1.25")), "1.25");
    // A third keeps 34 threes, so three of them make 34 nines and not 1. Rounding to cents brings
    // the 1 back.
    EXPECT_EQ(str(Decimal::one() / dec("3") * dec("3")), "0.9999999999999999999999999999999999");
    EXPECT_EQ(str((Decimal::one() / dec("3") * dec("3")).rounded(2)), "1");

    // Every amount from 0.01 to 100.00 as typed text: the sum is the exact total, as in cents.
    Decimal sum;
    std::int64_t cents = 0;
    for (int i = 1; i <= 10000; ++i) {
        // The two-digit padding matters: 105 must become 1.05, not 1.5.
        sum += Decimal::fromString(QString::asprintf("%d.%02d", i / 100, i % 100));
        cents += i;
    }
    // The numbers 1 to 10000 add up to 10000 * 10001 / 2 = 50005000 cents, which is 500050.00 and
    // prints without its zeros.
    EXPECT_EQ(cents, 50005000);
    EXPECT_EQ(str(sum), "500050");
    EXPECT_EQ(sum, Decimal::fromInt(cents) / Decimal::fromInt(100));
}

TEST(Decimal, DivisionByZeroAndNotANumberSpread)
{
    // Decimal arithmetic would give an infinity for a nonzero value over zero. This type keeps no
    // infinities, so the result is the same as for zero over zero.
    EXPECT_TRUE((dec("1") / Decimal::zero()).isNaN());
    EXPECT_TRUE((dec("-1") / dec("0.00")).isNaN());
    EXPECT_TRUE((Decimal::zero() / Decimal::zero()).isNaN());

    const Decimal nan = Decimal::notANumber();
    // Even a product with zero stays not-a-number, so a bad amount cannot vanish inside a
    // calculation.
    for (const Decimal& d : { nan + Decimal::one(), Decimal::one() - nan, nan * Decimal::zero(), nan / Decimal::one(),
                              -nan, nan.abs(), nan.rounded(2), nan.truncated(0) })
        EXPECT_TRUE(d.isNaN());
    EXPECT_EQ(str(nan), "NaN");
    // An integer has no way to show not-a-number, so a caller that must tell it from a real 0 has
    // to ask isNaN first.
    EXPECT_EQ(nan.toInt64(), 0);
    EXPECT_TRUE(std::isnan(nan.toDouble()));
    EXPECT_FALSE(nan.isZero());
    EXPECT_FALSE(nan.isNegative());
    // A value past the range of decimal128 is not-a-number, not an infinity.
    EXPECT_TRUE((dec("1E6000") * dec("1E6000")).isNaN());
}

TEST(Decimal, NotANumberEqualsOnlyItselfAndSortsFirst)
{
    // Unlike a floating point NaN, this one equals itself and has a fixed place below every
    // number. That makes the order total, which sorting and hashed containers depend on.
    const Decimal nan = Decimal::notANumber();
    EXPECT_EQ(nan, -nan);
    EXPECT_NE(nan, Decimal::zero());
    EXPECT_LT(nan, dec("-1E100"));
    EXPECT_GT(dec("-1E100"), nan);
    EXPECT_FALSE(nan < nan);

    std::vector<Decimal> values = { dec("2"), nan, dec("-0.5"), dec("10"), dec("1.50"), nan };
    std::sort(values.begin(), values.end());
    std::vector<std::string> shown;
    for (const Decimal& d : values)
        shown.push_back(str(d));
    EXPECT_EQ(shown, (std::vector<std::string>{ "NaN", "NaN", "-0.5", "1.5", "2", "10" }));
}

TEST(Decimal, ComparesNumericallyAndHashesEqualValuesAlike)
{
    EXPECT_EQ(dec("1.50"), dec("1.5"));
    EXPECT_EQ(dec("1E3"), Decimal::fromInt(1000));
    EXPECT_EQ(dec("-0"), Decimal::zero());
    EXPECT_LT(dec("-1"), dec("0.5"));
    EXPECT_LT(dec("0.09"), dec("0.1"));
    EXPECT_GT(dec("1.01"), dec("1.0099999999"));
    // Equal means equal as numbers; the stored exponents of the two may still differ.
    EXPECT_EQ(dec("1.50") <=> dec("1.5"), std::strong_ordering::equal);

    EXPECT_EQ(qHash(dec("1.50")), qHash(dec("1.5")));
    EXPECT_EQ(qHash(dec("-0")), qHash(dec("0.00")));
    // Three spellings of one hundred have to fall together into one entry, which needs both
    // equality and the hash to ignore the exponent.
    const QSet<Decimal> set = { dec("100"), dec("1E2"), dec("100.000") };
    EXPECT_EQ(set.size(), 1);

    EXPECT_TRUE(dec("-0").isZero());
    EXPECT_FALSE(dec("-0").isNegative());
    EXPECT_TRUE(dec("-0.01").isNegative());
    EXPECT_EQ(str(dec("-0.01").abs()), "0.01");
}

TEST(Decimal, StoredBitsComeBack)
{
    const Decimal value = dec("-1234.5600");
    EXPECT_EQ(str(Decimal::fromBits(value.bits())), "-1234.56");
    // An infinity from outside comes back as not-a-number.
    EXPECT_TRUE(Decimal::fromBits(Decimal::Bits{ { 0, 0x7800000000000000ULL } }).isNaN());
}

TEST(Decimal, BinaryNumbersEnterAsTheirShortestText)
{
    // The double nearest to 0.1 is really a long binary fraction slightly above it. The shortest
    // text that reads back as the same double is taken instead of those exact digits.
    const struct { double value; const char* shown; } doubles[] = {
        { 0.1, "0.1" }, { -2.5, "-2.5" }, { 1e22, "10000000000000000000000" }, { 1e-7, "0.0000001" },
        { 1234.5678, "1234.5678" }, { 0.0, "0" }, { -0.0, "0" },
    };
    for (const auto& c : doubles)
        EXPECT_EQ(str(Decimal::fromDouble(c.value)), c.shown);
    // A float needs its own shortest text: widened to double first, 0.1f would come in as about
    // 0.100000001490116.
    EXPECT_EQ(str(Decimal::fromFloat(0.1f)), "0.1");
    EXPECT_EQ(str(Decimal::fromFloat(123.456f)), "123.456");
    EXPECT_EQ(str(Decimal::fromFloat(16777216.0f)), "16777216");
    EXPECT_TRUE(Decimal::fromDouble(std::numeric_limits<double>::infinity()).isNaN());
    EXPECT_TRUE(Decimal::fromDouble(std::nan("")).isNaN());
    EXPECT_TRUE(Decimal::fromFloat(-std::numeric_limits<float>::infinity()).isNaN());
    EXPECT_EQ(dec("0.1").toDouble(), 0.1);
}

TEST(Decimal, WholePartTruncatesAndSaturates)
{
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // One past the largest value stops at the largest instead of wrapping to a negative number.
    // The smallest value is itself in range.
    const struct { const char* value; std::int64_t whole; } cases[] = {
        { "12.9", 12 }, { "-12.9", -12 }, { "0.99", 0 }, { "9223372036854775807", max },
        { "9223372036854775808", max }, { "-9223372036854775808", min }, { "1E30", max }, { "-1E30", min },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(dec(c.value).toInt64(), c.whole);
    }
    // The smallest value has no positive counterpart in 64 bits, so a conversion that handled the
    // sign by plain negation would overflow here.
    EXPECT_EQ(Decimal::fromInt(min).toInt64(), min);
}

// Sums, differences and roundings give the very bits the decimal library gives, over operands of
// every sign, zeros of both signs, coefficients up to 2^64 and past it, and exponents near and far.
TEST(Decimal, ArithmeticKeepsTheLibrarysBits)
{
    const auto toBid = [](const Decimal& d) {
        BID_UINT128 x;
        const Decimal::Bits bits = d.bits();
        std::memcpy(&x, &bits, sizeof x);
        return x;
    };
    // Going through fromBits turns a library infinity into not-a-number, as the type's own
    // operators do, so results past the range can still be compared.
    const auto fromBid = [](BID_UINT128 x) {
        Decimal::Bits bits;
        std::memcpy(&bits, &x, sizeof bits);
        return Decimal::fromBits(bits);
    };
    const auto sameBits = [](const Decimal& a, const Decimal& b) {
        return a.bits().w[0] == b.bits().w[0] && a.bits().w[1] == b.bits().w[1];
    };
    // Packs a decimal128 by hand: the sign in the top bit, the exponent plus 6176 from bit 49 up,
    // and the coefficient below it. Exponent -2 is stored as 6174, and low 7 with high 1 means the
    // coefficient 2^64 + 7. This fixes exponents and signed zeros directly, without relying on the
    // parser.
    const auto operand = [](bool negative, int exponent, std::uint64_t low, std::uint64_t high) {
        return Decimal::fromBits(Decimal::Bits{
            { low, (negative ? 1ULL << 63 : 0) | (std::uint64_t(exponent + 6176) << 49) | high } });
    };
    // Many of these lie next to a half once digits are dropped: losing two digits, 49 gives 0, 50
    // and 51 give 1, 149 gives 1 and 150 gives 2.
    const std::uint64_t coefficients[] = { 0, 1, 5, 15, 25, 49, 50, 51, 99, 100, 149, 150, 260000, 999999999,
                                           1000000000000000000ULL, 9999999999999999999ULL,
                                           std::numeric_limits<std::uint64_t>::max() };
    std::mt19937_64 random(29);
    std::vector<Decimal> values;
    for (const std::uint64_t c : coefficients)
        for (const int exponent : { -22, -21, -20, -8, -6, -4, -3, -2, -1, 0, 1, 3, 12, 14, 15, 20 })
            for (const bool negative : { false, true })
                values.push_back(operand(negative, exponent, c, 0));
    for (int i = 0; i < 300; ++i)
        values.push_back(operand(random() & 1, int(random() % 40) - 25, random() >> (random() % 64), 0));
    values.push_back(operand(false, -2, 7, 1));   // a coefficient past the low word
    values.push_back(operand(true, -30, 0, 5));
    values.push_back(Decimal::notANumber());

    _IDEC_flags flags = 0;
    for (const Decimal& a : values) {
        for (const int places : { 0, 2, 6, 19, 21 }) {
            const int exponent = -places;
            // quantize takes its target exponent from this operand, so for two places it is 1 with
            // exponent -2.
            const BID_UINT128 unit = bid128_scalbn(bid128_from_int64(1), exponent, BID_ROUNDING_TIES_AWAY, &flags);
            // A value with no digits to drop must keep its bits. quantize would turn 1.5 into 1.50
            // and would fail on a large whole number that has no room for more zeros. Not-a-number
            // is tested first because it has no exponent to compare.
            const bool kept = a.isNaN() || bid128_quantexp(toBid(a), &flags) >= exponent;
            const Decimal round = kept ? a : fromBid(bid128_quantize(toBid(a), unit, BID_ROUNDING_TIES_AWAY, &flags));
            const Decimal cut = kept ? a : fromBid(bid128_quantize(toBid(a), unit, BID_ROUNDING_TO_ZERO, &flags));
            ASSERT_TRUE(sameBits(a.rounded(places), round)) << str(a) << " to " << places;
            ASSERT_TRUE(sameBits(a.truncated(places), cut)) << str(a) << " to " << places;
        }
        // Every ordered pair is tried, about 717,000 for 847 values, so lengthening the lists
        // above raises the running time quickly.
        for (const Decimal& b : values) {
            // The rounding mode matters only when the exact result needs more than 34 digits, as
            // when the operands' exponents lie far apart.
            const Decimal sum = fromBid(bid128_add(toBid(a), toBid(b), BID_ROUNDING_TIES_AWAY, &flags));
            const Decimal difference = fromBid(bid128_sub(toBid(a), toBid(b), BID_ROUNDING_TIES_AWAY, &flags));
            ASSERT_TRUE(sameBits(a + b, sum)) << str(a) << " + " << str(b);
            ASSERT_TRUE(sameBits(a - b, difference)) << str(a) << " - " << str(b);
        }
    }
}

} // namespace
