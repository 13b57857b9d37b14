#pragma once
// Account IDs by state: a withholding, an unemployment and an other ID per state. Kept for the
// reader's accountIDManager, which no read fills; the pages take their IDs from the payroll items.
#include <QList>
#include <QString>

struct ZPRWQDAccountID {
    QString stateName;
    QString withholdingID;
    QString unemploymentID;
    QString otherID;
};

class ZPRWQDAccountIDManager {
public:
    // Types: 1 withholding, 2 unemployment, 3 other.
    // Sets the ID of that type on the state's entry (ignoring case), appending an entry for a state
    // not yet listed. An unknown type is logged and sets nothing (the state's entry is still made).
    void initWithAccountInfo(const QString& state, qint32 accountIDType, const QString& accountID);
    // The ID of that type of the state's entry; "" when there is none or the type is unknown.
    QString returnAccountID(const QString& state, qint32 accountIDType) const;
    const QList<ZPRWQDAccountID>& accountIDs() const { return m_accountIDs; }

private:
    QList<ZPRWQDAccountID> m_accountIDs;
};
