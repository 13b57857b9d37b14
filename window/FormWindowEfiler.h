#pragma once
// What the form window asks of its e-filer, in the e-filer's own terms. The e-filer of the efile
// library implements it (through a thin adapter where the program is put together); a window
// without one files nothing.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;
class ZPRForm;
class ZPRWQDEfilerLink;
class ZPRWQDSupport;

class FormWindowEfiler {
public:
    virtual ~FormWindowEfiler() = default;

    // The e-filer as the payroll-data reader sees it (it tells it the source program).
    virtual ZPRWQDEfilerLink* readerLink() = 0;

    // Plain setters; each only stores its value.
    virtual void setFormWindow(QWidget* window) = 0;
    virtual void setFormTitle(const QString& title) = 0;
    virtual void setEin(const QString& ein) = 0;
    virtual void setFormSet(const QList<ZPRForm*>& pages) = 0;
    // Pages of the set that the filing leaves out of its contents: optional pages not shown.
    virtual void setPagesLeftOut(const QList<ZPRForm*>& pages) { (void)pages; }
    virtual void setWqdSupport(ZPRWQDSupport* reader) = 0;
    virtual void setFirstDate(const std::optional<QDateTime>& date) = 0;
    virtual void setLastDate(const std::optional<QDateTime>& date) = 0;
    virtual void setFormState(const QString& state) = 0;
    virtual void setStateStrings(const QStringList& states) = 0;
    // A transmittal page filed with the set (W-3 or 1096), or null.
    virtual void setOptionalForm(ZPRForm* page) = 0;
    virtual void setVendorCode(const QString& code) = 0;
    virtual QString vendorCode() const = 0;
    virtual std::optional<QDateTime> firstDate() const = 0;
    virtual std::optional<QDateTime> lastDate() const = 0;
    // The data file's year, quarter and month, and the period code (3 monthly, 2 quarterly).
    virtual void setWQDDates(qint64 year, qint64 quarter, qint64 month, qint64 period) = 0;
    virtual void setCounts(qint64 employeeCount, qint64 pageCount, qint64 statementCount) = 0;

    // The filing header and contents files at the path; false after an alert.
    virtual bool writeHeader(const QString& path) = 0;
    virtual bool writeContents(const QString& path) = 0;
    // Starts an e-file run with the option code (1 for sets that are neither W-2 nor 1099).
    virtual void efileForm(qint64 option) = 0;
    // The outcome of the last run: 0 uploaded (or still waiting for its signature), else failed.
    virtual qint64 lastError() const { return 0; }
    // The last upload the client confirmed from this e-filer (when, and its filing identifier).
    struct Filed {
        QDateTime filedAt;
        QString identifier;
    };
    virtual std::optional<Filed> lastFiled() const { return std::nullopt; }
    // The window's own work before efileForm shown in the run's progress (opened by the first
    // step); endSteps closes it when the window stops before efileForm.
    virtual void showStep(const QString&) {}
    virtual void endSteps() {}
    // Ends a signing run of this e-filer that is still open, as Cancel.
    virtual void cancelSigning() = 0;
};
