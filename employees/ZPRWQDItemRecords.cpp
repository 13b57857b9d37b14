#include "employees/ZPRWQDItemRecords.h"

#include "app/base/ZPRUtilities.h"
#include "company/ReferenceValues.h"
#include "company/ZPRTaxTableSupport.h"
#include "employees/EntryTable.h"
#include "import/ZPRWQDSupport.h"

namespace {

QString textOf(QByteArrayView column) { return QString::fromUtf8(column); }

// The values beside the columns that an entry is made of.
struct EntryValues {
    qsizetype read = 0;
    QString pimID;
    qint32 subCategory = 0;
    bool stateRecord = false;
    bool operator==(const EntryValues&) const = default;
};

// Entries are told apart by their columns first: the values need only a cheap part of the hash.
size_t qHash(const EntryValues& values, size_t seed = 0)
{
    const size_t last = values.pimID.isEmpty() ? 0 : values.pimID.back().unicode();
    return seed ^ ((size_t(values.read) * 131 + size_t(values.subCategory)) * 131 + size_t(values.stateRecord)) * 131
        ^ (size_t(values.pimID.size()) << 20) ^ (last << 8);
}

// The unique ids of the items, read once while the records repeat them.
wqd::RecentColumnValues<QString>& recentUniqueIDs()
{
    thread_local wqd::RecentColumnValues<QString> ids;
    return ids;
}

// Columns 1 (state), 2 (check date), 3 (unique id), 11 and 12 (pay period) and 15 (account).
using ItemEntries = ZPRWQDEntryTable<ZPRWQDItemEntry, 6, EntryValues>;

ItemEntries& itemEntries()
{
    thread_local ItemEntries entries;
    return entries;
}

const QExplicitlySharedDataPointer<const ZPRWQDItemEntry>& emptyEntry()
{
    static const QExplicitlySharedDataPointer<const ZPRWQDItemEntry> entry(new ZPRWQDItemEntry);
    return entry;
}

} // namespace

ZPRWQDItemRecord::ZPRWQDItemRecord() : m_entry(emptyEntry()) {}

QString ZPRWQDItemRecord::uniqueID(const wqd::LineColumns& columns)
{
    return recentUniqueIDs().value(columns[3], textOf);
}

void ZPRWQDItemRecord::readEntry(const wqd::LineColumns& columns, const QString& internalIndex,
                                 const ZPRWQDSupport* reader, bool stateRecord)
{
    EntryValues values;
    values.stateRecord = stateRecord;
    values.read = reader ? reader->currentRead() : 0;
    values.pimID = reader ? reader->returnPIMIDForInternalIndex(internalIndex, values.read) : QString("");
    if (stateRecord && reader) {
        const ZPRTaxTableSupport* taxTables = reader->taxTableSupport();
        values.subCategory = (taxTables ? *taxTables : ZPRTaxTableSupport::sharedInstance()).returnCategoryForPIM(values.pimID);
    }
    m_entry = itemEntries().find({columns[1], columns[2], columns[3], columns[11], columns[12], columns[15]}, values, [&] {
        auto* entry = new ZPRWQDItemEntry;
        entry->state = textOf(columns[1]);
        entry->checkDate = wqd::date(columns[2]);
        entry->checkDay = ZPRCalendarDay::of(entry->checkDate);
        entry->internalIndex = internalIndex;
        entry->internalIndexAsInt = leadingWholeNumber(internalIndex);
        entry->read = values.read;
        entry->pimID = values.pimID;
        entry->pimIDAsInt = leadingWholeNumber(values.pimID);
        entry->payPeriodStart = wqd::date(columns[11]);
        entry->payPeriodEnd = wqd::date(columns[12]);
        // A state record without a pay period has its check date on both ends.
        if (stateRecord && !entry->payPeriodStart)
            entry->payPeriodStart = entry->checkDate;
        if (stateRecord && !entry->payPeriodEnd)
            entry->payPeriodEnd = entry->checkDate;
        entry->periodStartDay = ZPRCalendarDay::of(entry->payPeriodStart);
        entry->periodEndDay = ZPRCalendarDay::of(entry->payPeriodEnd);
        entry->accountNumber = textOf(columns[15]);
        entry->subCategory = values.subCategory;
        return entry;
    });
}
