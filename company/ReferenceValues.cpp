/*
 * Reads leading whole numbers through LeadingNumber::whole, bounded by the qint64 range.
 */
#include "company/ReferenceValues.h"

#include "base/LeadingNumber.h"

#include <limits>

qint64 leadingWholeNumber(QStringView text)
{
    return LeadingNumber::whole(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}
