#pragma once
// The records whose managers the reader does not have yet, kept in file order together with the
// text they were read from, so that a manager joining the reader can take its records over.
#include "import/ZPRWQDFraming.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <array>
#include <vector>

class ZPRWQDRecordStore {
public:
    void clear();

    // The text of one read. Records kept after it point into it; the store shares it, so keeping
    // a record copies nothing.
    void addText(const QByteArray& text);
    // The record's line lies in the text added last.
    void keep(const ZPRWQDRecord& record);

    // Every record kept so far, of every tag.
    qsizetype size() const { return qsizetype(m_entries.size()); }
    qsizetype count(ZPRWQDTag tag) const { return m_counts[size_t(tag)]; }
    // The padded columns of the kept records of a tag, in file order.
    QList<QStringList> records(ZPRWQDTag tag) const;

private:
    struct Entry {
        ZPRWQDTag tag;
        qsizetype minimumColumns;
        qsizetype text;      // index into m_texts
        qsizetype offset;    // of the line in that text
        qsizetype length;
    };

    QStringList columnsOf(const Entry& entry) const;

    QList<QByteArray> m_texts;
    std::vector<Entry> m_entries;
    std::array<qsizetype, ZPRWQDTagCount> m_counts{};
};
