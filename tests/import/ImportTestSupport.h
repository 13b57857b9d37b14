#pragma once
// What the reader's tests share: bundle resources with a reference database built from the
// shipped SQL and a name-matching table, the reader over a temporary file, and a log watch.
#include "import/ZPRWQDSupport.h"
#include "import/ZPRWQDEmployeeList.h"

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
    ZPRForm* returnFormAt(qint64 position) const override { return m_pages ? m_pages->value(position) : nullptr; }
    // A page of the form file that is in no list yet (page 1 of a test's set); none when unreadable.
    ZPRForm* loadPage(const QString& path);

    QList<std::pair<ZPRForm*, bool>> calculated;
    QList<std::pair<QString, qint64>> inserted;   // path and insertAfter of each insertFormFile

private:
    ZPRFormArray* m_pages = nullptr;
    std::vector<std::unique_ptr<ZPRForm>> m_owned;
};

// Stands in for the employee list of the layer above while installed: keeps the columns of the
// EMP, GEN, ESI and ELI records the reader hands it, each GEN, ESI and ELI record with the number
// of the EMP record before it (-1 before any), and answers every ESI record with esiAnswer.
class RecordingEmployees : public ZPRWQDEmployeeList {
public:
    struct Record {
        ZPRWQDTag tag;
        qsizetype employee;
        QStringList columns;
    };
    // Installs the factory; the readers made while the installation lives record into lists that
    // last() names, the newest last.
    class Installation {
    public:
        Installation();
        ~Installation();
        RecordingEmployees* last() const;
    };
    static inline qint64 esiAnswer = 0;

    void setPimCodeManager(ZPRWQDPIMCodeManager*) override {}
    void setPimItems(std::shared_ptr<ZPRWQDPIMItems>) override {}
    void setWQDManager(ZPRWQDSupport*) override {}
    void setUIWagesFrom(qint32) override {}
    void setEmployeesAreSortedBySSN(bool) override {}
    void setStateName(const QString& state) override { stateName = state; }
    void setMerging(bool merging) override { mergingFlags.append(merging); }
    void setFormDate(const ZPRDateObject* period) override { formDate = period; }
    void initWithLineParts(const QStringList& columns, bool, const QStringList*, ZPRWQDFormSetHost*) override;
    void genWithLineParts(const QStringList& columns) override { add(ZPRWQDTag::GEN, columns); }
    qint64 esiWithLineParts(const QStringList& columns) override
    {
        add(ZPRWQDTag::ESI, columns);
        return esiAnswer;
    }
    void eliWithLineParts(const QStringList& columns) override { add(ZPRWQDTag::ELI, columns); }
    void sortEmployees() override { calls.append("sort"); }
    void remomveNonApplicableEmployees(const QString& state) override { calls.append("remove " + state); }
    void removeInactiveEmployees() override { calls.append("inactive"); }
    qint64 employeeCount() const override { return employees.size(); }
    qint64 empCountForState(const QString&) const override { return 0; }
    qint64 employeeTaxStateCount(const QString&) const override { return 0; }
    std::optional<platform::Decimal> returnELITotal(const ZPRDateObject&, qint64) const override { return {}; }
    std::optional<platform::Decimal> returnELIWages(const ZPRDateObject&, qint64) const override { return {}; }
    std::optional<platform::Decimal> returnESITotal(const ZPRDateObject&, qint64) const override { return {}; }
    std::optional<platform::Decimal> returnESIWages(const ZPRDateObject&, qint64) const override { return {}; }

    // The columns of the records of a tag, of one employee or of all.
    QList<QStringList> records(ZPRWQDTag tag, qsizetype employee = -2) const;
    QStringList employeeNames() const;

    QList<QStringList> employees;
    QList<Record> items;
    QList<bool> mergingFlags;
    QStringList calls;
    QString stateName;
    const ZPRDateObject* formDate = nullptr;

private:
    void add(ZPRWQDTag tag, const QStringList& columns) { items.append({tag, employees.size() - 1, columns}); }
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
