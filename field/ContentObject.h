#pragma once
// One value handed to a field by the payroll-data fill: a text, a date, a whole number (check-box
// values) or a decimal amount, or nothing at all. The fill reads it the way its content type asks.
#include "platform/Decimal.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <variant>

class ContentObject {
public:
    ContentObject() = default;   // no value
    static ContentObject text(const QString& value) { return ContentObject(value); }
    static ContentObject date(const QDateTime& value) { return ContentObject(value); }
    static ContentObject number(qint64 value) { return ContentObject(value); }
    static ContentObject decimal(const platform::Decimal& value) { return ContentObject(value); }

    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }
    // The value written out: a text as it stands, numbers in plain digits ("1234.5"), a date as
    // "MM/dd/yyyy"; empty for no value.
    QString description() const;
    // A text's leading number (0 when it has none); 0 for a date or no value.
    double doubleValue() const;
    qint64 integerValue() const;
    std::optional<QDateTime> dateValue() const;
    // The decimal amount, when the value is one.
    std::optional<platform::Decimal> decimalValue() const;

private:
    template <class T>
    explicit ContentObject(T value) : m_value(std::move(value)) {}
    std::variant<std::monostate, QString, QDateTime, qint64, platform::Decimal> m_value;
};
