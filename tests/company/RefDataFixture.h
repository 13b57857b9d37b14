#pragma once
// Reference databases for the tests, built from the shipped SQL with the real SQLCipher, and a
// watch on the system log.
#include <QByteArray>
#include <QList>
#include <QString>

#include <ostream>

// Readable QString values in assertion messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace refdata_fixture {

// A new folder holding KestrinData.vqd built from the shipped SQL (unless withShippedData is
// false) followed by the extra scripts, with the key of the setting.
QString buildDatabaseFolder(const QList<QByteArray>& extraScripts = {}, bool withShippedData = true);
// The shipped data, built once per test program.
QString shippedDatabaseFolder();
// Points the bundle resources at the folder and drops the shared tax table.
void useDatabaseFolder(const QString& folder);
// One shipped SQL file's text.
QByteArray shippedScript(const QString& fileName);

// What the system log gained since the watch was made.
class LogWatch {
public:
    LogWatch();
    QString added() const;
private:
    qint64 m_start = 0;
};

} // namespace refdata_fixture
