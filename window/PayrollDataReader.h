#pragma once
// What the form window asks of its payroll-data reader, in the reader's own terms. The reader of
// the import library implements it (directly or through a thin adapter where the program is put
// together); a window without one reads no payroll data.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;
class ZPRForm;
class ZPRPayrollDataLink;
class ZPRFormWindowController;
class ZPRWQDEfilerLink;
class ZPRWQDSupport;

// The pages of a form set in page order, the list the reader is given and fills.
using ZPRFormArray = QList<ZPRForm*>;

class PayrollDataReader {
public:
    virtual ~PayrollDataReader() = default;

    // The reader object the pages link to.
    virtual ZPRWQDSupport* wqdSupport() = 0;
    // The same reader as the pages' fills ask it (account IDs for fillIDs); none when it has none.
    virtual ZPRPayrollDataLink* payrollDataLink() { return nullptr; }

    // Plain setters; each only stores its value.
    virtual void setIncludeAll(bool includeAll) = 0;
    virtual void setFormWindow(QWidget* window) = 0;
    virtual QString vendorCode() const = 0;
    virtual void setVendorCode(const QString& code) = 0;
    virtual void setEmployeesAreSortedBySSN(bool sorted) = 0;
    virtual void setUIWagesFrom(qint32 source) = 0;
    virtual void setFormSet(ZPRFormArray* pages) = 0;
    virtual void setAnnualReportQuarterNumber(qint64 quarter) = 0;
    virtual void setFillingOutStateW2(bool filling) = 0;
    virtual void setMerging(bool merging) = 0;
    virtual void setStateStrings(const QStringList* states) = 0;
    virtual void setWindowController(ZPRFormWindowController* controller) = 0;
    virtual void setFirstDate(const std::optional<QDateTime>& date) = 0;
    virtual void setLastDate(const std::optional<QDateTime>& date) = 0;
    // The first and last date of the report the data file gives, for the e-filer.
    virtual std::optional<QDateTime> firstDate() const { return std::nullopt; }
    virtual std::optional<QDateTime> lastDate() const { return std::nullopt; }

    // Reads the data file into the pages; ein receives the company's EIN. False when the file
    // could not be read or its version was refused (the reader has shown why).
    virtual bool readWQD(const QString& path, ZPRFormArray& formSet, const ZPRFormArray* matrixSet,
                         ZPRWQDEfilerLink* efiler, QString& ein) = 0;
    // The same read in steps, as a merge makes it: `progress` hears now and then how many bytes
    // of the file are read of how many, and stops the read by answering false (cancelled is then
    // set); `recordsRead` runs once the records are read, before the pages are filled. Until then
    // no page changes, and a read that stops or fails leaves the reader's data as it was. A
    // reader that reads in one go runs recordsRead first and cannot be stopped.
    struct ReadSteps {
        std::function<bool(qint64 bytesRead, qint64 bytes)> progress;
        std::function<void()> recordsRead;
    };
    virtual bool readWQDInSteps(const QString& path, ZPRFormArray& formSet, const ZPRFormArray* matrixSet,
                                ZPRWQDEfilerLink* efiler, QString& ein, const ReadSteps& steps, bool& cancelled)
    {
        cancelled = false;
        if (steps.recordsRead)
            steps.recordsRead();
        return readWQD(path, formSet, matrixSet, efiler, ein);
    }
    // What the data file would add to the pages if merged, looked at before any of it is read:
    // the records of it that the set takes, its checks, and those of its checks already in the
    // set (the same employee with a check of the same date), its recipients and those whose TIN
    // a recipient of the set has, and why the read would refuse it (a clause: "it is empty";
    // empty when it reads). The next read of the file reads what the preview looked at. None
    // when the reader does not look ahead.
    struct MergePreview {
        qint64 records = 0;
        qint64 checks = 0;
        qint64 checksAlreadyRead = 0;
        qint64 recipients = 0;
        qint64 recipientsAlreadyRead = 0;
        QString unreadable;
    };
    virtual std::optional<MergePreview> previewMerge(const QString& path, bool form1099)
    {
        (void)path;
        (void)form1099;
        return std::nullopt;
    }
    // The merge the last preview was for is not made.
    virtual void forgetMergePreview() {}
    // The data file the last read found but could not read, and why (a clause: "it is empty");
    // nothing when that read had its file or found none at all.
    struct UnreadableFile {
        QString path;
        QString reason;
    };
    virtual std::optional<UnreadableFile> unreadableFile() const { return std::nullopt; }
    // The report period of the data file (year, quarter, month; 0 for what it does not give),
    // for the e-filer.
    virtual void getWQDDates(qint64& year, qint64& quarter, qint64& month) const { year = quarter = month = 0; }
    // The quarter the user chose at opening becomes the reader's period; the date fields refill.
    virtual void setProperDatesFromQuarterSelect(qint64 quarter, ZPRFormArray& formSet) = 0;
    // The employees of the data file (for the filing counts); 0 when it does not know.
    virtual qint64 returnEmployeeCount(const QString& name) const
    {
        (void)name;
        return 0;
    }

    // ---- State forms of a W-2 set ----
    // Set while the data file is read again into an added state form alone.
    virtual void setProcessingStateList(bool processing) { (void)processing; }
    // The state the reader fills for (the first page's at a read).
    virtual QString stateName() const { return QString(); }
    virtual void setStateName(const QString& state) { (void)state; }
    // The employees of the data file that belong to the state's W-2 form.
    virtual qint64 empCountForState(const QString& state) const
    {
        (void)state;
        return 0;
    }
    // The 1099 payers of the read: TIN type, first, middle and last name of the payer at the
    // index; "" past the end of the list.
    struct Payer {
        QString tinType, firstName, middleName, lastName;
    };
    virtual std::optional<Payer> payer(qsizetype index) const
    {
        (void)index;
        return std::nullopt;
    }
};
