#pragma once
// Records built in code for the employee tests: a tag, padded to its column count, with the
// given columns set.
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace employees_test {

using Columns = std::initializer_list<std::pair<int, QString>>;

inline QStringList record(const char* tag, qsizetype count, Columns values)
{
    QStringList columns(count, QString());
    columns[0] = QString::fromLatin1(tag);
    for (const auto& [index, value] : values)
        columns[index] = value;
    return columns;
}

inline QStringList emp(Columns values) { return record("EMP", 66, values); }
inline QStringList gen(Columns values) { return record("GEN", 27, values); }
inline QStringList esi(Columns values) { return record("ESI", 18, values); }
inline QStringList eli(Columns values) { return record("ELI", 16, values); }

} // namespace employees_test
