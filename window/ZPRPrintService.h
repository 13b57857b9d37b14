#pragma once
// Where print jobs go. Every job gets a printer of its own, so no job changes what another one
// prints with. The panel service asks through the print panel (a sheet over the window, through
// the presenter) and prints to the printer or file chosen there; the PDF service prints each job
// to a file of its own in a folder, for tests and files made without asking.
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QPrinter;
class QWidget;
class ZPRForm;

class ZPRPrintService {
public:
    struct Job {
        bool showPanel = true;       // the print panel comes first; cancelling it cancels the job
        QWidget* window = nullptr;   // the panel is a sheet over this window
        // Sheet n shows page n; the pages live while the job runs. Empty for a job whose sheets
        // are made one at a time as it prints, each dropped once printed.
        QList<ZPRForm*> pages;
    };
    // Told of each sheet once it is painted, while its page still exists.
    using SheetPrinted = std::function<void(const ZPRForm& page)>;
    // Paints the job onto its printer, telling `sheetPrinted` (when set) of every sheet; false
    // when it could not.
    using PrintJob = std::function<bool(QPrinter& printer, const SheetPrinted& sheetPrinted)>;

    virtual ~ZPRPrintService() = default;
    // True when the job was printed: the panel (if shown) accepted and the painting done.
    virtual bool run(const Job& job, const PrintJob& print) = 0;

    static ZPRPrintService& shared();
    // Installs a service (not owned); nullptr restores the panel service.
    static void setShared(ZPRPrintService* service);
};

class ZPRPanelPrintService : public ZPRPrintService {
public:
    bool run(const Job& job, const PrintJob& print) override;

private:
    // A job printed without the panel goes where the last panel sent the previous one.
    QString m_printerName;
    QString m_outputFileName;
    int m_jobsToFile = 0;
};

class ZPRPdfPrintService : public ZPRPrintService {
public:
    struct Record {
        Job job;
        QString path;        // "<folder>/job-<n>.pdf", n from 1
        bool printed = false;
    };
    // Installs itself as the shared service, and puts back the previous one when it goes.
    explicit ZPRPdfPrintService(const QString& folder);
    ~ZPRPdfPrintService() override;

    // Answers the panel of a job that shows it (the job's number from 1); empty: accepted.
    std::function<bool(int number, const Job& job)> panelAnswer;
    // Told of each sheet of a job once it is painted, while its page exists (a wizard's copies
    // are made one at a time and dropped once printed).
    std::function<void(const Record& record, const ZPRForm& page)> sheetPrinted;
    // Told of each job once it is printed or failed.
    std::function<void(const Record& record)> jobPrinted;
    const std::vector<Record>& jobs() const { return m_jobs; }

    bool run(const Job& job, const PrintJob& print) override;

private:
    ZPRPrintService* m_previous;
    QString m_folder;
    std::vector<Record> m_jobs;
};
