// The payroll items of a read and the account IDs that the pages ask for.
#include "import/ZPRWQDSupport.h"

#include "base/ZPRUtilities.h"
#include "company/CompanyWindowHooks.h"
#include "company/ReferenceValues.h"
#include "company/ZPRTaxTableSupport.h"

void ZPRWQDSupport::handlePIM(QStringList columns)
{
    ZPRUtilities::validateArray(columns, minimumColumns(ZPRWQDTag::PIM));
    auto item = std::make_unique<ZPRWQDPIMCode>();
    item->title = columns[1];
    item->uniqueIdentifier = columns[2];
    item->uniqueIdentifierAsInt = leadingWholeNumber(columns[2]);
    item->description = columns[3];
    item->pimIDTaxType = columns[4];
    item->pimIDTaxTypeAsInt = leadingWholeNumber(columns[4]);
    item->stateAbbreviation = columns[5];
    item->accountNumber = columns[7];
    item->read = currentRead();
    if (const ZPRWQDNameMatch* match = returnNameMatch(item->pimIDTaxType)) {
        item->fieldNameWages = match->wagesName;
        item->fieldNameTax = match->taxName;
        item->fieldNameRate = match->rateName;
    } else {
        item->fieldNameWages = item->fieldNameTax = item->fieldNameRate = QString("");
    }
    ZPRTaxTableSupport& taxTables = m_taxTableSupport ? *m_taxTableSupport : ZPRTaxTableSupport::sharedInstance();
    item->w2Locality = taxTables.returnW2NameFromPIMID(item->pimIDTaxType);
    item->validated = taxTables.validateAccountID(item->accountNumber, item->pimIDTaxType);
    // The check leaves its message of an earlier failure standing when a number passes, so the
    // message is the item's only when its own number failed.
    item->validationString = item->validated ? QString("") : taxTables.lastErrorString();
    item->setTaxType(taxTables);
    item->setBoxAndCodeFromPIM();
    // A merged file gives the items of the company again. An item an earlier file gave with the
    // same unique id and tax type, and the same title, W-2 code and state, is that item: a second
    // copy would make the item's records count once for each copy. Files of two payroll
    // databases may give one id to two items; one that differs in what the W-2 shows is its own.
    for (const auto& known : *m_managers.pimItems)
        if (known->read < item->read && known->uniqueIdentifier == item->uniqueIdentifier
            && known->pimIDTaxType.compare(item->pimIDTaxType, Qt::CaseInsensitive) == 0
            && known->stateAbbreviation.compare(item->stateAbbreviation, Qt::CaseInsensitive) == 0
            && known->title == item->title && known->code == item->code)
            return;
    m_managers.pimItems->push_back(std::move(item));
}

void ZPRWQDSupport::readMatchNames() { wqd::readNameMatching(m_managers.matchNames); }

const ZPRWQDNameMatch* ZPRWQDSupport::returnNameMatch(const QString& pimID) const
{
    for (const ZPRWQDNameMatch& entry : m_managers.matchNames)
        if (entry.pimID == pimID)
            return &entry;
    return nullptr;
}

bool ZPRWQDSupport::pimAppearsInNameMatching(qint64 pimID) const
{
    for (const ZPRWQDNameMatch& entry : m_managers.matchNames)
        if (leadingWholeNumber(entry.pimID) == pimID)
            return true;
    return false;
}

QString ZPRWQDSupport::returnPIMIDForInternalIndex(const QString& uniqueID, qsizetype read) const
{
    return m_managers.pimCodeManager->returnPIMIDForInternalIndex(uniqueID, read);
}

QString ZPRWQDSupport::returnPIMTaxType(const QString& uniqueID, qsizetype read) const
{
    return returnPIMIDForInternalIndex(uniqueID, read);
}

ZPRWQDPIMCode* ZPRWQDSupport::returnPIMCodeForID(qint64 pimID) const
{
    return m_managers.pimCodeManager->returnPIMCodeForID(pimID);
}

QString ZPRWQDSupport::returnPIMIDForTaxType(int subCategory, const QString& state) const
{
    return m_managers.pimCodeManager->returnPIMIDForTaxType(subCategory, state);
}

QString ZPRWQDSupport::returnUIDFromPIM(const QString& state) const
{
    return m_managers.pimCodeManager->returnUIDFromPIM(state);
}

QString ZPRWQDSupport::returnAccountIDFromPIM(const QString& pimID)
{
    ZPRWQDPIMCode* item = m_managers.pimCodeManager->returnPIMItemForTaxTypeText(pimID);
    if (!item)
        return QString("");
    if (!item->validated) {
        item->accountNumber = CompanyWindowHooks::openAccountIDEditor(item->validationString, item->pimIDTaxType,
                                                                      item->accountNumber, m_formWindow);
        if (!item->accountNumber.isEmpty())
            item->validated = true;
    }
    return item->accountNumber;
}

QString ZPRWQDSupport::returnAccountID(qint32 matchKind, const QString& match)
{
    switch (matchKind) {
    case 0:
        return m_companyData ? m_companyData->ein : QString("");
    case 1:
        return returnUIDFromPIM(match);
    case 2:
        return returnAccountIDFromPIM(match);
    default:
        return QString("");
    }
}

QString ZPRWQDSupport::returnWithholdingID(const QString& state)
{
    const QString pimID = returnPIMIDForTaxType(2, state);
    return pimID.isEmpty() ? QString("") : returnAccountIDFromPIM(pimID);
}

QString ZPRWQDSupport::returnUnemploymentID(const QString& state)
{
    QString pimID = returnPIMIDForTaxType(3, state);
    if (pimID.isEmpty())
        pimID = returnPIMIDForTaxType(4, state);
    return pimID.isEmpty() ? QString("") : returnAccountIDFromPIM(pimID);
}
