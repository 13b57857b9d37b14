#pragma once
// The shared entries of a file's records, found by the record's own column bytes and the few
// values it was read with. Records repeat what an entry holds from employee to employee, so each
// distinct entry is made once per thread while it is kept here (the table forgets all of them
// when it grows past its limit; entries live on in the records that have them).
#include <QByteArray>
#include <QByteArrayView>
#include <QExplicitlySharedDataPointer>
#include <QHashFunctions>

#include <array>
#include <unordered_map>

template <class Entry, int Columns, class Extra>
class ZPRWQDEntryTable {
public:
    using Views = std::array<QByteArrayView, Columns>;

    // The entry of those bytes and values; make() builds it the first time.
    template <class Make>
    QExplicitlySharedDataPointer<const Entry> find(const Views& views, const Extra& extra, Make&& make)
    {
        size_t hash = qHash(extra);
        for (const QByteArrayView& view : views)
            hash = mix(hash, view);
        auto [at, end] = m_entries.equal_range(hash);
        for (; at != end; ++at)
            if (at->second.matches(views, extra))
                return at->second.entry;
        if (m_entries.size() >= kLimit)
            m_entries.clear();
        Kept kept;
        for (int i = 0; i < Columns; ++i) {
            kept.columns[size_t(i)] = views[size_t(i)].toByteArray();
            kept.null[size_t(i)] = views[size_t(i)].isNull();
        }
        kept.extra = extra;
        kept.entry = QExplicitlySharedDataPointer<const Entry>(make());
        return m_entries.emplace(hash, std::move(kept))->second.entry;
    }

private:
    static constexpr size_t kLimit = 4096;
    // The columns are a few bytes each: a plain multiplicative hash of them is enough to tell
    // a few hundred entries apart, and far cheaper than a string hash per column.
    static size_t mix(size_t hash, QByteArrayView view)
    {
        hash = (hash ^ size_t(view.size())) * 0x100000001b3ull;
        for (const char c : view)
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        return hash ^ (hash >> 29);
    }
    struct Kept {
        std::array<QByteArray, Columns> columns;
        std::array<bool, Columns> null{};   // a column past the line's end reads as no text at all
        Extra extra;
        QExplicitlySharedDataPointer<const Entry> entry;
        bool matches(const Views& views, const Extra& other) const
        {
            for (int i = 0; i < Columns; ++i)
                if (null[size_t(i)] != views[size_t(i)].isNull() || QByteArrayView(columns[size_t(i)]) != views[size_t(i)])
                    return false;
            return extra == other;
        }
    };
    std::unordered_multimap<size_t, Kept> m_entries;
};
