#include "employees/ZPRWQDESI.h"

#include "base/DateAdditions.h"
#include "base/ZPRUtilities.h"
#include "company/ReferenceValues.h"
#include "company/ZPRSQLSupport.h"
#include "company/ZPRTaxTableSupport.h"
#include "import/ZPRWQDPIMCode.h"
#include "import/ZPRWQDPIMCodeManager.h"
#include "import/ZPRWQDSupport.h"

#include <algorithm>

using platform::Decimal;

qint64 ZPRWQDESI::initWithLineParts(const QStringList& columns, const ZPRWQDSupport* reader)
{
    return initWithColumns(wqd::TextColumns(columns).columns(), reader);
}

qint64 ZPRWQDESI::initWithColumns(const wqd::LineColumns& columns, const ZPRWQDSupport* reader)
{
    // The conversion list names items by their unique ids; a record it makes local is read no further.
    Item& item = itemOf(columns, reader, true);
    if (const qint64 local = localItemOf(item))
        return local;
    readEntry(columns, item);
    readAmounts(columns);
    return 0;
}

ZPRWQDESI::ZPRWQDESI(const wqd::LineColumns& columns, Item& item) : ZPRWQDItemRecord(columns, item)
{
    readAmounts(columns);
}

void ZPRWQDESI::readAmounts(const wqd::LineColumns& columns)
{
    ZPRWQDItemRecord::readAmounts(columns, m_amounts);
    // A negative total wages takes the taxable wages. A plain amount, kept with the very bits its
    // column reads as, is negative when it is written with its "-" and is not zero (its
    // coefficient is its digits): no decimal need be made of it.
    const QByteArrayView totalWages = columns[TotalWages + 3];
    platform::Decimal::Bits bits;
    const bool negative = wqd::plainAmountBits(totalWages, bits) ? totalWages.startsWith('-') && bits.w[0] != 0
                                                                 : amount(TotalWages).isNegative();
    if (negative)
        wqd::readAmount(columns[5], m_amounts, TotalWages - 1);
    wqd::readAmount(columns[16], m_amounts, kHoursWorked);
    wqd::readAmount(columns[17], m_amounts, kOvertime);
}

Decimal ZPRWQDESI::rate(const Decimal& totalWages, const Decimal& hours)
{
    const float divisor = float(hours.toDouble());
    return divisor == 0 ? Decimal::zero() : Decimal::fromFloat(float(totalWages.toDouble()) / divisor);
}

Decimal ZPRWQDESI::returnValue(qint32 code) const
{
    if (code >= 1 && code <= 9)
        return amount(code);
    switch (code) {
    case Rate:
        return rate(amount(TotalWages), amount(Hours));
    case 11:
        return hoursWorked();
    case 12:
        return overtime();
    default:
        return Decimal::zero();
    }
}

qint64 ZPRWQDESIManager::initWithLineParts(const QStringList& columns, qint64 wqdID, const ZPRWQDSupport* reader)
{
    return initWithColumns(wqd::TextColumns(columns).columns(), wqdID, reader);
}

qint64 ZPRWQDESIManager::initWithColumns(const wqd::LineColumns& columns, qint64 wqdID, const ZPRWQDSupport* reader)
{
    m_wqdID = wqdID;
    // Told apart first: a record read as a local item takes no room in the list (the list was
    // sized for the records it keeps).
    ZPRWQDItemRecord::Item& item = ZPRWQDItemRecord::itemOf(columns, reader, true);
    if (const qint64 local = ZPRWQDItemRecord::localItemOf(item))
        return local;
    m_items.emplace_back(columns, item);
    return 0;
}

Decimal ZPRWQDESIManager::returnESIValue(qint32 code, const QString& pimID, const ZPRDateObject& date,
                                         const QString& state) const
{
    return sum(code, [&](const ZPRWQDESI& r) {
        return wqd::sameIgnoringCase(r.pimID(), pimID) && r.datedIn(date) && wqd::sameIgnoringCase(r.state(), state);
    });
}

Decimal ZPRWQDESIManager::returnOutOfStateUIWages(qint32 code, const QString& notForState, QString& abbreviation,
                                                  const ZPRDateObject& date) const
{
    const auto outOfState = [&](const ZPRWQDESI& r) {
        return !wqd::sameIgnoringCase(r.state(), notForState) && r.subCategory() == 4 && r.datedIn(date);
    };
    for (const ZPRWQDESI& record : m_items)
        if (outOfState(record))
            abbreviation = abbreviation.isEmpty() ? record.state() : QStringLiteral("MU");
    return sum(code, outOfState);
}

bool ZPRWQDESIManager::returnOvertimeStatus(const ZPRDateObject& date) const
{
    return !sum(12, [&](const ZPRWQDESI& r) { return r.datedIn(date); }).isZero();
}

bool ZPRWQDESIManager::esiExistsForDate(const ZPRDateObject& date) const
{
    return any([&](const ZPRWQDESI& r) { return r.datedIn(date); });
}

namespace {

// Whether a record's pay period overlaps the period, as ZPRDateObject::objectAppearsInDateRange
// tells it of the pay period's dates, told of the days the record's entry keeps of them; the
// period's own day is found once for all the records.
class PayPeriodOverlap {
public:
    explicit PayPeriodOverlap(const ZPRDateObject& date) : m_date(date)
    {
        if (date.quarter() == 0 && date.month() != 0)
            m_dayKey = ZPRCalendarDay::of(date.convertToNSDate()).key();
    }
    bool operator()(const ZPRWQDESI& record) const
    {
        const ZPRCalendarDay& start = record.entry()->periodStartDay;
        const ZPRCalendarDay& end = record.entry()->periodEndDay;
        const qint64 year = m_date.year(), quarter = m_date.quarter();
        if (year < start.year || year > end.year)
            return false;
        if (quarter == 0 && m_date.month() == 0)
            return start.year == year || end.year == year;
        if (quarter == 0)
            return m_dayKey <= end.key() && m_dayKey >= start.key();
        if (quarter < 1 || quarter > 4)
            return false;
        // Months are compared without their years; a first quarter also takes a range that
        // starts in the December before.
        const qint64 first = 3 * quarter - 2, last = first + 2;
        if (quarter == 1 && start.month == 12 && end.month >= 1 && end.month <= 3)
            return true;
        return start.month <= last && end.month >= first;
    }

private:
    const ZPRDateObject& m_date;
    qint64 m_dayKey = 0;
};

} // namespace

bool ZPRWQDESIManager::esiExistsForDateRange(const ZPRDateObject& date) const
{
    return any(PayPeriodOverlap(date));
}

bool ZPRWQDESIManager::esiExistsForState(const ZPRDateObject& date, const QString& state) const
{
    const bool anyState = state.compare(QLatin1String("FE"), Qt::CaseInsensitive) == 0;
    const PayPeriodOverlap overlaps(date);
    return any([&](const ZPRWQDESI& r) {
        return overlaps(r) && (anyState || wqd::sameIgnoringCase(r.state(), state));
    });
}

bool ZPRWQDESIManager::esiOTExistsForState(const QString& state) const
{
    return any([&](const ZPRWQDESI& r) { return wqd::sameIgnoringCase(r.state(), state) && !r.overtime().isZero(); });
}

bool ZPRWQDESIManager::esiExistsForMonth(qint64 month, qint64 year) const
{
    return any([&](const ZPRWQDESI& r) {
        const ZPRCalendarDay& start = r.entry()->periodStartDay;
        const ZPRCalendarDay& end = r.entry()->periodEndDay;
        return (start.month == month || end.month == month) && (start.year == year || end.year == year);
    });
}

Decimal ZPRWQDESIManager::returnTotalForUniqueIdentifier(const QString& uniqueID, qint32 code) const
{
    return sum(code, [&](const ZPRWQDESI& r) { return r.internalIndex() == uniqueID; });
}

bool ZPRWQDESIManager::okToAddPIM(const ZPRWQDPIMCode& item, const QList<ZPRWQDPIMCode*>& taxes)
{
    for (const ZPRWQDPIMCode* tax : taxes)
        if (tax->pimIDTaxTypeAsInt == item.pimIDTaxTypeAsInt)
            return false;
    return true;
}

void ZPRWQDESIManager::countUniquePIMRecords(bool count, QList<ZPRWQDPIMCode*>& taxes) const
{
    if (!count || !m_pimCodeManager)
        return;
    // Records of a tax type already looked at name the same item and add nothing.
    std::vector<qint64> seen;
    for (const ZPRWQDESI& record : m_items) {
        if (std::find(seen.begin(), seen.end(), record.pimIDAsInt()) != seen.end())
            continue;
        seen.push_back(record.pimIDAsInt());
        ZPRWQDPIMCode* item = m_pimCodeManager->returnPIMItemForPIMID(record.pimIDAsInt());
        if (item && item->taxCategory == 4 && item->taxType == 2 && okToAddPIM(*item, taxes))
            taxes.append(item);
    }
}

void ZPRWQDESIManager::fillPayChecks(std::vector<ZPRPayCheck>& payChecks) const
{
    // Pay days are the same day when their calendar days are: each is looked at once.
    std::vector<qint64> days;
    days.reserve(payChecks.size());
    for (const ZPRPayCheck& check : payChecks)
        days.push_back(ZPRCalendarDay::of(check.date).key());
    for (const ZPRWQDESI& record : m_items) {
        if (record.subCategory() != 2)
            continue;
        const qint64 day = record.checkDay().key();
        bool matched = false;
        for (size_t i = 0; i < payChecks.size(); ++i) {
            if (days[i] == day) {
                payChecks[i].amount += record.amount(ZPRWQDItemRecord::Amount);
                matched = true;
            }
        }
        if (!matched) {
            payChecks.push_back({record.checkDate().value_or(QDateTime()), record.amount(ZPRWQDItemRecord::Amount)});
            days.push_back(day);
        }
    }
}
