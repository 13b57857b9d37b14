#include "employees/ZPRWQDItemRecords.h"

#include "app/base/ZPRUtilities.h"
#include "company/ReferenceValues.h"
#include "import/ZPRWQDSupport.h"

void ZPRWQDItemRecord::readItem(const QStringList& columns, const ZPRWQDSupport* reader)
{
    state = columns.value(1);
    checkDate = ZPRUtilities::stringToDate(columns.value(2));
    checkDay = ZPRCalendarDay::of(checkDate);
    internalIndex = columns.value(3);
    read = reader ? reader->currentRead() : 0;
    pimID = reader ? reader->returnPIMIDForInternalIndex(internalIndex, read) : QString("");
    pimIDAsInt = leadingWholeNumber(pimID);
}

void ZPRWQDItemRecord::readAmounts(const QStringList& columns)
{
    // Columns 4 to 10, then 13 and 14, are the amounts of codes 1 to 9.
    for (qint32 code = 1; code <= 7; ++code)
        m_amounts[code - 1] = wqd::amount(columns.value(code + 3));
    m_amounts[7] = wqd::amount(columns.value(13));
    m_amounts[8] = wqd::amount(columns.value(14));
    payPeriodStart = ZPRUtilities::stringToDate(columns.value(11));
    payPeriodEnd = ZPRUtilities::stringToDate(columns.value(12));
    accountNumber = columns.value(15);
}
