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

} // namespace platform
