/*
 * Turns a double into a field's number text and reads such text back. forField picks the
 * fraction-digit limits from the value kind and stores the sign style and rounding option.
 * stringFromNumber then works in Decimal: it rounds to whole units if asked, then to the most
 * places, and adds the sign last. numberFromString reads the same notation, and the same flag
 * decides about parentheses.
 */
#include "field/FieldNumberFormatter.h"

#include "field/FieldKinds.h"
#include "platform/Decimal.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using platform::Decimal;

namespace {

// More places than a double carries mean nothing; a broken record may ask for any number.
constexpr qint64 kMostPlaces = 16;

Decimal unit(int places) { return Decimal::fromString(QStringLiteral("1E-%1").arg(places)); }

Decimal roundedHalfEven(const Decimal& value, int places)
{
    // truncated cuts towards zero, so the step has to carry the value's sign to move away from it.
    // With two places -2.347 gives kept -2.34, rest 0.007 against half 0.005, and so -2.35.
    const Decimal kept = value.truncated(places);
    const Decimal rest = (value - kept).abs();
    const Decimal half = unit(places + 1) * Decimal::fromInt(5);
    const Decimal step = value.isNegative() ? -unit(places) : unit(places);
    if (rest < half)
        return kept;
    if (rest > half)
        return kept + step;
    // An exact tie goes to the even last digit: 2.345 has the digits 234 and stays 2.34, 2.355 has
    // 235 and becomes 2.36.
    const Decimal lastDigits = (kept / unit(places)).abs();
    const bool even = (lastDigits / Decimal::fromInt(2)).truncated(0) * Decimal::fromInt(2) == lastDigits;
    return even ? kept : kept + step;
}

Decimal roundedToWhole(const Decimal& value, qint32 option)
{
    const Decimal whole = value.truncated(0);
    switch (option) {
    case 1:   // half up
        return value.rounded(0);
    case 2:   // up, away from zero
        // A value that is already whole stays, so 3 remains 3 while -2.1 becomes -3.
        return whole == value ? whole : whole + (value.isNegative() ? -Decimal::one() : Decimal::one());
    default:  // down, towards zero
        return whole;
    }
}

int fractionDigits(const Decimal& value)
{
    const QString plain = value.toString();
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(plain.size() - point - 1);
}

} // namespace

std::optional<FieldNumberFormatter> FieldNumberFormatter::forField(qint32 allow, qint64 precision,
                                                                   bool negativeInParentheses,
                                                                   qint32 roundingOption)
{
    FieldNumberFormatter formatter;
    // The clamp comes before the cast, so a huge 64-bit precision cannot wrap when it is narrowed
    // to int.
    const int places = int(std::clamp<qint64>(precision, 0, kMostPlaces));
    switch (allow) {
    case c_Allow_Anything:
    case c_Allow_Date:
    case c_Allow_Y2KDate:
    case c_Allow_BarcodeLibrary:
        return std::nullopt;
    case c_Allow_Dollar:
        formatter.minimumFractionDigits = places;
        formatter.maximumFractionDigits = places;
        break;
    case c_Allow_Percent:
    case c_Allow_MultiPlaceDecimal:
        // A maximum below the minimum takes the minimum down with it.
        formatter.minimumFractionDigits = std::min(1, places);
        formatter.maximumFractionDigits = places;
        break;
    default:   // Number, and the whole-number formatter of every other kind
        break;
    }
    formatter.negativeInParentheses = negativeInParentheses;
    formatter.roundingOption = roundingOption;
    return formatter;
}

QString FieldNumberFormatter::stringFromNumber(double value) const
{
    // NaN and the infinities are written as zero.
    Decimal number = std::isfinite(value) ? Decimal::fromDouble(value) : Decimal::zero();
    if (roundingOption >= 1 && roundingOption <= 3)
        number = roundedToWhole(number, roundingOption);
    number = roundedHalfEven(number, maximumFractionDigits);
    // std::clamp needs a minimum that is not above the maximum, which forField ensures. With
    // limits 1 and 3, 12 is written "12.0" and 12.25 stays "12.25".
    const int places = std::clamp(fractionDigits(number), minimumFractionDigits, maximumFractionDigits);
    const QString digits = number.abs().toFixed(places);
    // The sign is tested after rounding, so -0.001 with two places is "0.00" and not "-0.00".
    if (!number.isNegative() || number.isZero())
        return digits;
    return negativeInParentheses ? QLatin1Char('(') + digits + QLatin1Char(')') : QLatin1Char('-') + digits;
}

std::optional<double> FieldNumberFormatter::numberFromString(const QString& text) const
{
    static const QRegularExpression plain(QStringLiteral("^\\s*-?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    static const QRegularExpression bracketed(QStringLiteral("^\\s*\\((\\d+\\.?\\d*|\\.\\d+)\\)\\s*$"));
    if (plain.match(text).hasMatch())
        return text.trimmed().toDouble();
    // Parentheses are read just when the formatter also writes them; otherwise "(12.00)" gives
    // nothing.
    if (negativeInParentheses) {
        const QRegularExpressionMatch match = bracketed.match(text);
        if (match.hasMatch())
            return -match.captured(1).toDouble();
    }
    return std::nullopt;
}
