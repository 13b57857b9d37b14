#include "employees/ZPRWQDItemRecords.h"

#include "base/ZPRUtilities.h"
#include "company/ReferenceValues.h"
#include "company/ZPRSQLSupport.h"
#include "company/ZPRTaxTableSupport.h"
#include "employees/EntryTable.h"
#include "import/ZPRWQDSupport.h"

#include <array>
#include <optional>

namespace {

QString textOf(QByteArrayView column) { return QString::fromUtf8(column); }

// The values beside the columns that an entry is made of.
struct EntryValues {
    qsizetype read = 0;
    QString pimID;
    qint32 subCategory = 0;
    bool stateRecord = false;
    bool operator==(const EntryValues& other) const
    {
        // The values of one item share their tax type's text: its characters are compared only
        // when they are not the very same.
        const bool samePIMID = (pimID.constData() == other.pimID.constData() && pimID.size() == other.pimID.size())
            || pimID == other.pimID;
        return read == other.read && samePIMID && subCategory == other.subCategory && stateRecord == other.stateRecord;
    }
};

// Entries are told apart by their columns first: the values need only a cheap part of the hash.
size_t qHash(const EntryValues& values, size_t seed = 0)
{
    const size_t last = values.pimID.isEmpty() ? 0 : values.pimID.back().unicode();
    return seed ^ ((size_t(values.read) * 131 + size_t(values.subCategory)) * 131 + size_t(values.stateRecord)) * 131
        ^ (size_t(values.pimID.size()) << 20) ^ (last << 8);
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

struct ZPRWQDItemRecord::Item {
    QByteArray column;       // column 3 as written
    bool null = false;       // past the line's end
    bool stateRecord = false;
    const ZPRWQDSupport* reader = nullptr;
    QString internalIndex;
    qint64 internalIndexAsInt = 0;
    std::optional<qint64> local;        // asked the first time it is needed
    std::optional<EntryValues> values;  // the same
};

namespace {

// The items of the run of records being read, a few distinct ones, in the order met.
struct KnownItems {
    static constexpr int kMost = 16;
    quint64 generation = 0;
    int used = 0;
    int last = -1;   // the item found last
    unsigned next = 0;
    std::array<ZPRWQDItemRecord::Item, kMost> items;
    ZPRWQDItemRecord::Item scratch;   // outside a run: read anew for each record
};

} // namespace

ZPRWQDItemRecord::Item& ZPRWQDItemRecord::itemOf(const wqd::LineColumns& columns, const ZPRWQDSupport* reader,
                                                 bool stateRecord)
{
    thread_local KnownItems known;
    const QByteArrayView column = columns[3];
    const quint64 generation = reader ? reader->itemLookupGeneration() : 0;
    Item* item = &known.scratch;
    if (generation != 0) {
        if (known.generation != generation) {
            known.generation = generation;
            known.used = 0;
            known.last = -1;
        }
        const auto matches = [&](const Item& candidate) {
            return candidate.stateRecord == stateRecord && candidate.reader == reader
                && candidate.null == column.isNull() && wqd::sameBytes(candidate.column, column);
        };
        // The records of a check name their items in the same order check after check: the item
        // after the last one found is looked at first.
        for (int step = 0, i = known.last + 1; step < known.used; ++step, ++i) {
            if (i >= known.used)
                i = 0;
            if (matches(known.items[size_t(i)])) {
                known.last = i;
                return known.items[size_t(i)];
            }
        }
        const int slot = known.used < KnownItems::kMost ? known.used++ : int(known.next++ % KnownItems::kMost);
        known.last = slot;
        item = &known.items[size_t(slot)];
    }
    item->column = column.toByteArray();
    item->null = column.isNull();
    item->stateRecord = stateRecord;
    item->reader = reader;
    item->internalIndex = textOf(column);
    item->internalIndexAsInt = leadingWholeNumber(item->internalIndex);
    item->local.reset();
    item->values.reset();
    return *item;
}

qint64 ZPRWQDItemRecord::localItemOf(Item& item)
{
    if (!item.local)
        item.local = ZPRSQLSupport::sharedInstance().returnELIForESIConversion(item.internalIndexAsInt);
    return *item.local;
}

const QExplicitlySharedDataPointer<const ZPRWQDItemEntry>& ZPRWQDItemRecord::entryOf(const wqd::LineColumns& columns,
                                                                                      Item& item)
{
    const ZPRWQDSupport* const reader = item.reader;
    const bool stateRecord = item.stateRecord;
    if (!item.values) {
        EntryValues values;
        values.stateRecord = stateRecord;
        values.read = reader ? reader->currentRead() : 0;
        values.pimID = reader ? reader->returnPIMIDForInternalIndex(item.internalIndex, values.read) : QString("");
        if (stateRecord && reader) {
            const ZPRTaxTableSupport* taxTables = reader->taxTableSupport();
            values.subCategory =
                (taxTables ? *taxTables : ZPRTaxTableSupport::sharedInstance()).returnCategoryForPIM(values.pimID);
        }
        item.values = std::move(values);
    }
    const EntryValues& values = *item.values;
    const QString& internalIndex = item.internalIndex;
    return itemEntries().find({columns[1], columns[2], columns[3], columns[11], columns[12], columns[15]}, values, [&] {
        auto* entry = new ZPRWQDItemEntry;
        entry->state = textOf(columns[1]);
        entry->checkDate = wqd::date(columns[2]);
        entry->checkDay = ZPRCalendarDay::of(entry->checkDate);
        entry->internalIndex = internalIndex;
        entry->internalIndexAsInt = item.internalIndexAsInt;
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
