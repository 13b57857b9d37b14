#pragma once
// Names, tags and keywords of forms compare without regard to case.
#include <QLatin1String>
#include <QString>
#include <initializer_list>

namespace NameCompare {

inline bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
inline bool sameName(const QString& a, QLatin1String b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

inline bool nameIn(const QString& name, std::initializer_list<QLatin1String> names)
{
    for (const QLatin1String candidate : names)
        if (name.compare(candidate, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace NameCompare
