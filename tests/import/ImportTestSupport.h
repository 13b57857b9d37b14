#pragma once
// What the reader's tests share: bundle resources with a reference database built from the
// shipped SQL and a name-matching table, the reader over a temporary file, and a log watch.
#include "import/ZPRWQDSupport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace import_test {

// A new folder with KestrinData.vqd (the shipped SQL, then the extra scripts) and NameMatching.txt
// (the shipped one, or the given bytes; none at all for an empty optional of nameMatching).
QByteArray shippedNameMatching();
QString makeResources(const QList<QByteArray>& extraScripts = {},
                      const std::optional<QByteArray>& nameMatching = shippedNameMatching());
// Points the bundle resources at the folder; the tax table and the company store start afresh.
void useResources(const QString& folder);
// Leaves the resources to the program again.
void restoreResources();

// Writes the text (TABs written as "|", CR LF after each line) to a new file and reads it.
bool readText(ZPRWQDSupport& reader, const QString& lines, QString* ein = nullptr);

// What the system log got since the watch was made.
class LogWatch {
public:
    LogWatch();
    QString text() const;

private:
    qint64 m_start;
};

} // namespace import_test
