/*
 * Keeps a record as a position in its shared text and splits it into columns only when its tag is
 * asked for.
 */
#include "import/ZPRWQDRecordStore.h"

void ZPRWQDRecordStore::clear()
{
    *this = ZPRWQDRecordStore();
}

void ZPRWQDRecordStore::addText(const QByteArray& text)
{
    m_texts.append(text);
}

void ZPRWQDRecordStore::keep(const ZPRWQDRecord& record)
{
    // The offset below is a pointer difference, so the record's line must point into this text's
    // own buffer, and addText must have run first.
    const QByteArray& text = m_texts.constLast();
    m_entries.push_back(Entry{record.tag(), record.minimumColumns(), m_texts.size() - 1,
                              record.line().data() - text.constData(), record.line().size()});
    ++m_counts[size_t(record.tag())];
}

QList<QStringList> ZPRWQDRecordStore::records(ZPRWQDTag tag) const
{
    QList<QStringList> result;
    result.reserve(count(tag));
    for (const Entry& entry : m_entries) {
        if (entry.tag == tag)
            result.append(columnsOf(entry));
    }
    return result;
}

QStringList ZPRWQDRecordStore::columnsOf(const Entry& entry) const
{
    const QByteArrayView line = QByteArrayView(m_texts[entry.text]).sliced(entry.offset, entry.length);
    return wqd::columns(line, entry.minimumColumns);
}
