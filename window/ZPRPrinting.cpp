#include "window/ZPRPrinting.h"

#include "company/ZPRCompanyData.h"
#include "form/ZPRForm.h"
#include "platform/Presenter.h"
#include "window/ProgressWindow.h"
#include "window/ZPRFormPrintView.h"
#include "window/ZPRPrintService.h"

#include <QFileInfo>
#include <QLocale>
#include <QPrinter>

#include <algorithm>

namespace {

// In a paused print a page that is not higher than wide prints between side margins of this size.
constexpr double kPausedLandscapeMargins = 100.0;
constexpr qint32 kArchivedFromStage = 2;

} // namespace

qint64 ZPRPrinting::phaseFor(bool fromW2W3Print) const
{
    return fromW2W3Print ? 2 : m_host.isW2() ? 0 : m_host.currentStage();
}

QWidget* ZPRPrinting::windowFor(bool fromW2W3Print) const
{
    QWidget* wizard = fromW2W3Print ? m_host.wizardWindow() : nullptr;
    return wizard ? wizard : m_host.printWindow();
}

bool ZPRPrinting::formPrint(const ZPRFormArray& pages, bool fromW2W3Print, qint64 passedMaxPages)
{
    const ZPRFormArray sheets = pages.mid(0, std::clamp<qint64>(passedMaxPages, 0, pages.size()));
    if (sheets.isEmpty())
        return false;
    if (std::any_of(sheets.cbegin(), sheets.cend(), [](const ZPRForm* page) { return page->formSpecialPrint(); })) {
        // The paused print walks the same pages a single job would print, and nothing else.
        m_specialList = sheets;
        m_specialPhase = phaseFor(fromW2W3Print);
        m_specialPageCounter = 0;
        m_specialWindow = windowFor(fromW2W3Print);
        while (specialPrint()) {
        }
        const bool printedAll = m_specialPageCounter == m_specialList.size();
        m_specialList.clear();   // the pages are the window's; none is kept past the print
        return printedAll;
    }
    ZPRFormPrintView view;
    view.setFormSet(sheets);
    view.setFormCount(sheets.size());
    const bool success = runJob(view, sheets, fromW2W3Print);
    if (!fromW2W3Print)
        printOperationDidRunMain(success);
    return success;
}

bool ZPRPrinting::formPrintMade(const ZPRFormPrintView::SheetMaker& make, qint64 count)
{
    if (count <= 0)
        return false;
    ZPRFormPrintView view;
    view.setSheetMaker(make, count);
    return runJob(view, {}, true);
}

bool ZPRPrinting::runJob(ZPRFormPrintView& view, const ZPRFormArray& pages, bool fromW2W3Print)
{
    view.setPrintingPhase(phaseFor(fromW2W3Print));
    view.setFieldPainter(m_fieldPainter);
    QWidget* window = windowFor(fromW2W3Print);
    return ZPRPrintService::shared().run({true, window, pages},
                                         [&](QPrinter& printer, const ZPRPrintService::SheetPrinted& sheetPrinted) {
                                             // Shown once the panel has been answered, while the sheets are painted.
                                             ProgressWindow progress(window, m_host.jobTitle(fromW2W3Print), view.formCount());
                                             progress.start();
                                             const auto painted = [&](const ZPRForm& page) {
                                                 progress.sheetPainted();
                                                 if (sheetPrinted)
                                                     sheetPrinted(page);
                                             };
                                             const bool printed = view.print(printer, painted,
                                                                             [&progress](qint64 n) { return progress.sheetPrinted(n); });
                                             if (progress.cancelled() && progress.sheetsPainted() > 0) {
                                                 // The job has ended: its window goes before the word on the file, which
                                                 // it would otherwise stand over.
                                                 progress.hide();
                                                 tellPartialFile(printer, progress.sheetsPainted(), view.formCount(), window);
                                             }
                                             return printed;
                                         });
}

void ZPRPrinting::tellPartialFile(const QPrinter& printer, qint64 printed, qint64 sheets, QWidget* window)
{
    // A file looks whole when opened later: it must be known that it is not.
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty() || printed >= sheets)
        return;
    const QLocale locale;
    platform::Presenter::shared().alert(
        QStringLiteral("Printing stopped."),
        QStringLiteral("Printing was stopped after sheet %1 of %2. The file \"%3\" holds only %4.")
            .arg(locale.toString(printed), locale.toString(sheets), QFileInfo(printer.outputFileName()).fileName(),
                 printed == 1 ? QStringLiteral("that sheet") : QStringLiteral("those %1 sheets").arg(locale.toString(printed))),
        {QStringLiteral("OK")}, window, platform::AlertStyle::Informational);
}

bool ZPRPrinting::specialPrint()
{
    if (m_specialPageCounter >= m_specialList.size())
        return false;
    ZPRForm* page = m_specialList[m_specialPageCounter];
    const bool pauses = page->formSpecialPrint();
    if (pauses)
        platform::Presenter::shared().alert(
            QStringLiteral("Printing paused..."),
            QStringLiteral("Please insert the next page of the form (generally, this means turn over the previous "
                           "page and re-insert it,) and press OK."),
            {QStringLiteral("OK")}, m_specialWindow);
    ZPRFormPrintView view;
    view.setFormSet({page});
    view.setFormCount(1);
    view.setPrintingPhase(m_specialPhase);
    view.setFieldPainter(m_fieldPainter);
    view.setSideMargins(page->pageHeightInPoints() > page->pageWidthInPoints() ? 0 : kPausedLandscapeMargins);
    const bool showPanel = m_specialPageCounter == 0 || pauses;
    ++m_specialPageCounter;
    const bool printed = ZPRPrintService::shared().run({showPanel, m_specialWindow, {page}},
                                                       [&](QPrinter& printer, const ZPRPrintService::SheetPrinted& sheetPrinted) {
                                                           return view.print(printer, sheetPrinted);
                                                       });
    // A cancelled job ends the paused print; the next print starts again from the first page.
    if (!printed)
        --m_specialPageCounter;
    return printed;
}

void ZPRPrinting::printOperationDidRunMain(bool success)
{
    if (!success || m_host.archived() || m_host.isW2() || m_host.currentStage() < kArchivedFromStage)
        return;
    // The set counts as archived only once an archive was written; after a failed one the next
    // print of the set tries again.
    m_host.setArchived(archiveAfterPrint());
}

bool ZPRPrinting::archiveAfterPrint()
{
    const CompanyRecord* company = ZPRCompanyData::sharedInstance().companyForEIN(m_host.ein(), false);
    const QString name = company ? company->text(QStringLiteral("name")) : QString();
    return m_host.createArchive(name.isEmpty() ? QStringLiteral("Unknown company") : name, QStringLiteral("Printed"));
}
