/*
 * Writes bracketed column formats such as "[2][0 - 10]" or "[>= 7]" and reads them back in two
 * ways. GetFormatString writes them from the inputs; SetFormattingOptions reads them into the
 * inputs and turns a lower bound into a plain minimum; BreakFormatting keeps the bound as a marker
 * beside its number. Both readers strip the outer brackets and split at "-", so a change to the
 * spelling on the writing side must be matched in both. No state is kept between calls.
 */
#include "designer/WQDFormat.h"

#include "base/LeadingNumber.h"
#include "platform/Presenter.h"

#include <QStringList>
#include <array>

namespace WQDFormat {
namespace {

// Limits are compared and raised in 32-bit integers.
qint32 intValue(const QString& text) { return LeadingNumber::whole32(text); }

// The position is the meaning: charFormat is the index plus one, so reordering these entries
// changes what a stored charFormat selects.
const std::array<QLatin1String, 4> patterns = {QLatin1String("FEIN"), QLatin1String("PHONE"),
                                               QLatin1String("SSN"), QLatin1String("ZIP")};

// 1 to 4 for a fixed pattern (any case), else 0.
qint16 patternIndex(const QString& text)
{
    for (std::size_t i = 0; i < patterns.size(); ++i)
        if (text.compare(patterns[i], Qt::CaseInsensitive) == 0)
            return qint16(i + 1);
    return 0;
}

// "[" and "]" taken off both ends.
QString trimBrackets(const QString& text)
{
    // Only the ends are trimmed: "[1 - 5]" gives "1 - 5", but "[2][1 - 5]" keeps its inner "][".
    // Formats with two groups are therefore split at "]" first.
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto bracket = [](QChar c) { return c == u'[' || c == u']'; };
    while (begin < end && bracket(text.at(begin)))
        ++begin;
    while (end > begin && bracket(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString removing(QString text, const QString& characters)
{
    // The characters form a set; each one is removed wherever it stands.
    for (const QChar c : characters)
        text.remove(c);
    return text;
}

// A group's value without blanks, ">" and "="; a lower bound ("[> 0]", "[>= 7]") gives its minimum.
QString groupValue(const QString& group)
{
    const QString cleaned = removing(group, QStringLiteral(" >="));
    if (!group.contains(u'>'))
        return cleaned;
    const qint32 number = intValue(cleaned);
    // Among whole numbers "above n" equals "at least n + 1": "> 0" gives "1", while ">= 7" gives
    // "7".
    return QString::number(group.contains(u'=') ? number : number + 1);
}

QString bothLimits(const QString& min, const QString& max)
{
    // Equal limits collapse to one number: 5 and 5 give "[5]", 1 and 5 give "[1 - 5]".
    if (intValue(min) == intValue(max))
        return QStringLiteral("[%1]").arg(min);
    return QStringLiteral("[%1 - %2]").arg(min, max);
}

QString lowerBound(const QString& min)
{
    // A minimum of 1 is written as "[> 0]", which groupValue reads back as 1; a minimum of 7 gives
    // "[>= 7]".
    return intValue(min) == 1 ? QStringLiteral("[> 0]") : QStringLiteral("[>= %1]").arg(min);
}

// The bound marker of a one-part group: "x1" for ">", "x2" for "<", else nothing.
QString boundMarker(const QString& group)
{
    if (group.contains(u'>'))
        return QStringLiteral("x1");
    if (group.contains(u'<'))
        return QStringLiteral("x2");
    return {};
}

} // namespace

QString GetFormatString(const FormatInputs& in, bool* error, bool noAlerts, QWidget* window)
{
    if (error)
        *error = false;
    switch (in.type) {
    case WQDTypes::DECIMAL: {
        // The precision is a group of its own in front of the limits: precision 2 with 0 and 10
        // gives "[2][0 - 10]", and precision 2 with minimum 1 alone gives "[2][> 0]". A maximum
        // without a minimum is ignored.
        const QString precision = in.decPrecision.isEmpty() ? QString() : QStringLiteral("[%1]").arg(in.decPrecision);
        if (in.decMin.isEmpty())
            return precision;
        if (!in.decMax.isEmpty())
            return QStringLiteral("%1[%2 - %3]").arg(precision, in.decMin, in.decMax);
        return precision + lowerBound(in.decMin);
    }
    case WQDTypes::INT:
        // The minimum decides: without it the format is empty, even when a maximum was entered.
        if (in.intMin.isEmpty())
            return {};
        if (!in.intMax.isEmpty())
            return bothLimits(in.intMin, in.intMax);
        return lowerBound(in.intMin);
    case WQDTypes::CHAR:
        // The range check also guards the array index, which is charFormat - 1.
        if (in.charFormat >= 1 && in.charFormat <= 4)
            return QStringLiteral("[%1]").arg(patterns[std::size_t(in.charFormat - 1)]);
        if (in.charFormat != 0)
            return {};
        if (!in.charMin.isEmpty() && !in.charMax.isEmpty())
            return bothLimits(in.charMin, in.charMax);
        if (!noAlerts) {
            platform::Presenter::shared().alert(
                QStringLiteral("Entry error!"),
                QStringLiteral("You must provide both minimum and maximum values. If they are the same (as in "
                               "the case of 'State', enter the same value in both fields."),
                {QStringLiteral("OK")}, window);
            if (error)
                *error = true;
        }
        return {};
    default:
        return {};
    }
}

void SetCharFormattingOptions(FormatInputs& in, qint16 charFormat)
{
    in.charFormat = charFormat;
    in.charLimitsShown = charFormat == 0;
}

void SetFormattingOptions(FormatInputs& in, qint16 type, const QString& format)
{
    in.charViewShown = type == WQDTypes::CHAR;
    in.intViewShown = type == WQDTypes::INT;
    in.decViewShown = type == WQDTypes::DECIMAL;
    // Everything is reset before the format is read, so no value of the previously shown column
    // survives, not even when the new format is empty.
    SetCharFormattingOptions(in, 0);
    for (QString* field : {&in.charMin, &in.charMax, &in.intMin, &in.intMax, &in.decPrecision, &in.decMin, &in.decMax})
        field->clear();
    if (format.isEmpty())
        return;

    switch (type) {
    case WQDTypes::DECIMAL:
        // Two closing brackets mean a precision followed by limits; fewer mean a single group,
        // which can be either.
        if (format.count(u']') < 2) {
            const QStringList parts = trimBrackets(format).split(u'-');
            if (parts.size() == 1) {
                // A lone number is the precision and a lone bound the minimum: "[2]" sets
                // decPrecision to "2", "[> 0]" sets decMin to "1".
                if (format.contains(u'>'))
                    in.decMin = groupValue(parts.at(0));
                else
                    in.decPrecision = parts.at(0);
            } else if (format.contains(u'>')) {
                in.decMin = groupValue(parts.at(0));
            } else {
                in.decMin = parts.at(0);
                in.decMax = parts.at(1);
            }
        } else {
            // "[2][> 0]" splits into "[2", "[> 0" and an empty rest, giving precision "2" and
            // minimum "1". Two closing brackets guarantee that pieces 0 and 1 exist.
            const QStringList pieces = format.split(u']');
            in.decPrecision = trimBrackets(pieces.at(0));
            const QString limits = trimBrackets(pieces.at(1));
            const QStringList parts = limits.split(u'-');
            if (parts.size() == 1) {
                if (limits.contains(u'>'))
                    in.decMin = groupValue(limits);
                else
                    in.decMin = in.decMax = groupValue(parts.at(0));
            } else {
                in.decMin = parts.at(0);
                in.decMax = parts.at(1);
            }
        }
        break;
    case WQDTypes::INT: {
        const QString group = trimBrackets(format);
        // The signs are removed only from the copy that is split. The group keeps them, because
        // groupValue needs them to tell ">" from ">=".
        const QStringList parts = removing(group, QStringLiteral(" >=")).split(u'-');
        if (parts.size() == 1) {
            if (format.contains(u'>'))
                in.intMin = groupValue(group);
            else
                in.intMin = in.intMax = parts.at(0);
        } else {
            in.intMin = parts.at(0);
            in.intMax = parts.at(1);
        }
        break;
    }
    case WQDTypes::CHAR: {
        const QString group = trimBrackets(format);
        // Tested before the split; otherwise a name such as "PHONE" would end up in the limit
        // fields.
        if (const qint16 pattern = patternIndex(group)) {
            SetCharFormattingOptions(in, pattern);
            break;
        }
        const QStringList parts = removing(group, QStringLiteral(" ")).split(u'-');
        in.charMin = parts.at(0);
        // A single number stands for both limits: "[2]" gives 2 and 2, which GetFormatString
        // writes as "[2]" again.
        in.charMax = parts.size() >= 2 ? parts.at(1) : parts.at(0);
        break;
    }
    default:
        break;
    }
}

Parts BreakFormatting(const WQDItem& item)
{
    Parts p;
    const QString& format = item.format;
    switch (item.type) {
    case WQDTypes::CHAR: {
        const QString group = trimBrackets(format);
        // A fixed pattern has no limits to pass on, so all three parts stay empty.
        if (patternIndex(group))
            break;
        const QStringList parts = removing(group, QStringLiteral(" ")).split(u'-');
        p.A = parts.at(0);
        // A single CHAR number fills only A: "[2]" gives A "2" and an empty B, whereas INT repeats
        // the number in B.
        if (parts.size() >= 2)
            p.B = parts.at(1);
        break;
    }
    case WQDTypes::INT:
    case WQDTypes::DECIMAL: {
        const bool withPrecision = item.type == WQDTypes::DECIMAL && format.count(u']') >= 2;
        if (withPrecision) {
            const QStringList pieces = format.split(u']');
            p.A = trimBrackets(pieces.at(0));
            const QString limits = trimBrackets(pieces.at(1));
            const QStringList parts = limits.split(u'-');
            if (parts.size() == 1) {
                // The bound's number is passed as written, not raised as in groupValue: "[2][> 0]"
                // gives "2", "x1", "0". Without a sign the number fills both parts: "[2][5]" gives
                // "2", "5", "5".
                const QString cleaned = removing(limits, QStringLiteral(" <>="));
                const QString marker = boundMarker(limits);
                p.B = marker.isEmpty() ? cleaned : marker;
                p.C = cleaned;
            } else {
                p.B = parts.at(0);
                p.C = parts.at(1);
            }
            break;
        }
        // INT fills A and B; DECIMAL without a precision fills B and C the same way.
        QString& first = item.type == WQDTypes::INT ? p.A : p.B;
        QString& second = item.type == WQDTypes::INT ? p.B : p.C;
        // For INT "[1 - 10]" gives A "1" and B "10", and "[>= 7]" gives "x1" and "7". An empty
        // format still splits into one empty part, so at(0) is valid and the parts come out empty.
        const QStringList parts = removing(trimBrackets(format), QStringLiteral(" <>=")).split(u'-');
        if (parts.size() >= 2) {
            first = parts.at(0);
            second = parts.at(1);
        } else if (const QString marker = boundMarker(format); !marker.isEmpty()) {
            first = marker;
            second = parts.at(0);
        } else {
            first = parts.at(0);
            if (item.type == WQDTypes::INT)
                second = parts.at(0);
        }
        break;
    }
    default:
        break;
    }
    return p;
}

} // namespace WQDFormat
