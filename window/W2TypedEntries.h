#pragma once
// The box 12 and box 14 entries of a W-2 set's statements, by the employee's SSN. A merge fills
// every statement again from all files, in the employees' merged order: the entries the clerk
// typed are the ones the set shows beyond what its last fill gave, and they go back on their
// own employee's statement after the merge.
#include "window/PayrollDataReader.h"   // ZPRFormArray

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class W2TypedEntries {
public:
    struct Entry {
        int box = 0;   // 12 or 14
        QString code, amount;
        bool operator==(const Entry&) const = default;
    };
    using BySSN = QHash<QString, QList<Entry>>;   // by the SSN's digits

    // The entries of the visible pages' statements (an entry: a slot with a code or an amount).
    static BySSN entriesOf(const ZPRFormArray& pages, qint64 maxPages);
    // The entries of `now` that `filled` does not hold for the same SSN.
    static BySSN typed(const BySSN& now, const BySSN& filled);
    // The typed entries that change an entry the fill gave (one of its code): a new fill gives
    // that box from the data again. As "SSN: box code amount".
    static QStringList corrections(const BySSN& typed, const BySSN& filled);
    // Each typed entry that corrects nothing goes into the first free slot of its box on its
    // employee's statements, unless the statements already hold its code. Answers those that
    // found no place, as "SSN: box code amount".
    static QStringList place(const BySSN& typed, const BySSN& filled, const ZPRFormArray& pages, qint64 maxPages);
    // What the clerk typed in the statements' other boxes (box 12 and 14 entries are kept as
    // above), and on a 1099 set's statements: a merge fills every statement from the data again,
    // so it goes. As "SSN: box value" (a recipient's TIN for his statement).
    static QStringList otherTyped(const ZPRFormArray& pages, qint64 maxPages);
};
