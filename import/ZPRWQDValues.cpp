#include "import/ZPRWQDValues.h"

#include <optional>

namespace wqd {

platform::Decimal amount(const QString& column)
{
    QString text = column;
    text.remove(QLatin1Char(','));
    const std::optional<platform::Decimal> value = platform::Decimal::parse(text);
    return value && !value->isNaN() ? *value : platform::Decimal::zero();
}

QString fieldText(const platform::Decimal& amount)
{
    return QString::asprintf("%f", amount.toDouble());
}

} // namespace wqd
