#pragma once
// The name-matching table: for a payroll item's tax type, the titles of the state and local form
// fields that take the item's wages, tax and rate. Read from the bundle resource
// "NameMatching.txt": ISO Latin-1, lines separated by LF, five columns separated by TAB
// (PIMID, State, WagesName, TaxName, RateName). Lines of any other column count are skipped and
// nothing is trimmed, so a file with CR LF line ends leaves a CR at the end of every RateName.
#include <QByteArray>
#include <QList>
#include <QString>

struct ZPRWQDNameMatch {
    QString pimID;       // "PIMID": the tax type, matched exactly
    QString state;       // "State": not used in matching
    QString wagesName;   // "WagesName"
    QString taxName;     // "TaxName"
    QString rateName;    // "RateName"
    bool operator==(const ZPRWQDNameMatch&) const = default;
};

namespace wqd {

// The entries of a table text, in file order.
QList<ZPRWQDNameMatch> nameMatchesFromText(const QByteArray& latin1Text);
// Appends the shipped table's entries; when the file cannot be read, logs why and appends none.
void readNameMatching(QList<ZPRWQDNameMatch>& entries);

} // namespace wqd
