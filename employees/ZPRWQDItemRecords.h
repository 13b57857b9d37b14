#pragma once
// What the state (ESI) and local (ELI) item records of a check share: the check, the payroll item
// the record names by its unique id, nine amounts, the pay period and the account number; and
// what their managers share: the records of one employee in file order and the sums over them.
#include "base/ZPRDateObject.h"
#include "employees/CompactAmounts.h"
#include "import/ZPRWQDFraming.h"
#include "import/ZPRWQDValues.h"
#include "platform/Decimal.h"

#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

class ZPRWQDSupport;

namespace wqd {
// Texts alike ignoring case, as QString::compare says: a text the same to the letter is so at
// once, and texts of other lengths never are (case is folded one character at a time).
inline bool sameIgnoringCase(const QString& a, const QString& b)
{
    return a.size() == b.size() && (a == b || a.compare(b, Qt::CaseInsensitive) == 0);
}
} // namespace wqd

// What a file's item records repeat: every record of one item on one pay day has the same state,
// check date, item, pay period and account number, so one entry holds them for all of those
// records (a file of thousands of employees has a few hundred entries) and a record keeps only
// its amounts beside it. An entry never changes once made.
struct ZPRWQDItemEntry : QSharedData {
    QString state;
    std::optional<QDateTime> checkDate;
    ZPRCalendarDay checkDay;   // of checkDate
    QString internalIndex;     // the unique id of the payroll item, as written
    qint64 internalIndexAsInt = 0;
    QString pimID;             // the item's tax type, "" when no item has the unique id
    qint64 pimIDAsInt = 0;
    std::optional<QDateTime> payPeriodStart, payPeriodEnd;
    ZPRCalendarDay periodStartDay, periodEndDay;   // of the pay period's dates (an invalid date's when none)
    QString accountNumber;
    qsizetype read = 0;        // the file of the read the record came from (0 the first)
    qint32 subCategory = 0;    // of the tax type in the tax table (state records only)
};

class ZPRWQDItemRecord {
public:
    // Value codes 1 to 9: total wages and tips, taxable wages and tips, tips, tax amount, hours,
    // days, weeks, commissions, allowances. The code-10 rate and codes 11 and 12 are the kinds' own.
    enum Code { TotalWages = 1, TaxableWages = 2, Amount = 4, Hours = 5, Rate = 10 };

    ZPRWQDItemRecord();

    const QString& state() const { return m_entry->state; }
    const std::optional<QDateTime>& checkDate() const { return m_entry->checkDate; }
    const ZPRCalendarDay& checkDay() const { return m_entry->checkDay; }
    const QString& internalIndex() const { return m_entry->internalIndex; }
    const QString& pimID() const { return m_entry->pimID; }
    qint64 pimIDAsInt() const { return m_entry->pimIDAsInt; }
    const std::optional<QDateTime>& payPeriodStart() const { return m_entry->payPeriodStart; }
    const std::optional<QDateTime>& payPeriodEnd() const { return m_entry->payPeriodEnd; }
    const QString& accountNumber() const { return m_entry->accountNumber; }
    qsizetype read() const { return m_entry->read; }
    // The shared entry: records with the same one have all of the above alike.
    const ZPRWQDItemEntry* entry() const { return m_entry.data(); }

    bool datedIn(const ZPRDateObject& period) const { return period.dayAppearsInObject(m_entry->checkDay); }

    // What the record's item (column 3, its unique id) reads as: the id as written and the item's
    // tax type and subcategory asked of the reader, and for a state record the local item the
    // year's conversion list turns it into. Kept for the next records of the read (see
    // ZPRWQDSupport::itemLookupGeneration); valid until the next record is read.
    struct Item;
    static Item& itemOf(const wqd::LineColumns& columns, const ZPRWQDSupport* reader, bool stateRecord);
    // The unique id of the local item the conversion list makes the item (0: none).
    static qint64 localItemOf(Item& item);

protected:
    // A record of the entry its columns name (as readEntry finds it), the rest of it to be read.
    ZPRWQDItemRecord(const wqd::LineColumns& columns, Item& item) : m_entry(entryOf(columns, item)) {}
    // The entry of columns 1 to 3 (with the item they name; none: no item) and of columns 11, 12
    // and 15. A pay-period column that is empty or no date leaves the date missing; for a state
    // record the check date stands in for it.
    void readEntry(const wqd::LineColumns& columns, Item& item) { m_entry = entryOf(columns, item); }
    static const QExplicitlySharedDataPointer<const ZPRWQDItemEntry>& entryOf(const wqd::LineColumns& columns,
                                                                             Item& item);
    // Columns 4 to 10, then 13 and 14: the amounts of codes 1 to 9.
    template <int Count>
    static void readAmounts(const wqd::LineColumns& columns, CompactAmounts<Count>& amounts)
    {
        static_assert(Count >= 9);
        for (qint32 code = 1; code <= 7; ++code)
            wqd::readAmount(columns[code + 3], amounts, code - 1);
        wqd::readAmount(columns[13], amounts, 7);
        wqd::readAmount(columns[14], amounts, 8);
    }

private:
    QExplicitlySharedDataPointer<const ZPRWQDItemEntry> m_entry;
};

// The records of one employee of one kind, and the sums every manager of them makes. A sum of
// the rate (code 10) is the rate of the summed amounts, so several checks give the rate of the
// period, never the total of the checks' rates.
template <class Record>
class ZPRWQDItemRecords {
public:
    const std::vector<Record>& items() const { return m_items; }
    qint64 recordCount() const { return qint64(m_items.size()); }
    // Room for that many more records.
    void reserve(qint64 more) { m_items.reserve(m_items.size() + size_t(std::max<qint64>(more, 0))); }
    // No room beyond the records.
    void trim() { m_items.shrink_to_fit(); }
    void setWQDID(qint64 wqdID) { m_wqdID = wqdID; }
    qint64 returnWQDID() const { return m_wqdID; }
    bool logStuff() const { return m_logStuff; }
    void setLogStuff(bool log) { m_logStuff = log; }
    // The reader of the read, which adds the pages a W-2 fill needs for further statements.
    ZPRWQDSupport* reader() const { return m_reader; }
    void setReader(ZPRWQDSupport* reader) { m_reader = reader; }

    // Sums over the records that match, in list order, rounded at every addition.
    template <class Match>
    platform::Decimal sum(qint32 code, Match&& match) const
    {
        if (code == ZPRWQDItemRecord::Rate)
            return Record::rate(sum(ZPRWQDItemRecord::TotalWages, match), sum(Record::rateDivisor, match));
        platform::RoundedSum total;
        for (const Record& record : m_items)
            if (match(record))
                total.add(record.returnValue(code));
        return total.value();
    }
    // The same without rounding; none when no record matched.
    template <class Match>
    std::optional<platform::Decimal> unroundedSum(qint32 code, Match&& match) const
    {
        if (code == ZPRWQDItemRecord::Rate) {
            const auto total = unroundedSum(ZPRWQDItemRecord::TotalWages, match);
            if (!total)
                return std::nullopt;
            return Record::rate(*total, *unroundedSum(Record::rateDivisor, match));
        }
        std::optional<platform::Decimal> total;
        for (const Record& record : m_items)
            if (match(record))
                total = total.value_or(platform::Decimal()) + record.returnValue(code);
        return total;
    }
    template <class Match>
    bool any(Match&& match) const
    {
        for (const Record& record : m_items)
            if (match(record))
                return true;
        return false;
    }

    // The code summed over the records of the item (tax type ignoring case) dated in the period.
    platform::Decimal returnValue(qint32 code, const QString& pimID, const ZPRDateObject& date) const
    {
        return sum(code, [&](const Record& r) {
            return wqd::sameIgnoringCase(r.pimID(), pimID) && r.datedIn(date);
        });
    }
    // The code summed over all records of the tax type, whatever their dates.
    platform::Decimal returnTotalForPIMID(qint64 pimID, qint32 code) const
    {
        return sum(code, [&](const Record& r) { return r.pimIDAsInt() == pimID; });
    }
    // Tax amounts and taxable wages of the tax type dated in the period, unrounded; none when no
    // record matched.
    std::optional<platform::Decimal> returnTotalForPIM(const ZPRDateObject& date, qint64 pimID) const
    {
        return unroundedSum(ZPRWQDItemRecord::Amount,
                            [&](const Record& r) { return r.pimIDAsInt() == pimID && r.datedIn(date); });
    }
    std::optional<platform::Decimal> returnWagesForPIM(const ZPRDateObject& date, qint64 pimID) const
    {
        return unroundedSum(ZPRWQDItemRecord::TaxableWages,
                            [&](const Record& r) { return r.pimIDAsInt() == pimID && r.datedIn(date); });
    }
    bool employeeTaxedByState(const QString& state) const
    {
        return any([&](const Record& r) { return wqd::sameIgnoringCase(r.state(), state); });
    }

protected:
    std::vector<Record> m_items;
    qint64 m_wqdID = 0;
    bool m_logStuff = false;
    ZPRWQDSupport* m_reader = nullptr;
};
