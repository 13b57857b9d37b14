/*
 * Runs print jobs by preparing a QPrinter and handing it to the caller's print function. One
 * service asks through a print dialog and reuses the answer for later jobs; the other writes each
 * job to a numbered PDF in a folder. The second installs itself as the shared service while it
 * exists and then restores the previous one, so such objects must be destroyed in reverse order of
 * creation.
 */
#include "window/ZPRPrintService.h"

#include "platform/Presenter.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// Returns the pointer by reference so that setShared can assign it; null selects the panel
// service.
ZPRPrintService*& installed()
{
    static ZPRPrintService* service = nullptr;
    return service;
}

// "<folder>/name.pdf" as "<folder>/name-<n>.pdf".
QString numberedFileName(const QString& path, int number)
{
    const QFileInfo info(path);
    // completeBaseName keeps inner dots, so "a.b.pdf" with number 2 becomes "a.b-2.pdf".
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('-') + QString::number(number) + suffix;
}

} // namespace

ZPRPrintService& ZPRPrintService::shared()
{
    static ZPRPanelPrintService panelService;
    return installed() ? *installed() : panelService;
}

void ZPRPrintService::setShared(ZPRPrintService* service) { installed() = service; }

bool ZPRPanelPrintService::run(const Job& job, const PrintJob& print)
{
    QPrinter printer(QPrinter::HighResolution);
    if (job.showPanel) {
        QPrintDialog panel(&printer, job.window);
        if (platform::Presenter::shared().runDialog(panel) != QDialog::Accepted)
            return false;
        m_printerName = printer.printerName();
        m_outputFileName = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
        // Counting restarts with each accepted panel. The next job without one raises this to 1
        // and adds 1, giving "name-2.pdf".
        m_jobsToFile = 0;
    } else if (!m_outputFileName.isEmpty()) {
        // Later jobs of a run printed to a file go beside it, so that none replaces another.
        printer.setOutputFileName(numberedFileName(m_outputFileName, ++m_jobsToFile + 1));
    } else if (!m_printerName.isEmpty()) {
        printer.setPrinterName(m_printerName);
    }
    return print(printer, {});
}

ZPRPdfPrintService::ZPRPdfPrintService(const QString& folder)
    : m_previous(installed())
    , m_folder(folder)
{
    setShared(this);
}

ZPRPdfPrintService::~ZPRPdfPrintService() { setShared(m_previous); }

bool ZPRPdfPrintService::run(const Job& job, const PrintJob& print)
{
    const int number = int(m_jobs.size()) + 1;
    // Recorded before the panel's answer, so a refused job stays listed as not printed and uses up
    // its number.
    m_jobs.push_back({job, QStringLiteral("%1/job-%2.pdf").arg(m_folder).arg(number), false});
    if (job.showPanel && panelAnswer && !panelAnswer(number, job))
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_jobs.back().path);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    // An index stays valid if m_jobs grows and moves its elements.
    const size_t index = m_jobs.size() - 1;
    const SheetPrinted told = [this, index](const ZPRForm& page) {
        if (sheetPrinted)
            sheetPrinted(m_jobs[index], page);
    };
    const bool printed = print(printer, told);
    m_jobs.back().printed = printed;
    if (jobPrinted)
        jobPrinted(m_jobs.back());
    return printed;
}
