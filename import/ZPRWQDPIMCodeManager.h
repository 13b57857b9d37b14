#pragma once
// Lookups over the payroll items of a read, and the adding of the items' state and local account
// IDs to the current company of the company store. The item list is the reader's own (shared, not
// copied); a merging read appends to it.
#include "import/ZPRWQDPIMCode.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class ZPRTaxTableSupport;

// The payroll items of a read in file order. Each item keeps its place for as long as the list lives.
using ZPRWQDPIMItems = std::vector<std::unique_ptr<ZPRWQDPIMCode>>;

class ZPRWQDPIMCodeManager {
public:
    void setPimItems(std::shared_ptr<ZPRWQDPIMItems> items) { m_pimItems = std::move(items); }
    const std::shared_ptr<ZPRWQDPIMItems>& pimItems() const { return m_pimItems; }
    void setTaxTableSupport(const ZPRTaxTableSupport* support) { m_taxTableSupport = support; }

    // The first item whose tax type, read as a number, is pimID; none when there is none.
    ZPRWQDPIMCode* returnPIMItemForPIMID(qint64 pimID) const;
    // The first item of the given read whose unique id is uniqueID, else the first such item of
    // any read: a merged file's ids name that file's own items first.
    ZPRWQDPIMCode* returnPIMItemForUniqueIdentifier(qint64 uniqueID, qsizetype read) const;
    // The tax type of the item whose unique id equals the text without regard to case, looked up
    // the same way; "" when none.
    QString returnPIMIDForInternalIndex(const QString& uniqueID, qsizetype read) const;
    // Every item whose tax type, read as a number, is pimID, in list order.
    QList<ZPRWQDPIMCode*> returnPIMItemsForPIMID(qint64 pimID) const;
    // The first item whose tax type text is the number written in decimal, ignoring case.
    ZPRWQDPIMCode* returnPIMCodeForID(qint64 pimID) const;
    // The tax type the tax-type table gives for the state and subcategory; "" when none.
    QString returnPIMIDForTaxType(int subCategory, const QString& state) const;
    // The account number of the first item of the state (ignoring case); "" when none.
    QString returnUIDFromPIM(const QString& state) const;
    // The first item whose tax type text equals the text ignoring case; none when there is none.
    ZPRWQDPIMCode* returnPIMItemForTaxTypeText(const QString& pimID) const;
    // Before each W-2 fill: no item is in a W-2 box yet.
    void clearUsedForW2();

    // Adds the state (tax types 1000-1999) and local (2000-2999, 5000-5999) account IDs of every
    // item to the current company, in list order; an entry already there (same state and account
    // ID, for local items also the same tax name, all ignoring case) is not added again. An entry
    // of the same state and tax name whose account ID is empty takes a later item's account ID in
    // place of a second entry, and an item without account ID adds nothing beside an entry of its
    // state and tax name. The company changes in memory only.
    void checkStateLocalIDs();
    void checkStateLocalIDs(const ZPRWQDPIMCode& item);

private:
    template <class Matches>
    ZPRWQDPIMCode* firstOfRead(qsizetype read, Matches&& matches) const;

    std::shared_ptr<ZPRWQDPIMItems> m_pimItems = std::make_shared<ZPRWQDPIMItems>();
    const ZPRTaxTableSupport* m_taxTableSupport = nullptr;
};
