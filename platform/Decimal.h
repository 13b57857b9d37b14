#pragma once
// Exact decimal value for all money arithmetic, on IEEE 754 decimal128: 34 significant digits,
// results past that round halves away from zero; values out of its range become not-a-number.
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>

namespace platform {

class Decimal {
public:
    Decimal();                                   // zero
    static Decimal fromInt(std::int64_t value);
    // The shortest decimal text that reads back as this double ("0.1" for 0.1), then exact.
    static Decimal fromDouble(double value);
    // A single-precision value enters as its shortest float text (0.1f gives 0.1).
    static Decimal fromFloat(float value);
    // Plain decimal text: optional blanks, sign, digits, one ".", optional exponent ("1.5E3").
    // Grouping commas are not accepted here; callers strip them. Nothing on failure.
    static std::optional<Decimal> parse(QStringView text);
    // parse(), or the not-a-number value when the text is no number.
    static Decimal fromString(QStringView text);
    static Decimal notANumber();
    static Decimal zero() { return Decimal(); }
    static Decimal one() { return fromInt(1); }

    bool isNaN() const;
    bool isZero() const;
    bool isNegative() const;

    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    // Division by zero gives not-a-number.
    Decimal operator/(const Decimal& o) const;
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }
    Decimal& operator/=(const Decimal& o) { return *this = *this / o; }

    // Numeric comparison (1.50 == 1.5). Not-a-number equals only itself and orders first.
    bool operator==(const Decimal& o) const;
    std::strong_ordering operator<=>(const Decimal& o) const;

    // Plain rounding to `places` digits after the point: halves go away from zero.
    Decimal rounded(int places) const;
    // Cut off after `places` digits (towards zero).
    Decimal truncated(int places) const;
    Decimal abs() const;

    // Plain digits, no exponent, no trailing zeros after the point ("12.5", "-0.01", "100").
    // Not-a-number is "NaN".
    QString toString() const;
    // Plain digits with exactly `places` digits after the point, rounded plainly ("12.50").
    QString toFixed(int places) const;
    double toDouble() const;
    // Whole part, towards zero; saturates at the 64-bit limits; 0 for not-a-number.
    std::int64_t toInt64() const;
    // The value in units of 10^-places (0 to 18) when that is a whole number that fits in 64
    // bits (12.5 at 2 places is 1250); nothing otherwise, and for not-a-number.
    std::optional<std::int64_t> toScaledInt(int places) const;

    // Raw decimal128 bits, for storage. Equal values may differ here (1.50 and 1.5): hash with qHash.
    struct Bits { std::uint64_t w[2]; };
    Bits bits() const { return m_bits; }
    // Back from stored bits; anything not finite comes back as not-a-number.
    static Decimal fromBits(Bits bits);

private:
    Bits m_bits;
};

// Equal values hash equally (1.50 and 1.5, 0 and -0).
size_t qHash(const Decimal& value, size_t seed = 0);

// A running sum rounded plainly to `places` digits after every addition: the very value, bits
// included, that `sum = (sum + amount).rounded(places)` from zero gives over the same amounts.
// Amounts with no digits past that place (all money read from text) add as whole numbers of the
// place's units, with nothing to round; at the first other amount, or a sum past 64 bits, the
// sum goes on in decimal arithmetic.
class RoundedSum {
public:
    explicit RoundedSum(int places = 2)
        : m_places(places), m_inDecimal(places < 0 || places > kMostWholePlaces)
        , m_placeExponent(std::uint64_t(6176 - places) << 49)
    {
    }

    void add(const Decimal& amount)
    {
        if (m_inDecimal || !addWhole(amount))
            addDecimal(amount);
    }
    Decimal value() const;

private:
    static constexpr int kMostWholePlaces = 4;

    bool addWhole(const Decimal& amount)
    {
        const Decimal::Bits bits = amount.bits();
        const std::uint64_t high = bits.w[1];
        constexpr std::uint64_t kSign = std::uint64_t(1) << 63;
        std::int64_t sum;
        // Most amounts are already in units of the place (as read, "12.50").
        if ((high & ~kSign) == m_placeExponent && bits.w[0] <= std::uint64_t(INT64_MAX)) {
            if ((high & kSign) ? __builtin_sub_overflow(m_units, std::int64_t(bits.w[0]), &sum)
                               : __builtin_add_overflow(m_units, std::int64_t(bits.w[0]), &sum))
                return false;
            m_units = sum;
            m_exponent = -m_places;
            return true;
        }
        // The encoding with the coefficient in the low word (never not-a-number or an infinity).
        if (((high >> 61) & 3) == 3 || (high & ((std::uint64_t(1) << 49) - 1)) != 0)
            return false;
        const int exponent = int((high >> 49) & 0x3FFF) - 6176;
        if (exponent > 0 || exponent < -m_places || bits.w[0] > std::uint64_t(INT64_MAX))
            return false;
        static constexpr std::int64_t kScale[kMostWholePlaces + 1] = {1, 10, 100, 1000, 10000};
        std::int64_t units;
        if (__builtin_mul_overflow(std::int64_t(bits.w[0]), kScale[exponent + m_places], &units)
            || ((high >> 63) ? __builtin_sub_overflow(m_units, units, &sum) : __builtin_add_overflow(m_units, units, &sum)))
            return false;
        m_units = sum;
        m_exponent = exponent < m_exponent ? exponent : m_exponent;
        return true;
    }
    void addDecimal(const Decimal& amount);

    std::int64_t m_units = 0;   // the sum in units of 10^-places, while in whole numbers
    int m_exponent = 0;         // the smallest exponent added (the start, 0, included): the sum's
    int m_places;
    bool m_inDecimal;
    std::uint64_t m_placeExponent;   // the high word of an amount in units of the place, without sign
    Decimal m_sum;              // the sum once in decimal arithmetic
};

} // namespace platform
