#include "import/ZPRWQDRecordStore.h"

#include "app/base/StringUtilities.h"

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
    qsizetype owner = -1;
    switch (record.tag()) {
    case ZPRWQDTag::EMP: {
        const QString ssn = StringUtilities::formatSSN(record.column(5));
        const auto known = m_employeeBySSN.constFind(ssn);
        if (m_merging && known != m_employeeBySSN.cend()) {
            m_currentEmployee = *known;
            return;
        }
        m_currentEmployee = count(ZPRWQDTag::EMP);
        if (known == m_employeeBySSN.cend())
            m_employeeBySSN.insert(ssn, m_currentEmployee);
        break;
    }
    case ZPRWQDTag::GEN:
    case ZPRWQDTag::ESI:
    case ZPRWQDTag::ELI:
        if (m_currentEmployee < 0)
            return;
        owner = m_currentEmployee;
        break;
    default:
        break;
    }
    const QByteArray& text = m_texts.constLast();
    m_entries.push_back(Entry{record.tag(), record.minimumColumns(), m_texts.size() - 1,
                              record.line().data() - text.constData(), record.line().size(), owner});
    ++m_counts[size_t(record.tag())];
}

QList<QStringList> ZPRWQDRecordStore::records(ZPRWQDTag tag, qsizetype owner) const
{
    QList<QStringList> result;
    result.reserve(count(tag));
    for (const Entry& entry : m_entries) {
        if (entry.tag == tag && (owner < 0 || entry.owner == owner))
            result.append(columnsOf(entry));
    }
    return result;
}

QStringList ZPRWQDRecordStore::columnsOf(const Entry& entry) const
{
    const QByteArrayView line = QByteArrayView(m_texts[entry.text]).sliced(entry.offset, entry.length);
    return wqd::columns(line, entry.minimumColumns);
}
