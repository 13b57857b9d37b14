#pragma once
// The records of a form-definition text as views into the one decoded text: a page reads its
// columns straight from there, and a column becomes a QString of its own only where an element
// keeps it. A large page holds thousands of records of 80 columns; a string per column was most
// of the cost of opening it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// One record: column 0 is the tag. Columns past the last read as empty, as a record padded with
// empty columns would.
class FormRecord {
public:
    FormRecord() = default;
    FormRecord(const QStringView* columns, qsizetype count) : m_columns(columns), m_count(count) {}

    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    QStringView operator[](qsizetype i) const { return i >= 0 && i < m_count ? m_columns[i] : QStringView(); }
    QString text(qsizetype i) const { return (*this)[i].toString(); }
    const QStringView* begin() const { return m_columns; }
    const QStringView* end() const { return m_columns + m_count; }

    QStringList toStringList() const
    {
        QStringList list;
        list.reserve(m_count);
        for (const QStringView column : *this)
            list.append(column.toString());
        return list;
    }
    operator QStringList() const { return toStringList(); }

    friend bool operator==(const FormRecord& record, const QStringList& list)
    {
        if (record.size() != list.size())
            return false;
        for (qsizetype i = 0; i < list.size(); ++i)
            if (record[i] != list[i])
                return false;
        return true;
    }

private:
    const QStringView* m_columns = nullptr;
    qsizetype m_count = 0;
};

// The records of one text. The views point into `text`, which this object owns, so the records
// live as long as it does; moving it keeps them valid.
class FormRecords {
public:
    FormRecords() = default;
    // Records at every CR, columns at every TAB; empty lines give no record.
    explicit FormRecords(QString text) : m_text(std::move(text))
    {
        const QChar* const begin = m_text.constData();
        const QChar* const end = begin + m_text.size();
        m_columns.reserve(size_t(m_text.size() / 6));
        const QChar* line = begin;
        const QChar* column = begin;
        size_t first = 0;   // the first column of the line
        for (const QChar* at = begin;; ++at) {
            // Both marks lie below the printable characters: one test passes over those.
            while (at != end && at->unicode() > u'\r')
                ++at;
            const bool lineEnds = at == end || at->unicode() == u'\r';
            if (lineEnds) {
                if (at != line) {
                    m_columns.emplace_back(column, at - column);
                    m_starts.push_back(first);
                }
                first = m_columns.size();
                if (at == end)
                    break;
                line = column = at + 1;
            } else if (at->unicode() == u'\t') {
                m_columns.emplace_back(column, at - column);
                column = at + 1;
            }
        }
    }
    FormRecords(FormRecords&&) = default;
    FormRecords& operator=(FormRecords&&) = default;
    FormRecords(const FormRecords&) = delete;
    FormRecords& operator=(const FormRecords&) = delete;

    qsizetype size() const { return qsizetype(m_starts.size()); }
    bool isEmpty() const { return m_starts.empty(); }
    FormRecord operator[](qsizetype i) const
    {
        const size_t first = m_starts[size_t(i)];
        const size_t last = size_t(i) + 1 < m_starts.size() ? m_starts[size_t(i) + 1] : m_columns.size();
        return FormRecord(m_columns.data() + first, qsizetype(last - first));
    }

    class Iterator {
    public:
        Iterator(const FormRecords* records, qsizetype i) : m_records(records), m_i(i) {}
        FormRecord operator*() const { return (*m_records)[m_i]; }
        Iterator& operator++() { ++m_i; return *this; }
        bool operator!=(const Iterator& other) const { return m_i != other.m_i; }
    private:
        const FormRecords* m_records;
        qsizetype m_i;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }

    operator QList<QStringList>() const
    {
        QList<QStringList> list;
        list.reserve(size());
        for (const FormRecord record : *this)
            list.append(record.toStringList());
        return list;
    }

private:
    QString m_text;
    std::vector<QStringView> m_columns;
    std::vector<size_t> m_starts;   // each record's first column in m_columns
};
