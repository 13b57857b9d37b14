#pragma once
// What the reader's tests share: bundle resources with a reference database built from the
// shipped SQL and a name-matching table, the reader over a temporary file, and a log watch.
#include "import/ZPRWQDSupport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

// The form window as the reader sees it: it records the page calculations it is asked for, and
// reads plain form files into pages of the list it is given, placed as the window places them.
class PageHost : public ZPRWQDFormSetHost {
public:
    void setPages(ZPRFormArray* pages) { m_pages = pages; }
    void calculateForm(ZPRForm& page, bool runRules) override { calculated.append({&page, runRules}); }
    // After the page at insertAfter, or behind the list for kAppendPage; marked added after the
    // fact. None for a file that cannot be read.
    ZPRForm* insertFormFile(const QString& path, qint64 insertAfter) override;
    // A page of the form file that is in no list yet (page 1 of a test's set); none when unreadable.
    ZPRForm* loadPage(const QString& path);

    QList<std::pair<ZPRForm*, bool>> calculated;
    QList<std::pair<QString, qint64>> inserted;   // path and insertAfter of each insertFormFile

private:
    ZPRFormArray* m_pages = nullptr;
    std::vector<std::unique_ptr<ZPRForm>> m_owned;
};

// What the system log got since the watch was made.
class LogWatch {
public:
    LogWatch();
    QString text() const;

private:
    qint64 m_start;
};

} // namespace import_test
