#include "platform/Decimal.h"

// The "by value, no global state" variant of the decimal library: every call gets its rounding
// mode and its own flags, so Decimal is safe on any thread.
#define DECIMAL_CALL_BY_REFERENCE 0
#define DECIMAL_GLOBAL_ROUNDING 0
#define DECIMAL_GLOBAL_EXCEPTION_FLAGS 0
#include <bid_conf.h>
#include <bid_functions.h>

#include <QHash>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
namespace {

static_assert(sizeof(Decimal::Bits) == sizeof(BID_UINT128));
static_assert(BID_HIGH_128W == 1, "the constants here spell the high word in w[1]");

// Plain rounding everywhere: halves go away from zero, also when a result passes 34 digits.
constexpr _IDEC_round kPlain = BID_ROUNDING_TIES_AWAY;

// The one not-a-number every non-finite result becomes, infinities included.
constexpr BID_UINT128 kNaN = { { 0, 0x7c00000000000000ULL } };

BID_UINT128 raw(const Decimal& d)
{
    const Decimal::Bits bits = d.bits();
    BID_UINT128 x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

Decimal make(BID_UINT128 x)
{
    Decimal::Bits bits;
    std::memcpy(&bits, &x, sizeof bits);
    return Decimal::fromBits(bits);
}

using BinaryOp = BID_UINT128 (*)(BID_UINT128, BID_UINT128, _IDEC_round, _IDEC_flags*);

// Most money values are a sign, a coefficient that fits in the low word and a small exponent.
// Those add and round here in plain integers, to the very bits the library gives.
constexpr int kExponentBias = 6176;
constexpr std::uint64_t kHighCoefficientMask = (std::uint64_t(1) << 49) - 1;

using Wide = unsigned __int128;

// The plain encoding with the coefficient in the low word (not-a-number and infinities never are).
bool isSmall(std::uint64_t high) { return ((high >> 61) & 3) != 3 && (high & kHighCoefficientMask) == 0; }
int exponentOf(std::uint64_t high) { return int((high >> 49) & 0x3FFF) - kExponentBias; }

Decimal fromSmall(bool negative, int exponent, Wide coefficient)
{
    Decimal::Bits bits;
    bits.w[0] = std::uint64_t(coefficient);
    bits.w[1] = (negative ? std::uint64_t(1) << 63 : 0) | (std::uint64_t(exponent + kExponentBias) << 49)
                | std::uint64_t(coefficient >> 64);
    return Decimal::fromBits(bits);
}

constexpr std::uint64_t kPowersOfTen[] = {
    1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL, 100000000ULL,
    1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL,
    100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL,
    1000000000000000000ULL, 10000000000000000000ULL,
};

// The exact sum at the smaller exponent, as the library makes it. Operands less than 2^64 scaled
// by at most 10^14 stay below 10^34 together, so the sum needs no rounding. A zero sum is
// negative only when both operands are.
std::optional<Decimal> smallSum(const Decimal& a, const Decimal& b, bool subtract)
{
    const Decimal::Bits x = a.bits(), y = b.bits();
    if (!isSmall(x.w[1]) || !isSmall(y.w[1]))
        return std::nullopt;
    const int xExponent = exponentOf(x.w[1]), yExponent = exponentOf(y.w[1]);
    if (std::abs(xExponent - yExponent) > 14)
        return std::nullopt;
    const int exponent = std::min(xExponent, yExponent);
    const bool xNegative = (x.w[1] >> 63) != 0;
    const bool yNegative = ((y.w[1] >> 63) != 0) != subtract;
    const Wide xCoefficient = Wide(x.w[0]) * kPowersOfTen[xExponent - exponent];
    const Wide yCoefficient = Wide(y.w[0]) * kPowersOfTen[yExponent - exponent];
    if (xNegative == yNegative)
        return fromSmall(xNegative, exponent, xCoefficient + yCoefficient);
    if (xCoefficient == yCoefficient)
        return fromSmall(false, exponent, 0);
    return xCoefficient > yCoefficient ? fromSmall(xNegative, exponent, xCoefficient - yCoefficient)
                                       : fromSmall(yNegative, exponent, yCoefficient - xCoefficient);
}

Decimal apply(BinaryOp op, const Decimal& a, const Decimal& b)
{
    _IDEC_flags flags = 0;
    return make(op(raw(a), raw(b), kPlain, &flags));
}

// Round or cut at `places` digits after the point. A value with no digits past that place is
// left alone, which also keeps quantize from failing on large values that lack room for them.
Decimal toPlaces(const Decimal& d, int places, _IDEC_round mode)
{
    const int exponent = -std::clamp(places, -6111, 6176);
    // A small value cut by at most 19 digits: the quotient and its remainder settle it, keeping the
    // sign (also of a zero result), at the asked exponent.
    if (const std::uint64_t high = d.bits().w[1]; isSmall(high)) {
        const int from = exponentOf(high);
        if (from >= exponent)
            return d;
        if (exponent - from <= 19 && (mode == kPlain || mode == BID_ROUNDING_TO_ZERO)) {
            const std::uint64_t unit = kPowersOfTen[exponent - from];
            const std::uint64_t coefficient = d.bits().w[0];
            std::uint64_t quotient = coefficient / unit;
            const std::uint64_t remainder = coefficient % unit;
            if (mode == kPlain && remainder >= unit - remainder)
                ++quotient;
            return fromSmall((high >> 63) != 0, exponent, quotient);
        }
    }
    if (d.isNaN())
        return d;
    _IDEC_flags flags = 0;
    const BID_UINT128 x = raw(d);
    if (bid128_quantexp(x, &flags) >= exponent)
        return d;
    const BID_UINT128 unit = bid128_scalbn(bid128_from_int64(1), exponent, kPlain, &flags);
    return make(bid128_quantize(x, unit, mode, &flags));
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the plain grammar here because the library also takes "Inf", "NaN" and more. Up to 18
// digits (all money) are gathered on the way; longer texts go to the library's own reader.
std::optional<Decimal> parseAscii(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    size_t i = 0;
    const auto sign = [&] {
        const bool minus = i < s.size() && s[i] == '-';
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        return minus;
    };
    // A run of digits into `value`, which stops growing at 10^18: past that it is not used.
    const auto digitsInto = [&](std::uint64_t& value) {
        const size_t start = i;
        for (; i < s.size() && isDigit(s[i]); ++i)
            value = std::min<std::uint64_t>(value * 10 + std::uint64_t(s[i] - '0'), 1'000'000'000'000'000'000ULL);
        return i - start;
    };
    const bool negative = sign();
    std::uint64_t coefficient = 0;
    size_t digits = digitsInto(coefficient);
    size_t fraction = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        fraction = digitsInto(coefficient);
        digits += fraction;
    }
    if (digits == 0)
        return std::nullopt;
    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        const bool below = sign();
        std::uint64_t magnitude = 0;
        if (digitsInto(magnitude) == 0)
            return std::nullopt;
        magnitude = std::min<std::uint64_t>(magnitude, 100000); // far past the range either way
        exponent = below ? -long(magnitude) : long(magnitude);
    }
    if (i != s.size())
        return std::nullopt;

    _IDEC_flags flags = 0;
    BID_UINT128 x;
    if (digits <= 18) {
        x = bid128_scalbn(bid128_from_uint64(coefficient), int(exponent - long(fraction)), kPlain, &flags);
        if (negative)
            x = bid128_negate(x);
    } else {
        std::string text(s);
        x = bid128_from_string(text.data(), kPlain, &flags);
    }
    if (!bid128_isFinite(x))
        return std::nullopt; // past the range of decimal128
    return make(x);
}

template <typename Binary>
Decimal fromShortest(Binary value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return Decimal::notANumber();
    return parseAscii(std::string_view(buffer, end - buffer)).value_or(Decimal::notANumber());
}

// A finite value as sign, significant digits without trailing zeros, and power of ten.
struct Plain {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

Plain plainOf(const Decimal& d)
{
    char text[64]; // the library writes "+101E-2"
    _IDEC_flags flags = 0;
    bid128_to_string(text, raw(d), &flags);
    const std::string_view s(text);
    const size_t e = s.find('E');
    Plain p{ s.front() == '-', std::string(s.substr(1, e - 1)), 0 };
    std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), p.exponent);
    while (p.digits.size() > 1 && p.digits.back() == '0') {
        p.digits.pop_back();
        ++p.exponent;
    }
    if (p.digits == "0")
        p = Plain{ false, "0", 0 };
    return p;
}

QString format(const Plain& p, int minFraction)
{
    std::string whole = p.digits;
    std::string fraction;
    if (p.exponent >= 0) {
        whole.append(size_t(p.exponent), '0');
    } else {
        const size_t places = size_t(-p.exponent);
        if (whole.size() <= places)
            whole.insert(0, places - whole.size() + 1, '0');
        fraction = whole.substr(whole.size() - places);
        whole.resize(whole.size() - places);
    }
    if (fraction.size() < size_t(std::max(minFraction, 0)))
        fraction.append(size_t(minFraction) - fraction.size(), '0');
    std::string out = p.negative ? "-" : "";
    out += whole;
    if (!fraction.empty())
        out += "." + fraction;
    return QString::fromLatin1(out);
}

QString nanText() { return QStringLiteral("NaN"); }

// Whole units of 10^-places written with that many digits after the point ("-0.05" for -5 at 2).
QString fixedText(std::int64_t units, int places)
{
    const bool negative = units < 0;
    const std::uint64_t magnitude = negative ? 0 - std::uint64_t(units) : std::uint64_t(units);
    char digits[24];
    const int count = int(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    char text[48];
    char* out = text;
    if (negative)
        *out++ = '-';
    if (count <= places) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, places - count, '0');
        out = std::copy_n(digits, count, out);
    } else {
        out = std::copy_n(digits, count - places, out);
        if (places > 0) {
            *out++ = '.';
            out = std::copy_n(digits + count - places, places, out);
        }
    }
    return QString::fromLatin1(text, out - text);
}

} // namespace

Decimal::Decimal()
    : m_bits{ { 0, 0x3040000000000000ULL } } // 0E+0: coefficient 0, biased exponent 6176 in the high word
{
}

Decimal Decimal::fromBits(Bits bits)
{
    Decimal d;
    d.m_bits = bits;
    if (!bid128_isFinite(raw(d)))
        std::memcpy(&d.m_bits, &kNaN, sizeof kNaN);
    return d;
}

Decimal Decimal::fromInt(std::int64_t value) { return make(bid128_from_int64(value)); }
Decimal Decimal::fromDouble(double value) { return fromShortest(value); }
Decimal Decimal::fromFloat(float value) { return fromShortest(value); }

std::optional<Decimal> Decimal::parse(QStringView text)
{
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    for (const QChar c : text) {
        if (c.unicode() > 127)
            return std::nullopt;
        ascii.push_back(char(c.unicode()));
    }
    return parseAscii(ascii);
}

Decimal Decimal::fromString(QStringView text)
{
    const auto parsed = parse(text);
    return parsed ? *parsed : notANumber();
}

Decimal Decimal::notANumber() { return make(kNaN); }

bool Decimal::isNaN() const { return bid128_isNaN(raw(*this)); }
bool Decimal::isZero() const { return bid128_isZero(raw(*this)); }
bool Decimal::isNegative() const { return !isNaN() && !isZero() && bid128_isSigned(raw(*this)); }

Decimal Decimal::operator+(const Decimal& o) const
{
    const std::optional<Decimal> sum = smallSum(*this, o, false);
    return sum ? *sum : apply(bid128_add, *this, o);
}
Decimal Decimal::operator-(const Decimal& o) const
{
    const std::optional<Decimal> difference = smallSum(*this, o, true);
    return difference ? *difference : apply(bid128_sub, *this, o);
}
Decimal Decimal::operator*(const Decimal& o) const { return apply(bid128_mul, *this, o); }
// The library's infinity for x/0 becomes not-a-number in make().
Decimal Decimal::operator/(const Decimal& o) const { return apply(bid128_div, *this, o); }
Decimal Decimal::operator-() const { return make(bid128_negate(raw(*this))); }
Decimal Decimal::abs() const { return make(bid128_abs(raw(*this))); }

bool Decimal::operator==(const Decimal& o) const { return (*this <=> o) == 0; }

std::strong_ordering Decimal::operator<=>(const Decimal& o) const
{
    if (isNaN() || o.isNaN())
        return o.isNaN() <=> isNaN();
    _IDEC_flags flags = 0;
    if (bid128_quiet_less(raw(*this), raw(o), &flags))
        return std::strong_ordering::less;
    return bid128_quiet_equal(raw(*this), raw(o), &flags) ? std::strong_ordering::equal
                                                          : std::strong_ordering::greater;
}

Decimal Decimal::rounded(int places) const { return toPlaces(*this, places, kPlain); }
Decimal Decimal::truncated(int places) const { return toPlaces(*this, places, BID_ROUNDING_TO_ZERO); }

QString Decimal::toString() const { return isNaN() ? nanText() : format(plainOf(*this), 0); }
QString Decimal::toFixed(int places) const
{
    if (isNaN())
        return nanText();
    const Decimal round = rounded(places);
    // After the rounding the value has no digits past the place: in 64 bits it is written
    // straight from its units, as the general writer would write it (a zero without sign).
    if (const std::optional<std::int64_t> units = round.toScaledInt(places))
        return fixedText(*units, places);
    return format(plainOf(round), places);
}

double Decimal::toDouble() const
{
    _IDEC_flags flags = 0;
    return bid128_to_binary64(raw(*this), BID_ROUNDING_TO_NEAREST, &flags);
}

std::int64_t Decimal::toInt64() const
{
    if (isNaN())
        return 0;
    _IDEC_flags flags = 0;
    const std::int64_t whole = bid128_to_int64_int(raw(*this), &flags);
    if (flags & BID_INVALID_EXCEPTION)
        return isNegative() ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return whole;
}

std::optional<std::int64_t> Decimal::toScaledInt(int places) const
{
    const std::uint64_t high = m_bits.w[1];
    if (places < 0 || places > 18 || !isSmall(high))
        return std::nullopt;
    const int shift = exponentOf(high) + places;
    const std::uint64_t coefficient = m_bits.w[0];
    std::uint64_t units;
    if (shift >= 0) {
        if (shift > 18 || coefficient > std::uint64_t(std::numeric_limits<std::int64_t>::max()) / kPowersOfTen[shift])
            return std::nullopt;
        units = coefficient * kPowersOfTen[shift];
    } else {
        // Digits past the place are whole only when they are zeros.
        if (-shift > 19 || coefficient % kPowersOfTen[-shift] != 0)
            return std::nullopt;
        units = coefficient / kPowersOfTen[-shift];
        if (units > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
    }
    return (high >> 63) ? -std::int64_t(units) : std::int64_t(units);
}

Decimal RoundedSum::value() const
{
    if (m_inDecimal)
        return m_sum;
    // The decimal sum keeps the smallest exponent added; the units are a whole number of units
    // of that exponent.
    const bool negative = m_units < 0;
    const std::uint64_t magnitude = negative ? 0 - std::uint64_t(m_units) : std::uint64_t(m_units);
    return fromSmall(negative, m_exponent, magnitude / kPowersOfTen[m_exponent + m_places]);
}

void RoundedSum::addDecimal(const Decimal& amount)
{
    if (!m_inDecimal) {
        m_sum = value();
        m_inDecimal = true;
    }
    m_sum = (m_sum + amount).rounded(m_places);
}

size_t qHash(const Decimal& value, size_t seed) { return qHash(value.toString(), seed); }

} // namespace platform
