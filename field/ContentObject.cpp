/*
 * Reads one stored value as the text, double, whole number, date or decimal its caller asks for.
 * description() and doubleValue() visit the variant with one lambda per alternative, so a new
 * alternative that no lambda accepts fails to compile. The other readers test for the alternative
 * they want and fall back for the rest.
 */
#include "field/ContentObject.h"

#include "field/FieldText.h"

namespace {
// Inherits the call operator of each lambda, so overload resolution picks the one for the
// alternative held.
template <class... Ts>
struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;
} // namespace

QString ContentObject::description() const
{
    return std::visit(Overloaded{
                          [](std::monostate) { return QString(); },
                          [](const QString& text) { return text; },
                          [](const QDateTime& date) { return date.toString(QStringLiteral("MM/dd/yyyy")); },
                          [](qint64 number) { return QString::number(number); },
                          [](const platform::Decimal& amount) { return amount.toString(); },
                      },
                      m_value);
}

double ContentObject::doubleValue() const
{
    return std::visit(Overloaded{
                          [](std::monostate) { return 0.0; },
                          [](const QString& text) { return FieldText::leadingDouble(text); },
                          [](const QDateTime&) { return 0.0; },
                          [](qint64 number) { return double(number); },
                          [](const platform::Decimal& amount) { return amount.toDouble(); },
                      },
                      m_value);
}

qint64 ContentObject::integerValue() const
{
    // Texts and whole numbers are answered before the double is tried: a double is exact only to
    // 2^53, so 9007199254740993 would come back as 9007199254740992.
    if (const auto* text = std::get_if<QString>(&m_value))
        return FieldText::leadingInt(*text);
    if (const auto* number = std::get_if<qint64>(&m_value))
        return *number;
    // Only a decimal, a date or no value gets here; the last two arrive as 0.0.
    return FieldText::truncatedWhole(doubleValue());
}

std::optional<QDateTime> ContentObject::dateValue() const
{
    if (const auto* date = std::get_if<QDateTime>(&m_value))
        return *date;
    return std::nullopt;
}

std::optional<platform::Decimal> ContentObject::decimalValue() const
{
    if (const auto* amount = std::get_if<platform::Decimal>(&m_value))
        return *amount;
    return std::nullopt;
}
