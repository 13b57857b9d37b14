#pragma once
// The records whose managers the reader does not have yet, kept in file order together with the
// text they were read from, so that a manager joining the reader can take its records over.
// The order rules of the format hold here too: GEN, ESI and ELI records belong to the employee of
// the most recent EMP record and are dropped before the first one. In a merging read an EMP record whose SSN is already known makes no employee: it
// selects that employee again for the records that follow.
#include "import/ZPRWQDFraming.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>

#include <array>
#include <vector>

class ZPRWQDRecordStore {
public:
    void clear();
    void setMerging(bool merging) { m_merging = merging; }
    bool merging() const { return m_merging; }

    // The text of one read. Records kept after it point into it; the store shares it, so keeping
    // a record copies nothing.
    void addText(const QByteArray& text);
    // The record's line lies in the text added last.
    void keep(const ZPRWQDRecord& record);

    // Every record kept so far, of every tag.
    qsizetype size() const { return qsizetype(m_entries.size()); }
    qsizetype count(ZPRWQDTag tag) const { return m_counts[size_t(tag)]; }
    // The padded columns of the kept records of a tag, in file order; with an owner, only those
    // of the owner-th employee (GEN, ESI, ELI), counted from 0 in the order of the EMP records.
    QList<QStringList> records(ZPRWQDTag tag, qsizetype owner = -1) const;

private:
    struct Entry {
        ZPRWQDTag tag;
        qsizetype minimumColumns;
        qsizetype text;      // index into m_texts
        qsizetype offset;    // of the line in that text
        qsizetype length;
        qsizetype owner;     // employee number; -1 for records of their own
    };

    QStringList columnsOf(const Entry& entry) const;

    bool m_merging = false;
    QList<QByteArray> m_texts;
    std::vector<Entry> m_entries;
    std::array<qsizetype, ZPRWQDTagCount> m_counts{};
    qsizetype m_currentEmployee = -1;
    QHash<QString, qsizetype> m_employeeBySSN;   // formatted SSN -> first employee with it
};
