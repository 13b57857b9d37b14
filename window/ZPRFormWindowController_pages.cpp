// Moving between the pages of a form set and serving the set as a whole: showing a page, Next,
// Previous and the jump sheet, zoom, resizing and keys; the set-wide totals and global variables;
// optional forms moving between the visible pages and the hidden ones behind them; forced
// recalculation and the menu switches; the counts for the e-filer.
#include "window/ZPRFormWindowController.h"
#include "window/FormWindowServices.h"

#include "base/StringUtilities.h"
#include "form/ZPRForm.h"
#include "platform/Presenter.h"
#include "window/FormFieldPainter.h"
#include "window/JumpToPageDialog.h"
#include "window/ZPRBarcodeView.h"
#include "window/ZPRFormButtonView.h"
#include "window/ZPRFormView.h"
#include "window/ZPROptionPickerView.h"
#include "window/ZPRPageControls.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QScrollArea>
#include <QSet>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>

using platform::Decimal;

namespace {

constexpr float kSmallestScale = 0.5f, kLargestScale = 2.0f, kScaleStep = 0.5f;
// A resize counts as ended once the window kept its size this long.
constexpr int kResizeSettlesMs = 250;

// Every page by position; the count is read again after each page, since what a page does may
// move optional pages in or out of the set's visible part.
template <class Apply> void eachPage(const ZPRFormArray& pages, Apply apply)
{
    for (qsizetype i = 0; i < pages.size(); ++i)
        apply(*pages[i]);
}

// A page named by file name: the name as given or, as the reader finds files, with its spaces as
// "_" (a next page's name keeps the spaces its file name does not have).
bool pageIsNamed(const ZPRForm& page, const QString& fileName)
{
    return page.fileName.compare(fileName, Qt::CaseInsensitive) == 0
           || page.fileName.compare(StringUtilities::spacesToUnderscores(fileName), Qt::CaseInsensitive) == 0;
}

// The first page of that name among positions from to (not including) to; -1 when none.
qsizetype findPage(const ZPRFormArray& pages, const QString& fileName, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < std::min(to, pages.size()); ++i)
        if (pageIsNamed(*pages[i], fileName))
            return i;
    return -1;
}

// The file names of an optional form and its chain of next pages, each one once: a chain that
// comes back to a page it named ends there.
class ChainNames {
public:
    explicit ChainNames(QString first) : m_next(std::move(first)) {}

    std::optional<QString> take()
    {
        if (m_next.isEmpty() || m_seen.contains(m_next.toCaseFolded()))
            return std::nullopt;
        m_seen.insert(m_next.toCaseFolded());
        return std::exchange(m_next, QString());
    }
    // The chain goes on with the page's next page, when it names one.
    void follow(const ZPRForm& page)
    {
        m_next = page.fileNameOfNextPage.isEmpty() ? QString() : page.fileNameOfNextPage + QStringLiteral(".ydl");
    }

private:
    QString m_next;
    QSet<QString> m_seen;
};

// The window's own events the pages care about: the end of a resize and keys.
class PageWindowEvents : public QObject {
public:
    PageWindowEvents(ZPRFormWindowController& controller, QTimer& resizeSettled, QObject* parent)
        : QObject(parent), m_controller(controller), m_resizeSettled(resizeSettled)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            const auto* resize = static_cast<QResizeEvent*>(event);
            if (static_cast<QWidget*>(watched)->isVisible() && resize->oldSize().isValid()
                && resize->oldSize() != resize->size())
                m_resizeSettled.start();
        } else if (event->type() == QEvent::KeyPress) {
            m_controller.keyDown(static_cast<QKeyEvent*>(event));
        }
        return false;
    }

private:
    ZPRFormWindowController& m_controller;
    QTimer& m_resizeSettled;
};

// The window's parts that lay controls of their own over a page: option pickers, buttons and
// barcodes, which also print through the barcode view.
void installPageViews()
{
    ZPROptionPickerView::install();
    ZPRFormButtonView::install();
    ZPRPageControls::extensions().barcode = {
        [](ZPRFormField& field, QWidget* pageView) -> QWidget* { return ZPRBarcodeView::makeForField(field, pageView); },
        &ZPRBarcodeView::refreshForField,
    };
    FormFieldPainter::setBarcodePrinter(&ZPRBarcodeView::printField);
}

} // namespace

void ZPRFormWindowController::setUpPages()
{
    installPageViews();
    m_pageControls = std::make_unique<ZPRPageControls>(m_formView);
    const auto onItem = [this](Item item, void (ZPRFormWindowController::*handler)(QObject*)) {
        QAction* action = toolbarItem(item);
        connect(action, &QAction::triggered, this, [this, action, handler] { (this->*handler)(action); });
    };
    onItem(Item::PreviousPage, &ZPRFormWindowController::handlePreviousPage);
    onItem(Item::NextPage, &ZPRFormWindowController::handleNextPage);
    onItem(Item::ZoomIn, &ZPRFormWindowController::handleZoomIn);
    onItem(Item::ZoomOut, &ZPRFormWindowController::handleZoomOut);
    // Zoom is always offered; at its limits it does nothing.
    toolbarItem(Item::ZoomIn)->setEnabled(true);
    toolbarItem(Item::ZoomOut)->setEnabled(true);
    m_resizeTimer = new QTimer(this);
    m_resizeTimer->setSingleShot(true);
    m_resizeTimer->setInterval(kResizeSettlesMs);
    connect(m_resizeTimer, &QTimer::timeout, this, &ZPRFormWindowController::windowDidEndLiveResize);
    m_window->installEventFilter(new PageWindowEvents(*this, *m_resizeTimer, this));
}

// ---- Showing a page ----

void ZPRFormWindowController::showPage(qint64 page)
{
    if (page < 1 || page > m_maxPages)
        return;
    // Leaving the field being typed into may move optional pages in or out; the page asked for
    // then stays within the visible pages.
    m_pageControls->clearView();
    page = std::min(page, m_maxPages);
    ZPRForm* form = returnFormAt(page - 1);
    if (!form)
        return;
    m_pageOn = page;
    toolbarItem(Item::PreviousPage)->setEnabled(m_pageOn != 1);
    toolbarItem(Item::NextPage)->setEnabled(m_pageOn != m_maxPages);
    m_formView->setCurrentForm(form, m_scrollView);
    m_pageControls->addToView(*form);
    m_formView->update();
    setPageCounterLabel();
    form->calculateForm(true);
    form->calculateForm(true);
}

void ZPRFormWindowController::handleNextPage(QObject*)
{
    if (m_pageOn < m_maxPages)
        showPage(m_pageOn + 1);
}

void ZPRFormWindowController::handlePreviousPage(QObject*)
{
    if (m_pageOn > 1)
        showPage(m_pageOn - 1);
}

void ZPRFormWindowController::jumpToPage(qint64 page) { showPage(page); }

void ZPRFormWindowController::showJumpToPage()
{
    CommandRun run(*this);
    JumpToPageDialog panel(m_maxPages, m_window);
    if (platform::Presenter::shared().runDialog(panel) == QDialog::Accepted && panel.result() == QDialog::Accepted
        && !m_windowIsClosed)
        jumpToPage(panel.pageNumber());
}

// ---- Zoom, resizing, keys ----

void ZPRFormWindowController::handleZoomIn(QObject*)
{
    if (m_currentScale >= kLargestScale)
        return;
    m_currentScale += kScaleStep;
    applyScale();
}

void ZPRFormWindowController::handleZoomOut(QObject*)
{
    if (m_currentScale <= kSmallestScale)
        return;
    m_currentScale -= kScaleStep;
    applyScale();
}

void ZPRFormWindowController::applyScale()
{
    m_formView->setScale(double(m_currentScale));
    m_pageControls->setScale(double(m_currentScale));
}

void ZPRFormWindowController::windowDidEndLiveResize()
{
    // Ctrl stands for the Command key that keeps the page as it is.
    if (QApplication::queryKeyboardModifiers() & Qt::ControlModifier)
        return;
    ZPRForm* page = m_formView->currentForm();
    if (!page)
        return;
    m_pageControls->clearView();
    m_formView->setCurrentForm(page, m_scrollView);
    m_pageControls->addToView(*page);
    forceRedraw();
}

void ZPRFormWindowController::keyDown(QKeyEvent* event)
{
    // A key typed inside the page view has passed it on its way up already; a key the page view
    // leaves comes up to the window again and is not handed down twice.
    const QWidget* focus = QApplication::focusWidget();
    if (m_forwardingKey || !m_formView || focus == m_formView || m_formView->isAncestorOf(focus))
        return;
    m_forwardingKey = true;
    const std::unique_ptr<QEvent> copy(event->clone());
    QCoreApplication::sendEvent(m_formView, copy.get());
    m_forwardingKey = false;
}

// ---- Totals and global variables over the set ----

QString ZPRFormWindowController::handleGlobalAddChangedChain(const QString& name)
{
    return m_totals.globalAddText(m_formSet, name);
}

Decimal ZPRFormWindowController::returnMatrixTotalAllPages(const QString& name)
{
    return m_totals.total(m_formSet, ZPRSetWideTotals::Kind::Matrix, name);
}

Decimal ZPRFormWindowController::returnNonMatrixTotalAllPages(const QString& name)
{
    return m_totals.total(m_formSet, ZPRSetWideTotals::Kind::Plain, name);
}

Decimal ZPRFormWindowController::returnDeferredCompensationTotalAllPages()
{
    Decimal total;
    eachPage(m_formSet, [&](ZPRForm& page) { total = m_decimalHandler.round(total + page.returnDeferredCompensationTotal()); });
    return total;
}

void ZPRFormWindowController::pageValuesChanged(const ZPRForm& page) { m_totals.pageValuesChanged(page); }

void ZPRFormWindowController::globalAdditionVariableChanged(const QString& value, const QString& name)
{
    m_offers.offer(m_formSet, ZPRGlobalOffers::Kind::Named, name, [&](ZPRForm& page) { page.passGlobalAddedVariable(value, name); });
}

void ZPRFormWindowController::globalVariableChanged(const QString& value, const QString& name)
{
    m_offers.offer(m_formSet, ZPRGlobalOffers::Kind::Takes, name, [&](ZPRForm& page) {
        if (page.passGlobalVariable(value, name))
            page.runFormRules();
    });
}

void ZPRFormWindowController::globalVariableChangedAndWeNeedToReSummarize(const QString& name)
{
    eachPage(m_formSet, [&](ZPRForm& page) { page.globalVariableChangedReSummarize(name); });
}

// ---- Optional forms ----

// Only hidden pages are made visible and each name is handled once, so that no page is counted
// twice whatever the chain of next pages says.
ZPRForm* ZPRFormWindowController::insertOptionalForm(const QString& fileName, bool jumpToPage)
{
    ZPRForm* first = nullptr;
    ChainNames chain(fileName);
    while (const auto name = chain.take()) {
        const qsizetype found = findPage(m_formSet, *name, m_maxPages, m_formSet.size());
        if (found < 0)
            break;
        ZPRForm* page = m_formSet.takeAt(found);
        page->setIsVisible(true);
        m_formSet.insert(m_maxPages, page);
        ++m_maxPages;
        formSetChanged();
        setPageCounterLabel();
        if (!first)
            first = page;
        page->resetCompares(true);
        page->calculateForm(true);
        page->calculateForm(false);
        page->resetCompares(false);
        toolbarItem(Item::NextPage)->setEnabled(true);
        chain.follow(*page);
    }
    updatePageNumbers();
    if (jumpToPage)
        this->jumpToPage(m_maxPages);
    return first;
}

// Only visible pages are hidden, each name once. The page shown stays when it is still visible
// (its number follows it); when it was hidden, the page at its number, or the last one, shows.
void ZPRFormWindowController::removeOptionalForm(const QString& fileName)
{
    ChainNames chain(fileName);
    while (const auto name = chain.take()) {
        const qsizetype found = findPage(m_formSet, *name, 0, m_maxPages);
        if (found < 0)
            break;
        ZPRForm* page = m_formSet.takeAt(found);
        page->setIsVisible(false);
        m_formSet.append(page);
        formSetChanged();
        chain.follow(*page);
        --m_maxPages;
        setPageCounterLabel();
    }
    const qsizetype shown = m_formSet.indexOf(m_formView->currentForm());
    if (shown >= 0 && shown < m_maxPages) {
        m_pageOn = shown + 1;
    } else if (m_maxPages > 0) {
        showPage(std::clamp<qint64>(m_pageOn, 1, m_maxPages));
    }
    setPageCounterLabel();
    toolbarItem(Item::PreviousPage)->setEnabled(m_pageOn > 1);
    if (m_pageOn >= m_maxPages)
        toolbarItem(Item::NextPage)->setEnabled(false);
    updatePageNumbers();
}

// ---- Recalculation and the menu switches ----

void ZPRFormWindowController::forceRecalculation()
{
    eachPage(m_formSet, [](ZPRForm& page) { page.calculateForm(true); });
    eachPage(m_formSet, [](ZPRForm& page) { page.runFormRules(); });
}

void ZPRFormWindowController::handleRunOptionalFormsCheck()
{
    eachPage(m_formSet, [](ZPRForm& page) { page.checkOptionalFormsFromMenu(); });
}

void ZPRFormWindowController::turnOffCalculations()
{
    eachPage(m_formSet, [](ZPRForm& page) { page.turnOffCalculations(); });
}

void ZPRFormWindowController::turnOffRules()
{
    eachPage(m_formSet, [](ZPRForm& page) { page.turnOffRules(); });
}

void ZPRFormWindowController::changeEditMode()
{
    eachPage(m_formSet, [](ZPRForm& page) { page.editMode = false; });
}

bool ZPRFormWindowController::inEditMode() const
{
    return !m_formSet.isEmpty() && m_formSet.first()->editMode;
}

void ZPRFormWindowController::editDocumentInformation()
{
    const auto& open = FormWindowServices::shared().editDocumentInformation;
    if (ZPRForm* page = returnFormAt(m_pageOn - 1); page && open)
        open(*page);
}

bool ZPRFormWindowController::skipChecks()
{
    return platform::Presenter::shared().alert(
               QStringLiteral("Withholding clarification!"),
               QStringLiteral("Did you implement the Payroll Tax Deferment program in 2020, which resulted in lower "
                              "payroll tax withholding for your employees? If you did, alerts will be turned off for "
                              "2019 and 2020 reporting."),
               {QStringLiteral("Yes"), QStringLiteral("No")}, m_window)
           == 0;
}

// ---- Counts for the e-filer ----

void ZPRFormWindowController::handleCounts()
{
    m_employeeCount = m_pagesCount = m_statementsCount = 0;
    // A state form added for e-filing counts as a page; its employees are the W-2s' own.
    eachPage(m_formSet, [&](ZPRForm& page) {
        ++m_pagesCount;
        if (!m_stateFormPages.contains(&page))
            page.handleCounts(m_employeeCount, m_statementsCount);
    });
    if (m_is1099) {
        eachPage(m_formSet, [&](ZPRForm& page) { page.handle1099Counts(m_employeeCount); });
    } else if (m_isW2) {
        // Each page compares its first statement with the last one of the page before.
        QString lastName;
        eachPage(m_formSet, [&](ZPRForm& page) {
            if (!m_stateFormPages.contains(&page))
                lastName = page.handleW2Counts(m_employeeCount, lastName);
        });
    } else if (m_employeeCount == 0) {
        eachPage(m_formSet, [&](ZPRForm& page) { page.handleCountsSecondSwipe(m_employeeCount); });
        if (m_employeeCount == 0 && m_wqdSupport)
            m_employeeCount = m_wqdSupport->returnEmployeeCount(QString());
    }
}
