/*
 * Joins a form window to the efile library through free functions that the window's service hooks
 * point at. The archive readers each use a fresh parser: one answers the header's values, the
 * other writes into the window's own pages. Storing and portable export first pack the window with
 * filingOf and hand the result to the shared archive manager. The history lookup asks that same
 * manager for an entry and accepts it only with the filed status.
 */
#include "app/EfilerLink.h"

#include "efile/ZPRArchiveContentsParser.h"
#include "efile/ZPRArchiveHeaderParser.h"
#include "efile/ZPRArchiveManager.h"
#include "efile/ZPREFiling.h"
#include "form/ZPRForm.h"
#include "window/FormWindowEfiler.h"
#include "window/ZPRFormWindowController.h"

std::unique_ptr<FormWindowEfiler> makeEfilerLink() { return std::make_unique<EfilerLinkTo<ZPREFiling>>(); }

std::optional<FormWindowServices::ArchiveHeader> readArchiveHeaderFile(const QString& headerPath)
{
    ZPRArchiveHeaderParser parser;
    // A header that fails the check yields nothing, so the caller does not see a half-filled
    // record.
    if (!parser.checkHeaderFile(headerPath))
        return std::nullopt;
    return FormWindowServices::ArchiveHeader{parser.ein(), parser.vendorCode(), parser.firstDate(), parser.lastDate()};
}

void restoreArchiveContentsFile(const QString& contentsPath, ZPRFormWindowController& window)
{
    ZPRArchiveContentsParser parser;
    // The parser gets the address of the window's own page list and asks back for further copies
    // of a page. The index is lowered by one to name the page to insert after: index 3 reads the
    // same form file in after position 2. A failed read answers null.
    parser.setFormSet(&window.formSet(), [&window](ZPRForm& source, qsizetype index) -> ZPRForm* {
        ZPRForm* page = nullptr;
        return window.readFormFile(false, &page, source.pathToForm, qint64(index) - 1, false) ? page : nullptr;
    });
    parser.parseWithFile(contentsPath);
}

namespace {

// The window's pages and its e-filer's two writers, as the archive manager takes them.
ArchiveFiling filingOf(ZPRFormWindowController& window)
{
    ArchiveFiling filing;
    filing.formSet = window.formSet();
    // Without an e-filer the filing carries pages only; both writers and both dates keep their
    // defaults.
    if (FormWindowEfiler* efiler = window.efiler()) {
        // The writers hold the bare e-filer pointer, so a filing must not outlive the window's
        // e-filer. The callers below pass it as a temporary for one manager call.
        filing.writeHeader = [efiler](const QString& path) { return efiler->writeHeader(path); };
        filing.writeContents = [efiler](const QString& path) { return efiler->writeContents(path); };
        filing.firstDate = efiler->firstDate();
        filing.lastDate = efiler->lastDate();
    }
    return filing;
}

} // namespace

bool storeFilingInHistory(ZPRFormWindowController& window, const QString& company, const QString& status,
                          const QString& archiveName, QString* storedArchive)
{
    auto& manager = ZPRArchiveManager::sharedInstance();
    if (!archiveName.isEmpty()) {
        const bool stored = manager.saveToArchive(company, archiveName, status, filingOf(window));
        // The name is answered even when the save failed; only the return value tells success.
        if (storedArchive)
            *storedArchive = archiveName;
        return stored;
    }
    return manager.createArchive(company, status, filingOf(window), storedArchive);
}

std::optional<FormWindowEfiler::Filed> filedInHistory(ZPRFormWindowController& window)
{
    const auto& manager = ZPRArchiveManager::sharedInstance();
    const auto filed = [](const std::optional<HistoryEntry>& entry) {
        // Case is ignored, so "efiled" counts too; a missing entry or another status does not.
        return entry && entry->status.compare(QStringLiteral("EFiled"), Qt::CaseInsensitive) == 0;
    };
    std::optional<HistoryEntry> entry = manager.entryOfArchive(window.archiveName());
    // The same return from its data file (the window's own entry, when it has one, was not filed).
    const FormWindowEfiler* efiler = window.efiler();
    // The empty check must come before first(), which needs at least one page.
    if (!filed(entry) && efiler && !window.formSet().isEmpty())
        entry = manager.filedEntryOf(window.formSet().first()->internalTitle, window.ein(), efiler->firstDate(),
                                     efiler->lastDate());
    if (!filed(entry))
        return std::nullopt;
    // An entry stored before the filing time was kept was made when the client reported it.
    const std::optional<QDateTime> at = ZPRArchiveManager::entryDate(entry->filedDate.isEmpty() ? entry->date : entry->filedDate);
    // A date that cannot be read becomes an invalid QDateTime, so the return still counts as
    // filed.
    return FormWindowEfiler::Filed{at.value_or(QDateTime()), entry->filingIdentifier};
}

bool writePortableFilingFile(ZPRFormWindowController& window, const QString& path, const QString& password)
{
    return ZPRArchiveManager::sharedInstance().writePortableFile(path, password, filingOf(window));
}
