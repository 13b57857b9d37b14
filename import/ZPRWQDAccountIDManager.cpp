/*
 * Keeps one entry per state in a list and finds it by a case-insensitive linear search, for
 * writing as for reading. Both paths pick the entry's member through one switch on the type
 * number, so they agree on what a type means.
 */
#include "import/ZPRWQDAccountIDManager.h"

#include "platform/SystemLog.h"

namespace {

QString* idOfType(ZPRWQDAccountID& entry, qint32 type)
{
    switch (type) {
    case 1: return &entry.withholdingID;
    case 2: return &entry.unemploymentID;
    case 3: return &entry.otherID;
    default:
        platform::systemLogF("Unknown value, %d, passed as 'withAccountIDType'", int(type));
        return nullptr;
    }
}

} // namespace

void ZPRWQDAccountIDManager::initWithAccountInfo(const QString& state, qint32 accountIDType, const QString& accountID)
{
    ZPRWQDAccountID* entry = nullptr;
    for (ZPRWQDAccountID& candidate : m_accountIDs)
        if (candidate.stateName.compare(state, Qt::CaseInsensitive) == 0) {
            entry = &candidate;
            break;
        }
    if (!entry) {
        m_accountIDs.append(ZPRWQDAccountID{state, QString(""), QString(""), QString("")});
        entry = &m_accountIDs.last();
    }
    if (QString* id = idOfType(*entry, accountIDType))
        *id = accountID;
}

QString ZPRWQDAccountIDManager::returnAccountID(const QString& state, qint32 accountIDType) const
{
    // The loop copies each entry because idOfType needs a mutable one; the pointer leads into that
    // copy, so its text is taken before the copy's life ends.
    for (ZPRWQDAccountID entry : m_accountIDs)
        if (entry.stateName.compare(state, Qt::CaseInsensitive) == 0) {
            const QString* id = idOfType(entry, accountIDType);
            return id ? *id : QString("");
        }
    return QString("");
}
