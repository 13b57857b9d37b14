#pragma once
// The shared entries of a file's records, found by the record's own column bytes and the few
// values it was read with. Records repeat what an entry holds from employee to employee, so each
// distinct entry is made once per thread while it is kept here (the table forgets all of them
// when it grows past its limit; entries live on in the records that have them).
#include "import/ZPRWQDFraming.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QExplicitlySharedDataPointer>
#include <QHashFunctions>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>

template <class Entry, int Columns, class Extra>
class ZPRWQDEntryTable {
public:
    using Views = std::array<QByteArrayView, Columns>;

    // The entry of those bytes and values; make() builds it the first time.
    template <class Make>
    const QExplicitlySharedDataPointer<const Entry>& find(const Views& views, const Extra& extra, Make&& make)
    {
        // Employees paid alike repeat one another's records in the same order: the entry that
        // came after the last one found the last time is tried before any hash is made.
        if (m_last && m_last->next && m_last->next->matches(views, extra)) {
            m_last = m_last->next;
            return m_last->entry;
        }
        Kept* found = lookUp(views, extra, make);
        if (m_last)
            m_last->next = found;
        m_last = found;
        return found->entry;
    }

private:
    static constexpr size_t kLimit = 4096;
    struct Kept;
    template <class Make>
    Kept* lookUp(const Views& views, const Extra& extra, Make&& make)
    {
        size_t hash = qHash(extra);
        for (const QByteArrayView& view : views)
            hash = mix(hash, view);
        auto [at, end] = m_entries.equal_range(hash);
        for (; at != end; ++at)
            if (at->second.matches(views, extra))
                return &at->second;
        if (m_entries.size() >= kLimit) {
            m_entries.clear();
            m_last = nullptr;
        }
        Kept kept;
        for (int i = 0; i < Columns; ++i) {
            kept.columns[size_t(i)] = views[size_t(i)].toByteArray();
            kept.null[size_t(i)] = views[size_t(i)].isNull();
        }
        kept.extra = extra;
        kept.entry = QExplicitlySharedDataPointer<const Entry>(make());
        return &m_entries.emplace(hash, std::move(kept))->second;
    }
    // The columns are a few bytes each and entries differ in them as a whole: each column's
    // length and its first and last eight bytes tell a few hundred entries apart, at a cost that
    // does not grow with the column (equal hashes are told apart by the columns themselves).
    static size_t mix(size_t hash, QByteArrayView view)
    {
        std::uint64_t head = 0, tail = 0;
        const size_t size = size_t(view.size());
        if (size > 0)
            std::memcpy(&head, view.data(), std::min<size_t>(size, 8));
        if (size > 8)
            std::memcpy(&tail, view.data() + size - 8, 8);
        hash = (hash ^ size) * 0x9E3779B97F4A7C15ull;
        hash = (hash ^ head) * 0x9E3779B97F4A7C15ull;
        hash = (hash ^ tail) * 0x9E3779B97F4A7C15ull;
        return hash ^ (hash >> 32);
    }
    static bool same(QByteArrayView a, QByteArrayView b) { return wqd::sameBytes(a, b); }
    struct Kept {
        std::array<QByteArray, Columns> columns;
        std::array<bool, Columns> null{};   // a column past the line's end reads as no text at all
        Extra extra;
        QExplicitlySharedDataPointer<const Entry> entry;
        Kept* next = nullptr;   // the entry found after this one the last time
        bool matches(const Views& views, const Extra& other) const
        {
            for (int i = 0; i < Columns; ++i)
                if (null[size_t(i)] != views[size_t(i)].isNull() || !same(columns[size_t(i)], views[size_t(i)]))
                    return false;
            return extra == other;
        }
    };
    std::unordered_multimap<size_t, Kept> m_entries;   // its nodes stay where they are until cleared
    Kept* m_last = nullptr;                            // the entry found last
};
