#include "import/ZPRWQDValues.h"

#include "base/DateAdditions.h"
#include "base/ZPRUtilities.h"
#include "field/ContentObject.h"
#include "form/ZPRForm.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>

namespace wqd {

namespace {

platform::Decimal amountWithoutCommas(QStringView text)
{
    const std::optional<platform::Decimal> value = platform::Decimal::parse(text);
    return value && !value->isNaN() ? *value : platform::Decimal::zero();
}

} // namespace

platform::Decimal amount(const QString& column)
{
    QString text = column;
    text.remove(QLatin1Char(','));
    return amountWithoutCommas(text);
}

namespace {

// The sign-and-exponent words the decimal reader gives a plain amount of either sign and of 0 to
// 18 decimals, learnt from the reader itself (its zero of that form), all of them the first time.
struct PlainHighWords {
    std::uint64_t of[2][19];
};

Q_NEVER_INLINE PlainHighWords learnPlainHighWords()
{
    PlainHighWords learnt{};
    for (int sign = 0; sign < 2; ++sign) {
        for (int places = 0; places < 19; ++places) {
            QString zero = sign ? QStringLiteral("-0") : QStringLiteral("0");
            if (places > 0)
                zero += QLatin1Char('.') + QString(places, QLatin1Char('0'));
            learnt.of[sign][places] = platform::Decimal::parse(zero)->bits().w[1];
        }
    }
    return learnt;
}

} // namespace

const std::uint64_t* plainHighWords()
{
    static const PlainHighWords words = learnPlainHighWords();
    return &words.of[0][0];
}

platform::Decimal amount(QByteArrayView column)
{
    if (column.isEmpty())
        return platform::Decimal::zero();
    if (platform::Decimal::Bits bits; plainAmountBits(column, bits))
        return platform::Decimal::fromBits(bits);
    // An amount is a few ASCII characters: they are widened on the stack, without a string.
    char16_t text[64];
    qsizetype size = 0;
    for (const char c : column) {
        if (static_cast<unsigned char>(c) >= 0x80 || size == qsizetype(std::size(text)))
            return amount(QString::fromUtf8(column));
        if (c != ',')
            text[size++] = char16_t(c);
    }
    return amountWithoutCommas(QStringView(text, size));
}

std::optional<QDateTime> date(QByteArrayView column)
{
    return ZPRUtilities::stringToDate(QString::fromUtf8(column));
}

QString fieldText(const platform::Decimal& amount)
{
    if (amount.isZero())   // -0 as well
        return QStringLiteral("0.000000");
    // A value of at most six decimals below 2^52 millionths (4.5E9) lies within 2^-21 of its
    // double, less than half a millionth: the double's six decimals are the value's own, written
    // here straight from its digits.
    constexpr std::int64_t kMostExactMillionths = std::int64_t(1) << 52;
    if (const std::optional<std::int64_t> millionths = amount.toScaledInt(6);
        millionths && *millionths < kMostExactMillionths && *millionths > -kMostExactMillionths)
        return amount.toFixed(6);
    const double value = amount.toDouble();
    if (value == 0)   // -0 as well
        return QStringLiteral("0.000000");
    // Qt's "%f" rounds an exact half (a 7th decimal of 5 and nothing after: 128 times the value
    // is an odd whole number) away from zero where to_chars rounds it to even: those, and no
    // number, go the slow way. Every other value reads alike both ways.
    const double scaled = value * 128;
    if (!std::isfinite(value) || (scaled == std::floor(scaled) && std::fmod(std::fabs(scaled), 2.0) == 1.0))
        return QString::asprintf("%f", value);
    char text[400];   // the longest double with six decimals fits
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return QString::fromLatin1(text, written.ptr - text);
}

void fillText(const ZPRFormArray& formSet, const QString& name, qint64 lengthCheck, const QString& text)
{
    for (qsizetype i = 0; i < formSet.size(); ++i)
        formSet.at(i)->fillFromWQD(name, lengthCheck, 1, ContentObject::text(text));
}

void forEachField(const ZPRFormArray& formSet, const std::function<void(ZPRFormField&)>& visit)
{
    for (qsizetype i = 0; i < formSet.size(); ++i)
        for (const auto& field : formSet.at(i)->returnFormFields())
            visit(*field);
}

qint64 monthOfQuarter(qint64 month, qint64 quarter)
{
    // A code of more digits than a month has stays out of every period, without overflowing.
    if (quarter < 2 || quarter > 4 || month > std::numeric_limits<qint64>::max() - 9)
        return month;
    return month + 3 * (quarter - 1);
}

ZPRDateObject dayOfPeriod(const ZPRDateObject& period, qint64 month, qint64 day, bool asRange)
{
    ZPRDateObject copy = period.copy();
    copy.setQuarter(0);
    copy.setDay(day);
    if (asRange) {
        const QDateTime date = SameDayAdditions::dateWithValues(day, month, copy.year());
        copy.setDateRangeStart(date);
        copy.setDateRangeEnd(date);
    }
    copy.setMonth(month);
    return copy;
}

} // namespace wqd
