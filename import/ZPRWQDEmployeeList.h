#pragma once
// What the payroll-data reader asks of the employee list of one read. The list lives in a layer
// above the reader, so the reader sees it only through this interface and makes it with the
// factory the program installs at start-up. Without a factory (tools, the reader's own tests)
// the reader has no employee list and EMP, GEN, ESI and ELI records are dropped.
#include "form/PayrollDataSources.h"
#include "import/ZPRWQDFormSetHost.h"
#include "import/ZPRWQDFraming.h"
#include "import/ZPRWQDPIMCodeManager.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ZPRDateObject;
class ZPRWQDFormSetHost;
class ZPRWQDSupport;

class ZPRWQDEmployeeList : public ZPREmployeeItemSums {
public:
    using Factory = std::function<std::unique_ptr<ZPRWQDEmployeeList>()>;
    // The program's factory; an empty one leaves readers without employee lists.
    static void setFactory(Factory factory);
    static std::unique_ptr<ZPRWQDEmployeeList> make();
    // A list of its own with every employee and record of this one, its employees asking the
    // payroll items of that manager; none from a list that cannot be copied. The reader's other
    // links are set on it as on a new list.
    virtual std::unique_ptr<ZPRWQDEmployeeList> copy(ZPRWQDPIMCodeManager* pimCodes) const
    {
        (void)pimCodes;
        return nullptr;
    }

    // Plain setters: the reader's payroll items and their manager, the reader itself, the page
    // options and the report period of the read (the reader's own object, valid for its life).
    virtual void setPimCodeManager(ZPRWQDPIMCodeManager* manager) = 0;
    virtual void setPimItems(std::shared_ptr<ZPRWQDPIMItems> items) = 0;
    virtual void setWQDManager(ZPRWQDSupport* reader) = 0;
    virtual void setUIWagesFrom(qint32 source) = 0;
    virtual void setEmployeesAreSortedBySSN(bool sorted) = 0;
    virtual void setStateName(const QString& state) = 0;
    virtual void setMerging(bool merging) = 0;
    virtual void setFormDate(const ZPRDateObject* period) = 0;

    // One EMP record (padded): a new employee, or in a merging read the known employee of its SSN.
    virtual void initWithLineParts(const QStringList& columns, bool includeAll, const QStringList* stateStrings,
                                   ZPRWQDFormSetHost* windowController) = 0;
    // GEN, ESI and ELI records go to the employee of the last EMP record; before any they are
    // dropped. An ESI record answers 0, or the unique id of the local item the year's conversion
    // list turns its item into: it is then not kept, and the reader reads it as an ELI record.
    virtual void genWithLineParts(const QStringList& columns) = 0;
    virtual qint64 esiWithLineParts(const QStringList& columns) = 0;
    virtual void eliWithLineParts(const QStringList& columns) = 0;
    // The same records as the reader splits them, views into the file's bytes: a list that reads
    // them as views is spared a string per column. By default they are handed on as texts.
    virtual void genWithColumns(const wqd::LineColumns& columns) { genWithLineParts(columns.texts()); }
    virtual qint64 esiWithColumns(const wqd::LineColumns& columns) { return esiWithLineParts(columns.texts()); }
    virtual void eliWithColumns(const wqd::LineColumns& columns) { eliWithLineParts(columns.texts()); }
    // Told when a text's records are handled: the employee of the last EMP record has all of its
    // records of that text. Nothing by default.
    virtual void employeeRecordsRead() {}

    // The employee fields of the pages, filled before the pages are calculated; nothing by default.
    virtual void fillFromWQD(const ZPRDateObject& date, const ZPRFormArray& formSet)
    {
        (void)date;
        (void)formSet;
    }
    // The employee fields filled after the pages were calculated; nothing by default.
    virtual void fillFromWQDLate(const ZPRDateObject* date, const ZPRFormArray& formSet)
    {
        (void)date;
        (void)formSet;
    }

    // Every check of every employee: the employee's SSN (as an EMP record's is kept) and the
    // check's date. Nothing by default.
    virtual void forEachCheck(const std::function<void(const QString& ssn, const std::optional<QDateTime>& checkDate)>& visit) const
    {
        (void)visit;
    }
    virtual void sortEmployees() = 0;
    virtual void remomveNonApplicableEmployees(const QString& state) = 0;
    virtual void removeInactiveEmployees() = 0;
    virtual qint64 employeeCount() const = 0;
    // Employees whose own state is the given one, ignoring case.
    virtual qint64 empCountForState(const QString& state) const = 0;
    // Employees with a state or local record of the state, ignoring case.
    virtual qint64 employeeTaxStateCount(const QString& state) const = 0;
    // Whether a state or local record of some employee books the tax type in the state (ignoring case).
    virtual bool itemRecordOfState(qint64 taxType, const QString& state) const
    {
        (void)taxType;
        (void)state;
        return false;
    }
};
