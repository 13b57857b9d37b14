/*
 * Pulls numbers out of field texts and tells amounts apart by their notation. The leading-number
 * readers hand the parsing to shared helpers, while the amount checks look at the characters
 * themselves, so a text is judged or shortened without a trip through a double.
 * zeroPaddedAmountLength rests on isPlainAmount for its final verdict.
 */
#include "field/FieldText.h"

#include "base/LeadingNumber.h"
#include "form/RecordColumns.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace FieldText {

QString leadingNumber(const QString& text)
{
    // A field text skips only ASCII blanks before its number.
    return LeadingNumber::decimalText(text, LeadingNumber::Blanks::Ascii).toString();
}

double leadingDouble(QStringView text)
{
    const QStringView number = LeadingNumber::decimalText(text, LeadingNumber::Blanks::Ascii);
    return number.isEmpty() ? 0.0 : number.toDouble();
}

qint32 leadingInt(const QString& text) { return RecordColumns::toInt(text); }

qint64 truncatedWhole(double value)
{
    // Casting NaN or a value outside the 64-bit range is undefined, so these cases are settled
    // before the cast at the end.
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; everything at or beyond it saturates.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(value));
}

bool isPlainAmount(QStringView text, qsizetype places)
{
    const QChar* c = text.constData();
    const qsizetype n = text.size();
    const auto digit = [&](qsizetype at) { return c[at] >= u'0' && c[at] <= u'9'; };
    const bool negative = n > 0 && c[0] == u'-';
    qsizetype i = negative ? 1 : 0;
    const qsizetype wholeStart = i;
    bool nonZero = false;
    for (; i < n && digit(i); ++i)
        nonZero = nonZero || c[i] != u'0';
    const qsizetype wholeDigits = i - wholeStart;
    // For two places "0.50" passes, while "00.50" and ".50" do not.
    if (wholeDigits == 0 || (wholeDigits > 1 && c[wholeStart] == u'0'))
        return false;
    if (places > 0) {
        if (i >= n || c[i] != u'.')
            return false;
        const qsizetype fractionStart = ++i;
        for (; i < n && digit(i); ++i)
            nonZero = nonZero || c[i] != u'0';
        if (i - fractionStart != places)
            return false;
    }
    // i == n turns down anything left over, such as the "." of "12." when no places are wanted;
    // nonZero turns down "-0.00".
    return i == n && wholeDigits + places <= 15 && (!negative || nonZero);
}

qsizetype zeroPaddedAmountLength(QStringView text, qsizetype places)
{
    if (places <= 0)
        return -1;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0 || text.size() - point - 1 < places)
        return -1;
    const qsizetype length = point + 1 + places;
    // The decimals that would be cut must be zeros, so "12.505" for two places gives -1 rather
    // than 5.
    for (qsizetype i = length; i < text.size(); ++i)
        if (text[i] != u'0')
            return -1;
    return isPlainAmount(text.left(length), places) ? length : -1;
}

std::optional<QString> typedAmount(QStringView text)
{
    static const QRegularExpression amount(QStringLiteral("^(\\d+|\\d{1,3}(,\\d{3})+)(\\.\\d*)?$|^\\.\\d+$"));
    QStringView body = text.trimmed();
    bool negative = false;
    // One sign notation is taken off, not both: "(-5)" leaves "-5", which the pattern refuses.
    if (body.size() >= 2 && body.front() == u'(' && body.back() == u')') {
        body = body.sliced(1, body.size() - 2).trimmed();
        negative = true;
    } else if (body.startsWith(u'-')) {
        body = body.sliced(1);
        negative = true;
    }
    if (!amount.match(body).hasMatch())
        return std::nullopt;
    // The commas go after the match, because their positions are part of what is checked: "1,23"
    // is refused.
    QString plain = body.toString().remove(QLatin1Char(','));
    return negative ? QLatin1Char('-') + plain : plain;
}

bool holdsOnlyAmountCharacters(QStringView text)
{
    // all_of is true for an empty text, so an empty text passes.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || QStringView(u".,-() ").contains(c); });
}

QString withPlaces(double value, qint64 places)
{
    return QString::asprintf("%.*f", places >= 1 && places <= 8 ? int(places) : 0, value);
}

} // namespace FieldText
