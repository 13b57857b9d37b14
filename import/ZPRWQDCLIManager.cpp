/*
 * Collects the local item records in reading order and answers from them by linear search. The
 * rate lookup goes by tax type, while the sums go by the item id as the file gives it, so the same
 * number means different things to them.
 */
#include "import/ZPRWQDCLIManager.h"

#include "base/ZPRDateObject.h"
#include "import/ZPRWQDValues.h"

void ZPRWQDCLIManager::processCLI(const QStringList& columns, const ZPRWQDPIMCodeManager* items, qsizetype read)
{
    ZPRWQDCLIValue value;
    value.initWithCLILine(columns, items, read);
    m_cliRecords.append(std::move(value));
}

std::optional<platform::Decimal> ZPRWQDCLIManager::returnCLIRate(qint64 pimID) const
{
    for (const ZPRWQDCLIValue& record : m_cliRecords)
        if (record.pimIDAsInt == pimID)
            return record.returnCLIValue(5);
    // An absent value tells the caller that no record has the tax type, which a rate of zero would
    // not.
    return std::nullopt;
}

platform::Decimal ZPRWQDCLIManager::returnCLIValue(qint64 kind, qint64 pimID) const
{
    platform::Decimal sum;
    for (const ZPRWQDCLIValue& record : m_cliRecords)
        if (record.pimID == pimID)
            sum = wqd::addRounded(sum, record.returnCLIValue(kind));
    return sum;
}

platform::Decimal ZPRWQDCLIManager::returnCLIValue(qint64 kind, const ZPRDateObject& date, qint64 pimID) const
{
    platform::Decimal sum;
    for (const ZPRWQDCLIValue& record : m_cliRecords)
        if (record.pimID == pimID && record.inPeriod(date))
            sum = wqd::addRounded(sum, record.returnCLIValue(kind));
    return sum;
}
