/*
 * Settles, from the texts alone, the name a person or company goes by and the kind of a TIN.
 */
#include "import/ZPRWQDPeople.h"

#include "import/ZPRWQDSupport.h"

namespace wqd {

QString fullName(const QString& first, const QString& middle, const QString& last)
{
    return first.isEmpty() ? QString("") : ZPRWQDSupport::combineThreeNames(first, middle, last);
}

QString nameOf(const QString& company, const QString& fullName, const QString& name)
{
    // Tried from the last parameter to the first: "C", "F" and "" give "F".
    for (const QString* candidate : {&name, &fullName, &company})
        if (!candidate->isEmpty())
            return *candidate;
    return QString("");
}

bool tinHasEINHyphen(const QString& tin) { return tin.size() > 2 && tin[2] == QLatin1Char('-'); }

bool tinIsITIN(const QString& tin)
{
    // Characters before the first digit are passed over: "-912" is true, "192" false.
    for (const QChar c : tin)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return c == QLatin1Char('9');
    return false;
}

} // namespace wqd
