// Opening a form window: from a form file with its payroll data, or from an unpacked archived
// filing; the window set up from the first page, and the steps that finish a newly read set.
#include "window/ZPRFormWindowController.h"
#include "window/ZPRStatusWindow.h"

#include "base/DateAdditions.h"
#include "base/StringUtilities.h"
#include "form/ZPRForm.h"
#include "platform/Folders.h"
#include "platform/HeapRoom.h"
#include "platform/Presenter.h"
#include "platform/UserDefaults.h"
#include "window/FormWindowServices.h"
#include "window/StartupSheet.h"
#include "window/ZPRFormView.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <algorithm>

namespace {

const QString kDefaultVendorCode = QStringLiteral("ZEL318");
constexpr qsizetype kMostRecentDocuments = 10;

QString launchVendorCode()
{
    const auto& hook = FormWindowServices::shared().launchVendorCode;
    return hook ? hook() : QString();
}

// The platform keeps no list of recent documents; the program keeps its own in the user defaults.
void noteRecentDocument(const QString& path)
{
    auto& defaults = platform::UserDefaults::standard();
    const QString key = QStringLiteral("recentDocuments");
    QStringList recent = defaults.stringList(key);
    recent.removeAll(path);
    recent.prepend(path);
    defaults.setStringList(key, recent.mid(0, kMostRecentDocuments));
}

// Only a data file the calling accounting program handed over is removed after it was read; a
// file the user keeps beside a form stays.
bool liesInHandOffFolder(const QString& path)
{
    // Never through a link, nor in a folder of another user.
    const QString handOff = platform::cleanupAtStartupFolder();
    if (platform::refusalOfOwnFolder(handOff))
        return false;
    const QString folder = QFileInfo(handOff).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !folder.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
}

} // namespace

bool ZPRFormWindowController::openWindowWithPath(const QString& path, const QString& wqd, bool visibleOnOpen,
                                                 qsizetype windowCount)
{
    m_formIsReadOnly = false;
    m_archiveName = QString();
    m_formIsArchive = false;
    m_archived = false;
    m_pathToForm = path;
    m_pathToWQD = wqd.isNull() ? QString(QLatin1String("")) : wqd;
    m_pathToArchive.clear();
    const bool read = readFormFile(true, nullptr, QString(), kAppendPage, true);
    if (!read || !visibleOnOpen)
        return read;
    if (m_isW2 || m_is1099)
        toolbarItem(Item::EFile)->setText(QStringLiteral("Process"));
    m_heldBack = true;
    m_heldBackWindowCount = windowCount;
    showHeldBackWindow();
    return true;
}

// While a forms update runs the window stays hidden; the end of the update shows it.
void ZPRFormWindowController::showHeldBackWindow()
{
    if (!m_heldBack)
        return;
    const auto& showForms = FormWindowServices::shared().showFormsDuringOpen;
    if (showForms && !showForms())
        return;
    m_heldBack = false;
    showOpenedWindow(m_heldBackWindowCount);
    if (m_currentForm)
        m_currentForm->selectFirstField();
    forceRedraw();
    beginStartupSheet();
}

QDialog* ZPRFormWindowController::startupPanel() const { return m_startupPanel.data(); }

void ZPRFormWindowController::beginStartupSheet()
{
    if (StartupSheet::shownAtOpening() && !m_payrollDataUnread)
        m_startupPanel = StartupSheet::beginOn(m_window, m_formIsArchive ? StartupSheet::Text::ReopenedFiling
                                                                         : StartupSheet::Text::Review);
}

bool ZPRFormWindowController::openFromArchive(const QString& path, bool readOnly, qsizetype windowCount,
                                              const QString& archiveName)
{
    m_pathToArchive = QFileInfo(path).path();
    m_formIsReadOnly = readOnly;
    m_pathToForm = path;
    m_pathToWQD.reset();
    m_formIsArchive = true;
    m_archived = true;
    if (!readFormFile(true, nullptr, QString(), kAppendPage, true))
        return false;

    if (const auto& makeReader = FormWindowServices::shared().makePayrollDataReader)
        m_wqdSupport = makeReader();
    if (m_wqdSupport) {
        m_wqdSupport->setFormWindow(m_window);
        m_wqdSupport->setFirstDate(m_archiveFirstDate);
        m_wqdSupport->setLastDate(m_archiveLastDate);
    }
    if (const auto& restore = FormWindowServices::shared().restoreArchiveContents)
        restore(m_pathToArchive + QStringLiteral("/efile_content.xml"), *this);
    for (ZPRForm* page : m_formSet)
        page->runFormRules();

    showOpenedWindow(windowCount);
    for (ZPRForm* page : m_formSet)
        if (readOnly)
            page->markAsReadOnly();
    if (!readOnly && m_currentForm)
        m_currentForm->selectFirstField();
    m_archiveName = archiveName;
    forceRedraw();
    if (!readOnly)
        beginStartupSheet();
    return true;
}

// Each window opened while others are open stands 32 points right of and below the one before.
void ZPRFormWindowController::showOpenedWindow(qsizetype windowCount)
{
    const int step = 32 + 32 * int(windowCount);
    m_window->move(40 + step, 40 + step);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    if (m_statusWindow)
        m_statusWindow->positionAndOpenStatusWindow();
}

// The window takes its title and size from the first page read.
void ZPRFormWindowController::setUpWindow(ZPRForm& page, ReadCall& call, const QString& path)
{
    noteRecentDocument(QFileInfo(path).absoluteFilePath());
    QString title = page.returnFormTitle();
    if (title.isEmpty())
        title = QFileInfo(path).completeBaseName();
    if (title.isEmpty())
        title = QStringLiteral("Untitled");
    m_window->setWindowTitle(m_formIsReadOnly ? QStringLiteral("%1 ** Read Only **").arg(title) : title);
    QSize size(int(call.largestWidth) + 25, int(call.largestHeight) + 200);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize());
    m_window->resize(size);
    m_window->move(40, 40);
    m_currentForm = &page;
    call.windowSetUp = true;
}

bool ZPRFormWindowController::finishSet(ReadCall& call)
{
    ZPRForm* first = m_formSet.value(0);
    if (!first)
        return false;
    m_formTitle = first->returnFormTitle();
    if (first->askForQuarterNumber()) {
        askForQuarterNumber();
        // A window closed over the quarter select is not opened.
        if (m_windowIsClosed)
            return false;
        resetDates();
        call.quarterAsked = true;
    }
    for (const ZPRForm* page : m_formSet) {
        m_viewHeight += page->pageHeightInPoints();
        m_viewWidth = std::max(m_viewWidth, page->pageWidthInPoints());
    }
    for (ZPRForm* page : m_formSet)
        page->setGlobalsDisabled(true);

    if (m_pathToWQD) {
        readPayrollData(call.quarterAsked);
    } else if (const auto& readHeader = FormWindowServices::shared().readArchiveHeader) {
        if (const auto header = readHeader(m_pathToArchive + QStringLiteral("/header.xml"))) {
            m_ein = header->ein;
            m_efilerVendorCode = header->vendorCode.isEmpty() ? kDefaultVendorCode : header->vendorCode;
            m_archiveFirstDate = SameDayAdditions::flexDateFromString(header->firstDate);
            m_archiveLastDate = SameDayAdditions::flexDateFromString(header->lastDate);
        }
    }
    if (m_efilerVendorCode.isEmpty())
        m_efilerVendorCode = kDefaultVendorCode;
    // The filing carries the calling program's vendor code (the default one without it).
    if (m_efiler)
        m_efiler->setVendorCode(m_efilerVendorCode);

    m_isW2 = first->formIsAW2();
    m_is1099 = first->formIsA1099();
    m_formCannotBePrinted = first->formCannotBePrintedCheck();
    settleReadPages();
    showFirstPage();
    m_currentStage = 0;
    m_currentW2Stage = 0;
    toolbarItem(Item::Print)->setEnabled(true);
    toolbarItem(Item::EFile)->setEnabled(false);
    toolbarItem(Item::PreviousStage)->setEnabled(false);
    // A filing reopened from an archive is past its review: it gets no status window.
    if (!m_formIsArchive)
        setUpReview();
    if (m_pathToWQD && m_wqdSupport)
        for (ZPRForm* page : m_formSet)
            page->fillIDs(m_wqdSupport->payrollDataLink());
    updatePageNumbers();

    // The first calculation pass ends the loading; the rules and checks run on the loaded set.
    runFilledSetPasses(true);
    if (m_formSet.first()->formIsAW2())
        m_filledW2Entries = W2TypedEntries::entriesOf(m_formSet, m_maxPages);
    if (m_is1099)
        unlockFieldsFromMenu();
    return true;
}

void ZPRFormWindowController::settleReadPages()
{
    for (ZPRForm* page : m_formSet) {
        page->setFormCannotBePrinted(m_formCannotBePrinted);
        page->setGlobalsDisabled(false);
        page->setLoading(false);
    }
}

void ZPRFormWindowController::runFilledSetPasses(bool endsLoading)
{
    {
        const ZPRFormField::MeasuredWidths widths;
        for (ZPRForm* page : m_formSet) {
            page->calculateForm(true);
            page->validateFieldSizes();
        }
    }
    if (endsLoading)
        clearFormSetIsLoading();
    for (ZPRForm* page : m_formSet)
        page->runFormRules();
    // Dropping a page's calculations and marking its required fields touch that page alone, so
    // they go page by page, the second walk over fields the first brought to hand; unless a page
    // has optional-form triggers, which run between the two and may add or remove pages.
    const bool anyTriggers
        = std::any_of(m_formSet.cbegin(), m_formSet.cend(), [](const ZPRForm* page) { return !page->optionalForms.empty(); });
    if (anyTriggers) {
        for (ZPRForm* page : m_formSet)
            page->dropCalculations();
        for (ZPRForm* page : m_formSet)
            page->checkOptionalForms();
        for (ZPRForm* page : m_formSet)
            page->checkRequired();
    } else {
        for (ZPRForm* page : m_formSet) {
            page->dropCalculations();
            page->checkRequired();
        }
    }
}

void ZPRFormWindowController::readPayrollData(bool quarterAsked)
{
    const QString launchCode = launchVendorCode();
    m_efilerVendorCode = launchCode.isEmpty() ? kDefaultVendorCode : launchCode;
    if (m_pathToWQD->isEmpty())
        m_pathToWQD = payrollDataPathBesideForm();
    const auto& makeReader = FormWindowServices::shared().makePayrollDataReader;
    m_wqdSupport = makeReader ? makeReader() : nullptr;
    if (!m_wqdSupport)
        return;
    PayrollDataReader& reader = *m_wqdSupport;
    prepareFirstRead(reader, quarterAsked, launchCode);

    // The employees and their pages take up to twice the file's size on the heap.
    const platform::HeapRoom room(std::size_t(std::max<qint64>(QFileInfo(*m_pathToWQD).size(), 0)) * 2);
    const bool read = reader.readWQD(*m_pathToWQD, m_formSet, &m_matrixSet, m_efiler ? m_efiler->readerLink() : nullptr, m_ein);
    m_payrollDataRead = true;
    m_payrollDataUnread = !read && tellUnreadablePayrollData();
    const bool keepDataFile = m_formSet.first()->formIsAW2()
                              || platform::UserDefaults::standard().integer(QStringLiteral("dontDeleteWQD")).value_or(0) != 0;
    if (read && !keepDataFile && liesInHandOffFolder(*m_pathToWQD))
        QFile::remove(*m_pathToWQD);
    if (m_formSet.first()->askForQuarterNumber())
        reader.setProperDatesFromQuarterSelect(m_quarterNumber, m_formSet);
}

// Everything the reader is given before its first read of the set, in the order it takes it:
// the open with a data file, and the first merge into a set that had none (one from the history
// or a portable file), which then fills exactly as the open does.
void ZPRFormWindowController::prepareFirstRead(PayrollDataReader& reader, bool includeAll, const QString& vendorCode)
{
    ZPRForm& first = *m_formSet.first();
    reader.setIncludeAll(includeAll);
    reader.setFormWindow(m_window);
    reader.setVendorCode(vendorCode);
    if (reader.vendorCode().isEmpty())
        reader.setVendorCode(kDefaultVendorCode);
    for (ZPRForm* page : m_formSet)
        page->setWqdSupportLink(reader.wqdSupport());
    reader.setEmployeesAreSortedBySSN(first.pgvData.employeesAreSortedBySSN);
    reader.setUIWagesFrom(first.dcnData.totalUIWagesAlternative);
    reader.setFormSet(&m_formSet);
    reader.setAnnualReportQuarterNumber(m_quarterNumber);
    reader.setFillingOutStateW2(false);
    reader.setMerging(false);
    m_stateStrings.clear();
    m_stateStrings.reserve(10);
    reader.setStateStrings(&m_stateStrings);
    reader.setWindowController(this);
}

bool ZPRFormWindowController::tellUnreadablePayrollData()
{
    const auto unreadable = m_wqdSupport ? m_wqdSupport->unreadableFile() : std::nullopt;
    if (!unreadable)
        return false;
    platform::Presenter::shared().alert(
        QStringLiteral("Data file not read!"),
        QStringLiteral("The data file \"%1\" could not be read: %2. None of its data is in the form.")
            .arg(QFileInfo(unreadable->path).fileName(), unreadable->reason),
        {QStringLiteral("OK")});
    return true;
}

// "<form path without .ydl>.WQD", the spaces of the file name as "_" (the folders stay as they are).
QString ZPRFormWindowController::payrollDataPathBesideForm() const
{
    const QFileInfo form(m_pathToForm);
    QString name = form.fileName();
    name.remove(QStringLiteral(".ydl"), Qt::CaseSensitive);
    return QDir(form.path()).filePath(StringUtilities::spacesToUnderscores(name) + QStringLiteral(".WQD"));
}
