// The form-file reader of the form window: each page file is found (without regard to case),
// unscrambled and split into records that go to a new page; the chain of next pages and then the
// optional forms of the chain are read the same way, and a file that cannot be found goes the
// missing-file road (alias map, update server, alerts); a damaged file is refused with an alert.
#include "window/ZPRFormWindowController.h"

#include "base/StringUtilities.h"
#include "form/FormDefinitionText.h"
#include "form/FormFileCodec.h"
#include "form/FormHooks.h"
#include "form/ZPRAliasManager.h"
#include "form/ZPRForm.h"
#include "platform/Files.h"
#include "platform/Presenter.h"
#include "platform/SystemLog.h"
#include "window/FormWindowServices.h"
#include "window/ZPRFormView.h"
#include "window/ZPRPageControls.h"

#include <QAction>
#include <QFileInfo>

#include <algorithm>

namespace {

// Sets the loading flag for one read and puts back what it found, so that a page read while a
// set is still being finished (a page the payroll-data reader adds) leaves the flag set.
class LoadingFlag {
public:
    LoadingFlag() : m_before(FormHooks::formSetIsLoading()) { FormHooks::setFormSetIsLoading(true); }
    ~LoadingFlag() { FormHooks::setFormSetIsLoading(m_before); }
    LoadingFlag(const LoadingFlag&) = delete;
    LoadingFlag& operator=(const LoadingFlag&) = delete;

private:
    bool m_before;
};

const QString kMissingForm = QStringLiteral("Missing form!");

void alertMissing(const QString& text)
{
    platform::Presenter::shared().alert(kMissingForm, text, {QStringLiteral("Cancel")});
}

// A page name from form data names a file of the set's own folder, nothing else.
bool isPlainPageName(const QString& fileName)
{
    return platform::isSafeFileName(fileName) && !fileName.contains(QLatin1String(".."))
           && !fileName.contains(QChar(0));
}

// The file at the path, its last component matched without regard to case, and failing that with
// the spaces of that component turned into "_".
std::optional<QString> resolveFormPath(const QString& path)
{
    const QFileInfo info(path);
    if (auto found = platform::findFileIgnoringCase(info.path(), info.fileName()))
        return found;
    const QString underscored = StringUtilities::spacesToUnderscores(info.fileName());
    if (underscored != info.fileName())
        return platform::findFileIgnoringCase(info.path(), underscored);
    return std::nullopt;
}


void alertDamaged(const QString& path, const QString& damage)
{
    platform::systemLog(QStringLiteral("File Error (B):  %1 is damaged: %2").arg(path, damage));
    platform::Presenter::shared().alert(
        QStringLiteral("Damaged form!"),
        QStringLiteral("The form \"%1\" cannot be opened, because its file is damaged: %2. Please contact Technical "
                       "Support.").arg(QFileInfo(path).fileName(), damage),
        {QStringLiteral("Cancel")});
}

QString chainKey(const QString& path) { return QFileInfo(path).absoluteFilePath().toCaseFolded(); }

} // namespace

bool ZPRFormWindowController::formSetIsLoading() { return FormHooks::formSetIsLoading(); }

void ZPRFormWindowController::clearFormSetIsLoading() { FormHooks::setFormSetIsLoading(false); }

bool ZPRFormWindowController::readFormFile(bool readFormFile, ZPRForm** returnForm, const QString& duplicatePath,
                                           qint64 insertAfter, bool initArrays)
{
    LoadingFlag loading;
    if (initArrays) {
        m_pageControls->clearView();
        m_formView->setCurrentForm(nullptr, nullptr);
        m_currentForm = nullptr;
        m_formSet.clear();
        formSetChanged();
        m_matrixSet.clear();
        m_pages.clear();
        m_maxPages = 0;
        m_pagesWithPageNumbers = 0;
    }
    ReadCall call;
    const QString firstPath = duplicatePath.isEmpty() ? m_pathToForm : duplicatePath;
    call.setFolder = QFileInfo(firstPath).path();
    call.key = FormFileCodec::scrambleKey();

    PagePath pagePath{firstPath, true};
    bool firstOfCall = true;
    for (;;) {
        if (m_formSet.size() >= kMostPages) {
            platform::systemLog(QStringLiteral("The form set holds %1 pages; \"%2\" and the pages after it are not read.")
                                    .arg(kMostPages).arg(pagePath.path));
            if (firstOfCall)
                return false;
            break;
        }
        bool endOfArchive = false;
        std::optional<PageFile> file = supplyPageFile(pagePath, call.setFolder, endOfArchive);
        if (!file) {
            // In an archive a missing file ends the read with the pages it holds; a read that
            // holds none has nothing to show.
            if (!endOfArchive || firstOfCall)
                return false;
            break;
        }
        if (call.chainPaths.contains(chainKey(file->path))) {
            platform::systemLog(QStringLiteral("The chain of pages comes back to \"%1\"; it ends before it.").arg(file->path));
        } else {
            call.chainPaths.insert(chainKey(file->path));
            if (file->bytes.isEmpty()) {
                alertMissing(QStringLiteral("Sorry, the missing file could not be opened after downloading. File is empty, "
                                            "there may be a permissions error. Please contact Technical Support. (B)"));
                return false;
            }
            const bool counted = insertAfter != kTemplatePage && !call.optionalPhase;
            ZPRForm* page = placeNewPage(*file, insertAfter, firstOfCall, initArrays, counted);
            if (returnForm && firstOfCall)
                *returnForm = page;
            firstOfCall = false;
            const std::shared_ptr<const FormRecords> records = recordsOf(*file, call.key);
            // A file of a version the program cannot read stops silently; a damaged one is told.
            const bool read = FormDefinitionText::readRecords(*page, *records, readFormFile);
            const std::optional<QString> damage = read ? FormFileCodec::damageOf(file->bytes, call.key, *records) : std::nullopt;
            if (!read || damage) {
                // A page its file refuses is no page of the set.
                if (returnForm && *returnForm == page)
                    *returnForm = nullptr;
                dropPage(page, counted);
                if (damage)
                    alertDamaged(file->path, *damage);
                return false;
            }
            if (page->hasPageNumberFields)
                ++m_pagesWithPageNumbers;
            call.largestWidth = std::max(call.largestWidth, page->pageWidthInPoints());
            call.largestHeight = std::max(call.largestHeight, page->pageHeightInPoints());
            page->handlePostFormLoad();
            if (initArrays && !call.windowSetUp)
                setUpWindow(*page, call, file->path);
            // The page's rows took their row-zero names in handlePostFormLoad, and the pages read
            // before are unchanged: copying again over the whole set made adding pages quadratic.
            if (page->formContainsMatrix())
                m_matrixSet.append(page);
            page->setIsVisible(!call.optionalPhase);

            if (!readFormFile) {
                if (insertAfter != kTemplatePage) {
                    updatePageNumbers();
                    toolbarItem(Item::NextPage)->setEnabled(true);
                }
                setPageCounterLabel();
                return true;
            }
            if (!initArrays) {
                updatePageNumbers();
                toolbarItem(Item::NextPage)->setEnabled(true);
            }
            if (!page->fileNameOfNextPage.isEmpty()) {
                pagePath = pathOfPage(call.setFolder, page->fileNameOfNextPage);
                continue;
            }
        }
        // The end of a chain: the main one, or that of an optional page.
        const auto optionalPage = nextOptionalPage(call);
        if (!optionalPage)
            break;
        pagePath = *optionalPage;
        call.chainPaths.clear();
    }
    if (initArrays)
        return finishSet(call);
    setPageCounterLabel();
    return true;
}

// A set adds the same page thousands of times: a file that is as it was when its bytes were kept
// is not read again.
std::optional<ZPRFormWindowController::PageFile> ZPRFormWindowController::readFormPath(const QString& path,
                                                                                     QString& error) const
{
    const auto found = resolveFormPath(path);
    if (!found) {
        error = QStringLiteral("No such file: %1").arg(path);
        return std::nullopt;
    }
    const std::optional<platform::FileStamp> stamp = platform::fileStamp(*found);
    if (stamp)
        for (const KeptRecords& kept : m_keptRecords)
            if (kept.stamp == stamp && kept.path == *found)
                return PageFile{*found, kept.bytes, stamp};
    std::optional<QByteArray> bytes = platform::readWholeFile(*found, &error);
    if (!bytes)
        return std::nullopt;
    // Stamped only when the file did not change while it was read.
    const bool heldStill = stamp && platform::fileStamp(*found) == stamp;
    return PageFile{*found, *bytes, heldStill ? stamp : std::nullopt};
}

std::shared_ptr<const FormRecords> ZPRFormWindowController::recordsOf(const PageFile& file, const QByteArray& key)
{
    constexpr size_t kMostKept = 4;
    for (auto kept = m_keptRecords.begin(); kept != m_keptRecords.end(); ++kept)
        if (kept->path == file.path && kept->key == key
            && (kept->bytes.constData() == file.bytes.constData() || kept->bytes == file.bytes)) {
            if (file.stamp)
                kept->stamp = file.stamp;
            std::rotate(m_keptRecords.begin(), kept, kept + 1);
            return m_keptRecords.front().records;
        }
    auto records = std::make_shared<const FormRecords>(FormFileCodec::readRecords(file.bytes, key));
    if (m_keptRecords.size() == kMostKept)
        m_keptRecords.pop_back();
    m_keptRecords.insert(m_keptRecords.begin(), KeptRecords{file.path, file.bytes, key, records, file.stamp});
    return records;
}

ZPRFormWindowController::PagePath ZPRFormWindowController::pathOfPage(const QString& setFolder,
                                                                      const QString& formName) const
{
    const QString fileName = StringUtilities::spacesToUnderscores(formName) + QStringLiteral(".ydl");
    if (!isPlainPageName(fileName))
        return {formName, false};
    return {setFolder + QLatin1Char('/') + fileName, true};
}

// The optional forms of the set are collected once, when the main chain ends; the list is then
// walked in order. Outside archives an optional form whose page the set already holds is skipped.
std::optional<ZPRFormWindowController::PagePath> ZPRFormWindowController::nextOptionalPage(ReadCall& call)
{
    if (!call.optionalPhase) {
        call.optionalPhase = true;
        collateOptionalForms(call.optionalForms);
    }
    while (call.listPosition < call.optionalForms.size()) {
        const ZPROptionalForm* optionalForm = call.optionalForms[call.listPosition++];
        if (optionalForm->formName.isEmpty())
            continue;
        if (!m_formIsArchive && formFileIsPresent(optionalForm->formName))
            continue;
        return pathOfPage(call.setFolder, optionalForm->formName);
    }
    return std::nullopt;
}

// A page's file name is the name as read, its spaces turned into "_"; either spelling counts.
bool ZPRFormWindowController::formFileIsPresent(const QString& formName) const
{
    const QString asWritten = formName + QStringLiteral(".ydl");
    const QString asRead = StringUtilities::spacesToUnderscores(formName) + QStringLiteral(".ydl");
    return std::any_of(m_formSet.begin(), m_formSet.end(), [&](const ZPRForm* page) {
        return page->fileName.compare(asWritten, Qt::CaseInsensitive) == 0
               || page->fileName.compare(asRead, Qt::CaseInsensitive) == 0;
    });
}

std::optional<ZPRFormWindowController::PageFile>
ZPRFormWindowController::supplyPageFile(const PagePath& pagePath, const QString& setFolder, bool& endOfArchive)
{
    QString error;
    if (!pagePath.plainName) {
        platform::systemLog(QStringLiteral("File Error (B):  the page name \"%1\" is no file name of the form set's folder")
                                .arg(pagePath.path));
        if (m_formIsArchive) {
            endOfArchive = true;
            return std::nullopt;
        }
        alertMissing(QStringLiteral("The form set names the form \"%1\", which cannot be a file of its folder. "
                                    "Please contact Technical Support.").arg(pagePath.path));
        return std::nullopt;
    }
    if (auto file = readFormPath(pagePath.path, error))
        return file;

    QString lastTried = pagePath.path;
    const QFileInfo missing(pagePath.path);
    if (const auto alias = ZPRAliasManager::sharedInstance().aliasExists(missing.completeBaseName())) {
        const QString aliasName = StringUtilities::spacesToUnderscores(alias->toUpper()) + QStringLiteral(".YDL");
        if (isPlainPageName(aliasName)) {
            lastTried = missing.path() + QLatin1Char('/') + aliasName;
            QString aliasError;
            if (auto file = readFormPath(lastTried, aliasError))
                return file;
        }
    }
    platform::systemLog(QStringLiteral("File Error (B):  %1").arg(error));
    if (m_formIsArchive) {
        endOfArchive = true;
        return std::nullopt;
    }

    const QString fileName = missing.fileName();
    const int answer = platform::Presenter::shared().alert(
        kMissingForm,
        QStringLiteral("The form \"%1\", which is required to continue, is missing. Do you want to connect to the "
                       "update server to download it?").arg(fileName),
        {QStringLiteral("Update"), QStringLiteral("Cancel")});
    if (answer != 0)
        return std::nullopt;
    const auto& updateForm = FormWindowServices::shared().updateForm;
    const FormWindowServices::FormDownload download =
        updateForm ? updateForm(fileName, setFolder) : FormWindowServices::FormDownload::NotOnServer;
    if (download == FormWindowServices::FormDownload::NeedsNewerTallisk) {
        alertMissing(QStringLiteral("Sorry, the missing file could not be installed, because it needs a newer version "
                                    "of Tallisk. Please update Tallisk, then open the form again."));
        return std::nullopt;
    }
    if (download != FormWindowServices::FormDownload::Installed) {
        alertMissing(QStringLiteral("Sorry, the missing file could not be downloaded, because it is not on the Update "
                                    "Server. Please contact Technical Support."));
        return std::nullopt;
    }
    if (auto file = readFormPath(lastTried, error))
        return file;
    alertMissing(QStringLiteral("Sorry, the missing file could not be opened after downloading. Please contact "
                                "Technical Support."));
    return std::nullopt;
}

// A new page, set up for its records and placed: a visible page goes in behind the visible pages
// (in front of hidden optional pages), an optional page at the end, a template nowhere.
ZPRForm* ZPRFormWindowController::placeNewPage(const PageFile& file, qint64 insertAfter, bool firstOfCall,
                                               bool initArrays, bool counted)
{
    auto owned = std::make_unique<ZPRForm>();
    ZPRForm* page = owned.get();
    m_pages.push_back(std::move(owned));
    page->setIncludeInXMLHeader(firstOfCall);
    page->setWindowController(this);
    page->setPathToForm(file.path);
    page->setFileName(QFileInfo(file.path).fileName());
    page->setAddedAfterTheFact(!initArrays);
    if (insertAfter >= 0)
        m_formSet.insert(std::min<qsizetype>(qsizetype(insertAfter) + 1, m_formSet.size()), page);
    else if (insertAfter == kAppendPage)
        m_formSet.insert(counted ? std::min<qsizetype>(qsizetype(m_maxPages), m_formSet.size()) : m_formSet.size(), page);
    if (insertAfter >= 0 || insertAfter == kAppendPage)
        formSetChanged();
    if (counted)
        ++m_maxPages;
    page->initFormVariables(this);
    return page;
}

void ZPRFormWindowController::dropPage(ZPRForm* page, bool counted)
{
    // Whoever holds the page lets go of it first: the windows that observe it, and the e-filer,
    // whose list is the set's without it (a signing window still open files what is left).
    emit pageDropping(page);
    if (m_formSet.removeOne(page))
        formSetChanged();
    m_matrixSet.removeOne(page);
    if (counted)
        --m_maxPages;
    if (m_efiler) {
        m_efiler->setFormSet(m_formSet);
        m_efiler->setPagesLeftOut(m_formSet.mid(m_maxPages));
    }
    std::erase_if(m_pages, [page](const auto& owned) { return owned.get() == page; });
}

std::unique_ptr<ZPRForm> ZPRFormWindowController::takeTemplatePage(ZPRForm* page)
{
    if (m_formSet.contains(page))
        return nullptr;
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it) {
        if (it->get() == page) {
            // A template with a matrix was listed among the matrix pages as it was read.
            m_matrixSet.removeOne(page);
            std::unique_ptr<ZPRForm> taken = std::move(*it);
            m_pages.erase(it);
            return taken;
        }
    }
    return nullptr;
}
