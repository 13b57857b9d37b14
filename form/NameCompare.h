#pragma once
// Names, tags and keywords of forms compare without regard to case.
#include <QLatin1String>
#include <QString>
#include <initializer_list>

namespace NameCompare {

// Case folding keeps a text's length, so texts of two lengths never match: most names a page
// compares are told apart by that alone.
inline bool sameName(const QString& a, const QString& b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}
inline bool sameName(const QString& a, QLatin1String b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

inline bool nameIn(const QString& name, std::initializer_list<QLatin1String> names)
{
    for (const QLatin1String candidate : names)
        if (sameName(name, candidate))
            return true;
    return false;
}

} // namespace NameCompare
