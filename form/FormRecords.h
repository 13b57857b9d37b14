#pragma once
// The records of a form-definition text as views into the one decoded text: a page reads its
// columns straight from there, and a column becomes a QString of its own only where an element
// keeps it. A large page holds thousands of records of 80 columns; a string per column was most
// of the cost of opening it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>

#include <memory>
#include <typeinfo>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// What a reader worked out from one record and keeps beside the records it came from, for the
// next page read from the same records: a set adds the same page thousands of times.
class RecordParse {
public:
    virtual ~RecordParse() = default;
};

// One record: column 0 is the tag. Columns past the last read as empty, as a record padded with
// empty columns would. It reads either an array of views or the column starts of a split text.
class FormRecord {
public:
    FormRecord() = default;
    FormRecord(const QStringView* columns, qsizetype count) : m_views(columns), m_count(count) {}
    // Column i runs from starts[i] up to the mark before starts[i + 1]; `starts` holds count + 1.
    FormRecord(const QChar* text, const quint32* starts, qsizetype count, std::unique_ptr<RecordParse>* parse = nullptr)
        : m_text(text), m_starts(starts), m_count(count), m_parse(parse)
    {
    }

    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    QStringView operator[](qsizetype i) const
    {
        if (i < 0 || i >= m_count)
            return QStringView();
        if (m_views)
            return m_views[i];
        return QStringView(m_text + m_starts[i], qsizetype(m_starts[i + 1] - m_starts[i] - 1));
    }
    QString text(qsizetype i) const { return (*this)[i].toString(); }
    // The columns from 0 up to `count`, the missing ones empty.
    void views(QStringView* out, qsizetype count) const
    {
        const qsizetype present = std::min(count, m_count);
        if (m_views) {
            std::copy(m_views, m_views + present, out);
        } else {
            for (qsizetype i = 0; i < present; ++i)
                out[i] = QStringView(m_text + m_starts[i], qsizetype(m_starts[i + 1] - m_starts[i] - 1));
        }
        std::fill(out + present, out + count, QStringView());
    }

    // The parse kept for this record, of the reader's own type, or none. Only the records of a
    // text read more than once keep one; a parse is a function of the record's text alone.
    template <class Parse>
    const Parse* keptParse() const
    {
        const RecordParse* parse = m_parse ? m_parse->get() : nullptr;
        return parse && typeid(*parse) == typeid(Parse) ? static_cast<const Parse*>(parse) : nullptr;
    }
    bool keepsParses() const { return m_parse != nullptr; }
    void keepParse(std::unique_ptr<RecordParse> parse) const
    {
        if (m_parse)
            *m_parse = std::move(parse);
    }

    class Iterator {
    public:
        Iterator(const FormRecord* record, qsizetype i) : m_record(record), m_i(i) {}
        QStringView operator*() const { return (*m_record)[m_i]; }
        Iterator& operator++() { ++m_i; return *this; }
        bool operator!=(const Iterator& other) const { return m_i != other.m_i; }
    private:
        const FormRecord* m_record;
        qsizetype m_i;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, m_count); }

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
    const QStringView* m_views = nullptr;
    const QChar* m_text = nullptr;
    const quint32* m_starts = nullptr;
    qsizetype m_count = 0;
    std::unique_ptr<RecordParse>* m_parse = nullptr;
};

// The records of one text. The records point into `text`, which this object owns, so they live
// as long as it does; moving it keeps them valid.
class FormRecords {
public:
    // Where records end: at every CR (the form-file container, whose line feeds are gone), or at
    // every CR, LF and CRLF (plain text as tools write it).
    enum class LineEnds { CR, Any };

    FormRecords() = default;
    // Records at each line end, columns at every TAB; empty lines give no record. The marks are
    // counted first, so the starts are stored once, four bytes a column, without regrowing: a
    // large page has a hundred thousand columns.
    explicit FormRecords(QString text, LineEnds ends = LineEnds::CR) : m_text(std::move(text))
    {
        // Offsets are 32 bits; no form text comes near that, and one that does reads as no records.
        if (m_text.size() >= qsizetype(0xFFFFFFF0u))
            m_text.clear();
        const char16_t* const begin = reinterpret_cast<const char16_t*>(m_text.constData());
        const char16_t* const end = begin + m_text.size();
        const bool lineFeeds = ends == LineEnds::Any;
        const size_t tabs = count(begin, end, u'\t');
        const size_t lines = 1 + count(begin, end, u'\r') + (lineFeeds ? count(begin, end, u'\n') : 0);
        m_starts.reserve(tabs + 2 * lines);
        m_firsts.reserve(lines + 1);
        quint32 line = 0;    // where the current line starts
        quint32 first = 0;   // its first entry in m_starts
        m_starts.push_back(0);
        for (const char16_t* at = begin;; ++at) {
            // The marks lie below the printable characters: one test passes over those.
            while (at != end && *at > u'\r')
                ++at;
            const quint32 here = quint32(at - begin);
            if (at != end && *at == u'\t') {
                m_starts.push_back(here + 1);
                continue;
            }
            if (at != end && *at != u'\r' && !(lineFeeds && *at == u'\n'))
                continue;
            if (here != line) {
                m_firsts.push_back(first);
                m_starts.push_back(here + 1);   // the end mark of the last column
            } else {
                m_starts.pop_back();   // an empty line: no record
            }
            if (at == end)
                break;
            line = here + 1;
            first = quint32(m_starts.size());
            m_starts.push_back(line);
        }
        m_firsts.push_back(quint32(m_starts.size()));
    }
    FormRecords(FormRecords&&) = default;
    FormRecords& operator=(FormRecords&&) = default;
    FormRecords(const FormRecords&) = delete;
    FormRecords& operator=(const FormRecords&) = delete;

    qsizetype size() const { return m_firsts.empty() ? 0 : qsizetype(m_firsts.size()) - 1; }
    bool isEmpty() const { return size() == 0; }
    FormRecord operator[](qsizetype i) const
    {
        const quint32 first = m_firsts[size_t(i)];
        const quint32 next = m_firsts[size_t(i) + 1];
        return FormRecord(m_text.constData(), m_starts.data() + first, qsizetype(next - first - 1),
                          m_parses.empty() ? nullptr : &m_parses[size_t(i)]);
    }

    // A reader tells the records it reads them; from the second read on each record keeps what
    // its reader works out from it (FormRecord::keepParse). The text never changes, so neither
    // does a parse of it.
    void noteRead() const
    {
        if (m_reads < 2 && ++m_reads == 2)
            m_parses.resize(size_t(size()));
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
    static size_t count(const char16_t* begin, const char16_t* end, char16_t mark)
    {
        size_t found = 0;
        const char16_t* at = begin;
#if defined(__SSE2__)
        // Eight characters a step; each lane counts up to its limit before the sum is taken.
        const __m128i marks = _mm_set1_epi16(short(mark));
        while (end - at >= 8) {
            __m128i lanes = _mm_setzero_si128();
            for (int step = 0; step < 32767 && end - at >= 8; ++step, at += 8)
                lanes = _mm_sub_epi16(lanes, _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), marks));
            alignas(16) quint16 sums[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(sums), lanes);
            for (const quint16 sum : sums)
                found += sum;
        }
#endif
        for (; at != end; ++at)
            found += *at == mark;
        return found;
    }

    QString m_text;
    std::vector<quint32> m_starts;   // each record's column starts and its end mark
    std::vector<quint32> m_firsts;   // each record's first entry in m_starts, and one past the last
    mutable int m_reads = 0;
    mutable std::vector<std::unique_ptr<RecordParse>> m_parses;   // by record, once read twice
};
