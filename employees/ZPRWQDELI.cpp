/*
 * Turns the columns of local payroll lines into records and answers totals over one employee's
 * list of them. A line's item is looked up first, then its entry and nine amounts are read. The
 * manager appends each record, and its totals pick records by period, tax type or unique id.
 * Listing the distinct items goes through the PIM code manager and adds nothing until one is set.
 */
#include "employees/ZPRWQDELI.h"

#include "company/ReferenceValues.h"
#include "import/ZPRWQDPIMCode.h"
#include "import/ZPRWQDPIMCodeManager.h"

using platform::Decimal;

void ZPRWQDELI::initWithLineParts(const QStringList& columns, const ZPRWQDSupport* reader)
{
    initWithColumns(wqd::TextColumns(columns).columns(), reader);
}

void ZPRWQDELI::initWithColumns(const wqd::LineColumns& columns, const ZPRWQDSupport* reader)
{
    readEntry(columns, itemOf(columns, reader, false));
    readAmounts(columns, m_amounts);
}

ZPRWQDELI::ZPRWQDELI(const wqd::LineColumns& columns, const ZPRWQDSupport* reader)
    : ZPRWQDItemRecord(columns, itemOf(columns, reader, false))
{
    readAmounts(columns, m_amounts);
}

Decimal ZPRWQDELI::rate(const Decimal& totalWages, const Decimal& amount)
{
    // The zero test keeps a zero amount out of the division. Wages of 1000 over an amount of 30
    // give 33.33.
    return amount.isZero() ? Decimal::zero() : (totalWages / amount).rounded(2);
}

Decimal ZPRWQDELI::returnValue(qint32 code) const
{
    // These bounds keep amount(), which indexes at code - 1, inside the nine stored values.
    if (code >= 1 && code <= 9)
        return amount(code);
    return code == Rate ? rate(amount(TotalWages), amount(Amount)) : Decimal::zero();
}

void ZPRWQDELIManager::initWithLineParts(const QStringList& columns, qint64 wqdID, const ZPRWQDSupport* reader)
{
    initWithColumns(wqd::TextColumns(columns).columns(), wqdID, reader);
}

void ZPRWQDELIManager::initWithColumns(const wqd::LineColumns& columns, qint64 wqdID, const ZPRWQDSupport* reader)
{
    m_wqdID = wqdID;
    m_items.emplace_back(columns, reader);
}

Decimal ZPRWQDELIManager::returnELIValue(qint32 code, const ZPRDateObject& date) const
{
    return sum(code, [&](const ZPRWQDELI& r) { return r.datedIn(date); });
}

Decimal ZPRWQDELIManager::returnTotalForPIMID(qint64 pimID, qint32 code, const ZPRDateObject& date) const
{
    return unroundedSum(code, [&](const ZPRWQDELI& r) { return r.pimIDAsInt() == pimID && r.datedIn(date); })
        .value_or(Decimal::zero());
}

Decimal ZPRWQDELIManager::returnTotalForInternalIndex(qint64 uniqueID, qint32 code) const
{
    // Dates are not tested, so records of every period count.
    return sum(code, [&](const ZPRWQDELI& r) { return r.internalIndexAsInt() == uniqueID; });
}

bool ZPRWQDELIManager::okToAddPIM(const ZPRWQDPIMCode& item, const QList<ZPRWQDPIMCode*>& taxes)
{
    for (const ZPRWQDPIMCode* tax : taxes)
        if (tax->uniqueIdentifierAsInt == item.uniqueIdentifierAsInt)
            return false;
    return true;
}

void ZPRWQDELIManager::countUniquePIMRecords(bool, QList<ZPRWQDPIMCode*>& taxes) const
{
    if (!m_pimCodeManager)
        return;
    for (const ZPRWQDELI& record : m_items) {
        ZPRWQDPIMCode* item = m_pimCodeManager->returnPIMItemForUniqueIdentifier(record.internalIndexAsInt(), record.read());
        // The lookup may find no item, hence the null test. The duplicate test also covers items
        // the list held on entry, so one list can be passed from employee to employee without
        // repeats.
        if (item && (item->taxCategory == 2 || item->taxCategory == 0) && okToAddPIM(*item, taxes))
            taxes.append(item);
    }
}
