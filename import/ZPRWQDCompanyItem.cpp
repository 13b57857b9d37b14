/*
 * Turns the columns of one record into typed values, then answers amounts by kind and date tests
 * from them. Columns past the end of a short record read as empty texts.
 */
#include "import/ZPRWQDCompanyItem.h"

#include "base/DateAdditions.h"
#include "base/ZPRDateObject.h"
#include "company/ReferenceValues.h"
#include "import/ZPRWQDPIMCodeManager.h"
#include "import/ZPRWQDValues.h"

void ZPRWQDCompanyItem::readColumns(const QStringList& columns, const ZPRWQDPIMCodeManager* items, qsizetype read)
{
    state = columns.value(1);
    checkDate = SameDayAdditions::flexDateFromString(columns.value(2));
    payPeriodStart = SameDayAdditions::flexDateFromString(columns.value(13));
    payPeriodEnd = SameDayAdditions::flexDateFromString(columns.value(14));
    pimIDAsString = columns.value(3);
    // Taken before the text may be replaced by the tax type below, so pimID stays the file's own
    // item id.
    pimID = leadingWholeNumber(pimIDAsString);
    if (items) {
        const QString taxType = items->returnPIMIDForInternalIndex(pimIDAsString, read);
        if (!taxType.isEmpty()) {
            pimIDAsString = taxType;
            pimIDAsInt = leadingWholeNumber(taxType);
        }
    }
    // Kind k stands in column 4 + k and goes to slot k - 1: the rate, kind 5, comes from column 9
    // and lies in slot 4.
    for (int kind = 1; kind <= 8; ++kind)
        m_amounts[size_t(kind - 1)] = wqd::amount(columns.value(4 + kind));
}

platform::Decimal ZPRWQDCompanyItem::returnValue(qint64 kind) const
{
    return kind >= 1 && kind <= 8 ? m_amounts[size_t(kind - 1)] : platform::Decimal::zero();
}

bool ZPRWQDCompanyItem::inPeriod(const ZPRDateObject& period) const
{
    return checkDate && period.dateAppearsInObject(*checkDate);
}

bool ZPRWQDCompanyItem::onDay(const ZPRDateObject& period) const
{
    return checkDate && period.dateEqualsObject(*checkDate);
}
