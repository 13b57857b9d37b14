/*
 * Searches the shared item list from front to back and hands out plain pointers, which the list
 * goes on owning. Lookups by unique id go through firstOfRead, because merged files can repeat an
 * id; lookups by tax type or state take the first hit of any read. checkStateLocalIDs works in the
 * other direction and carries the items' account numbers into the company store's state and local
 * ID lists.
 */
#include "import/ZPRWQDPIMCodeManager.h"

#include "company/ZPRCompanyData.h"
#include "company/ZPRTaxTableSupport.h"

namespace {

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

// An item of the wanted read ends the search at once, while the first match from another read is
// only remembered. With id 7 in reads 0 and 1, asking for read 1 gives the second item; asking for
// read 2 walks the whole list and falls back to the first.
template <class Matches>
ZPRWQDPIMCode* ZPRWQDPIMCodeManager::firstOfRead(qsizetype read, Matches&& matches) const
{
    ZPRWQDPIMCode* first = nullptr;
    for (const auto& item : *m_pimItems) {
        if (!matches(*item))
            continue;
        if (item->read == read)
            return item.get();
        if (!first)
            first = item.get();
    }
    return first;
}

ZPRWQDPIMCode* ZPRWQDPIMCodeManager::returnPIMItemForPIMID(qint64 pimID) const
{
    for (const auto& item : *m_pimItems)
        if (item->pimIDTaxTypeAsInt == pimID)
            return item.get();
    return nullptr;
}

ZPRWQDPIMCode* ZPRWQDPIMCodeManager::returnPIMItemForUniqueIdentifier(qint64 uniqueID, qsizetype read) const
{
    return firstOfRead(read, [&](const ZPRWQDPIMCode& item) { return item.uniqueIdentifierAsInt == uniqueID; });
}

QString ZPRWQDPIMCodeManager::returnPIMIDForInternalIndex(const QString& uniqueID, qsizetype read) const
{
    const ZPRWQDPIMCode* item =
        firstOfRead(read, [&](const ZPRWQDPIMCode& candidate) { return sameText(candidate.uniqueIdentifier, uniqueID); });
    return item ? item->pimIDTaxType : QString("");
}

QList<ZPRWQDPIMCode*> ZPRWQDPIMCodeManager::returnPIMItemsForPIMID(qint64 pimID) const
{
    QList<ZPRWQDPIMCode*> items;
    for (const auto& item : *m_pimItems)
        if (item->pimIDTaxTypeAsInt == pimID)
            items.append(item.get());
    return items;
}

ZPRWQDPIMCode* ZPRWQDPIMCodeManager::returnPIMCodeForID(qint64 pimID) const
{
    // Compares texts, not numbers: an item whose tax type is written "03001" is not found for
    // 3001.
    return returnPIMItemForTaxTypeText(QString::number(pimID));
}

ZPRWQDPIMCode* ZPRWQDPIMCodeManager::returnPIMItemForTaxTypeText(const QString& pimID) const
{
    for (const auto& item : *m_pimItems)
        if (sameText(item->pimIDTaxType, pimID))
            return item.get();
    return nullptr;
}

QString ZPRWQDPIMCodeManager::returnPIMIDForTaxType(int subCategory, const QString& state) const
{
    // Without a tax-type table set, the answer is "" as well.
    return m_taxTableSupport ? m_taxTableSupport->returnPIMIDFromSource(state, subCategory) : QString("");
}

QString ZPRWQDPIMCodeManager::returnUIDFromPIM(const QString& state) const
{
    // The first item of the state decides even when its account number is empty; later items of
    // that state are not consulted.
    for (const auto& item : *m_pimItems)
        if (sameText(item->stateAbbreviation, state))
            return item->accountNumber;
    return QString("");
}

void ZPRWQDPIMCodeManager::clearUsedForW2()
{
    for (const auto& item : *m_pimItems)
        item->usedForW2 = false;
}

void ZPRWQDPIMCodeManager::checkStateLocalIDs()
{
    for (const auto& item : *m_pimItems)
        checkStateLocalIDs(*item);
}

void ZPRWQDPIMCodeManager::checkStateLocalIDs(const ZPRWQDPIMCode& item)
{
    const qint64 taxType = item.pimIDTaxTypeAsInt;
    const bool state = taxType >= 1000 && taxType <= 1999;
    const bool local = (taxType >= 2000 && taxType <= 2999) || (taxType >= 5000 && taxType <= 5999);
    // Items outside the state and local ranges, such as 3001, leave the store untouched.
    if (!state && !local)
        return;
    ZPRCompanyData& store = ZPRCompanyData::sharedInstance();
    // The lists as they stand: entries added earlier in the same pass count too.
    QList<QMap<QString, QString>>* entries = state ? store.getStateIDsRaw() : store.getLocalIDsRaw();
    // The two lists keep the tax name under different keys, so the search and the new entry below
    // must use the same one.
    const QString nameKey = state ? QStringLiteral("taxname") : QStringLiteral("prefabTaxName");
    // Points into the list itself, so nothing may be added to the list between finding the entry
    // and filling it.
    QMap<QString, QString>* waiting = nullptr;   // same state and tax name, no account ID yet
    if (entries) {
        for (QMap<QString, QString>& entry : *entries) {
            const bool sameState = sameText(entry.value("state"), item.stateAbbreviation);
            const bool sameName = sameText(entry.value(nameKey), item.title);
            // For a state item the state and account ID are enough, whatever the tax name; a local
            // item needs the name to match too, so one number can stand under several local taxes.
            if (sameState && sameText(entry.value("accountID"), item.accountNumber) && (state || sameName))
                return;
            // An item without a number adds nothing to an entry of its tax that has one.
            if (sameState && sameName && item.accountNumber.isEmpty())
                return;
            // The walk goes on after this, since a later entry may already hold the number and end
            // the call. Only the first waiting entry is remembered.
            if (!waiting && sameState && sameName && entry.value("accountID").isEmpty())
                waiting = &entry;
        }
    }
    // With an entry for the item's state and tax still lacking an ID, an item numbered "123" fills
    // it. A following item of the same tax numbered "456" finds no empty entry and gets its own.
    if (waiting && !item.accountNumber.isEmpty()) {
        waiting->insert("accountID", item.accountNumber);
        return;
    }
    // Also reached when the store has no list yet. The account ID may be empty here, which leaves
    // an entry that a later item can fill.
    const QMap<QString, QString> entry{
        {"state", item.stateAbbreviation}, {nameKey, item.title}, {"accountID", item.accountNumber}};
    if (state)
        store.addStateAccountID(entry);
    else
        store.addLocalAccountID(entry);
}
