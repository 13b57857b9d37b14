#include "employees/ZPRWQDItemRecords.h"

#include "app/base/ZPRUtilities.h"
#include "company/ReferenceValues.h"
#include "import/ZPRWQDSupport.h"

namespace {

QString textOf(QByteArrayView column) { return QString::fromUtf8(column); }

// The columns that the records of a file repeat, read once while they repeat.
struct RecentColumns {
    wqd::RecentColumnValues<QString> states, uniqueIDs, accountNumbers;
    wqd::RecentColumnValues<std::optional<QDateTime>, 4> checkDates, periodStarts, periodEnds;
};

RecentColumns& recent()
{
    thread_local RecentColumns columns;
    return columns;
}

} // namespace

void ZPRWQDItemRecord::readItem(const wqd::LineColumns& columns, const ZPRWQDSupport* reader)
{
    RecentColumns& kept = recent();
    state = kept.states.value(columns[1], textOf);
    checkDate = kept.checkDates.value(columns[2], wqd::date);
    checkDay = ZPRCalendarDay::of(checkDate);
    internalIndex = kept.uniqueIDs.value(columns[3], textOf);
    read = reader ? reader->currentRead() : 0;
    pimID = reader ? reader->returnPIMIDForInternalIndex(internalIndex, read) : QString("");
    pimIDAsInt = leadingWholeNumber(pimID);
}

void ZPRWQDItemRecord::readAmounts(const wqd::LineColumns& columns)
{
    // Columns 4 to 10, then 13 and 14, are the amounts of codes 1 to 9.
    for (qint32 code = 1; code <= 7; ++code)
        m_amounts.set(code - 1, wqd::amount(columns[code + 3]));
    m_amounts.set(7, wqd::amount(columns[13]));
    m_amounts.set(8, wqd::amount(columns[14]));
    RecentColumns& kept = recent();
    payPeriodStart = kept.periodStarts.value(columns[11], wqd::date);
    payPeriodEnd = kept.periodEnds.value(columns[12], wqd::date);
    accountNumber = kept.accountNumbers.value(columns[15], textOf);
}
