#pragma once
// Names, tags and keywords of forms compare without regard to case.
#include <QLatin1String>
#include <QString>
#include <QStringView>
#include <initializer_list>

namespace NameCompare {

namespace detail {

constexpr char16_t asciiFolded(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// Names are nearly always ASCII, where folding is A-Z to a-z; at the first other character on
// either side the whole pair goes to the general comparison (some non-ASCII letters fold to ASCII).
template <class Other>
bool sameFolded(QStringView a, const Other& b)
{
    const QChar* x = a.constData();
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t p = x[i].unicode();
        const char16_t q = char16_t(QChar(b[i]).unicode());
        if (p >= 0x80 || q >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (asciiFolded(p) != asciiFolded(q))
            return false;
    }
    return true;
}

} // namespace detail

// Case folding keeps a text's length, so texts of two lengths never match: most names a page
// compares are told apart by that alone.
inline bool sameName(const QString& a, const QString& b)
{
    return a.size() == b.size() && detail::sameFolded(a, b);
}
inline bool sameName(const QString& a, QLatin1String b)
{
    return a.size() == b.size() && detail::sameFolded(a, b);
}
inline bool sameName(QStringView a, const QString& b)
{
    return a.size() == b.size() && detail::sameFolded(a, b);
}

// The key a name is looked up by: its case folding. ASCII names, often already folded, skip the
// general folding and its new string.
inline QString foldedKey(const QString& name)
{
    bool upper = false;
    for (const QChar c : name) {
        if (c.unicode() >= 0x80)
            return name.toCaseFolded();
        upper = upper || (c.unicode() >= u'A' && c.unicode() <= u'Z');
    }
    if (!upper)
        return name;
    QString key(name.size(), Qt::Uninitialized);
    QChar* out = key.data();
    for (const QChar c : name)
        *out++ = QChar(detail::asciiFolded(c.unicode()));
    return key;
}

inline bool nameIn(const QString& name, std::initializer_list<QLatin1String> names)
{
    for (const QLatin1String candidate : names)
        if (sameName(name, candidate))
            return true;
    return false;
}

} // namespace NameCompare
