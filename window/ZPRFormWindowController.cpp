// The form window itself: its toolbar, page counter and page view, the page shown, what pages
// ask of their window, and the closing of the window.
#include "window/ZPRFormWindowController.h"
#include "window/ZPRStatusWindow.h"

#include "form/ZPRForm.h"
#include "window/FormWindowServices.h"
#include "window/QuarterSelectDialog.h"
#include "window/ZPRFormView.h"
#include "window/ZPRPageControls.h"

#include "platform/Presenter.h"
#include "platform/Workspace.h"
#include "window/FormWindowServices.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

ZPRFormWindowController::ZPRFormWindowController()
    : m_window(new QMainWindow)
{
    m_window->setWindowTitle(QStringLiteral("Untitled"));
    m_window->resize(640, 480);
    m_window->installEventFilter(this);

    auto* toolbar = m_window->addToolBar(QStringLiteral("Form"));
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setMovable(false);
    for (const char* label : {"Previous Page", "Next Page", "Zoom In", "Zoom Out", "Previous Stage", "Next Stage",
                              "Print", "E-File"}) {
        QAction* item = toolbar->addAction(QString::fromLatin1(label));
        item->setEnabled(false);
        m_toolbarItems.push_back(item);
    }
    // The page counter stays in sight below the page, whatever the toolbar leaves room for.
    m_pageCounterLabel = new QLabel;
    m_pageCounterLabel->setObjectName(QStringLiteral("pageCounterLabel"));
    m_window->statusBar()->addPermanentWidget(m_pageCounterLabel);

    m_scrollView = new QScrollArea;
    m_scrollView->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scrollView->setBackgroundRole(QPalette::Dark);
    m_formView = new ZPRFormView;
    m_formView->setPrintMode(false);
    m_scrollView->setWidget(m_formView);
    m_window->setCentralWidget(m_scrollView);
    setUpPages();
    if (const auto& makeEfiler = FormWindowServices::shared().makeEfiler)
        m_efiler = makeEfiler();
    connect(toolbarItem(Item::Print), &QAction::triggered, this, &ZPRFormWindowController::handlePrint);
    connect(toolbarItem(Item::EFile), &QAction::triggered, this, [this] {
        if (const auto& handleEFile = FormWindowServices::shared().handleEFile)
            handleEFile(*this);
    });
}

// The pages go before the window, whose views may still point at them; the windows that depend
// on this one are closed before either goes.
ZPRFormWindowController::~ZPRFormWindowController()
{
    closeDependentWindows();
    m_pageControls.reset();
    if (m_formView)
        m_formView->setCurrentForm(nullptr, nullptr);
    m_formSet.clear();
    m_matrixSet.clear();
    m_pages.clear();
    delete m_window.data();
}

QMainWindow* ZPRFormWindowController::returnFormWindow() const { return m_window.data(); }

QAction* ZPRFormWindowController::toolbarItem(Item item) const { return m_toolbarItems[size_t(item)]; }

QString ZPRFormWindowController::pageCounterText() const { return m_pageCounterLabel->text(); }

void ZPRFormWindowController::setPageCounterLabel()
{
    m_pageCounterLabel->setText(QStringLiteral("Page %1 of %2").arg(m_pageOn).arg(m_maxPages));
}

// Page 1 in the page view, the toolbar as a fresh set has it.
void ZPRFormWindowController::showFirstPage()
{
    ZPRForm* first = m_formSet.value(0);
    m_pageControls->clearView();
    m_formView->setCurrentForm(first, m_scrollView);
    m_currentScale = 1.0f;
    applyScale();
    toolbarItem(Item::PreviousPage)->setEnabled(false);
    toolbarItem(Item::NextPage)->setEnabled(m_maxPages > 1);
    m_pageOn = 1;
    setPageCounterLabel();
    if (first)
        m_pageControls->addToView(*first);
}

ZPRForm* ZPRFormWindowController::returnFormAt(qint64 position) const
{
    return position >= 0 && position < m_formSet.size() ? m_formSet[position] : nullptr;
}

bool ZPRFormWindowController::collateOptionalForms(QList<ZPROptionalForm*>& list) const
{
    for (ZPRForm* page : m_formSet)
        for (const auto& optionalForm : page->optionalForms)
            list.append(optionalForm.get());
    return !list.isEmpty();
}

void ZPRFormWindowController::updatePageNumbers()
{
    // Called after every page added: a page without such a field would walk its fields for
    // nothing, which over a set of thousands of pages made adding pages quadratic.
    if (m_pagesWithPageNumbers == 0)
        return;
    for (qsizetype i = 0; i < m_formSet.size(); ++i)
        if (m_formSet[i]->hasPageNumberFields)
            m_formSet[i]->updatePageNumbers(qint64(i + 1), m_maxPages);
}

void ZPRFormWindowController::copyAssociatedFieldNames()
{
    for (ZPRForm* page : m_formSet)
        page->copyAssociatedFieldNames();
}

void ZPRFormWindowController::askForQuarterNumber()
{
    CommandRun run(*this);
    QuarterSelectDialog panel(m_window);
    platform::Presenter::shared().runDialog(panel);
    m_quarterNumber = panel.quarter();
}

void ZPRFormWindowController::forceRedraw()
{
    QTimer::singleShot(0, m_formView, [view = QPointer<ZPRFormView>(m_formView)] {
        if (view)
            view->repaint();
    });
}

// ---- What pages ask of their window; the set-wide sums and the optional pages are with the
// window's navigation (ZPRFormWindowController_pages.cpp). ----

bool ZPRFormWindowController::formAlreadyExists(const QString& formName)
{
    const QString fileName = formName + QStringLiteral(".ydl");
    for (qint64 i = 0; i < m_maxPages && i < m_formSet.size(); ++i)
        if (m_formSet[i]->fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The file manager shows the set's first page file.
void ZPRFormWindowController::revealInFinder()
{
    if (m_currentForm)
        platform::revealInFileManager(m_currentForm->pathToForm);
}

void ZPRFormWindowController::closeCleanup()
{
    if (m_statusWindow)
        m_statusWindow->hide();
    // The unpacked filing of a window opened from the history or from a portable file goes with it.
    const auto& removeRestoreFolder = FormWindowServices::shared().removeRestoreFolder;
    if (m_formIsArchive && !m_pathToArchive.isEmpty() && removeRestoreFolder)
        removeRestoreFolder(m_pathToArchive);
}

void ZPRFormWindowController::closeDependentWindows()
{
    if (m_windowIsClosed)
        return;
    m_windowIsClosed = true;
    emit windowClosing();
    if (!m_window)
        return;
    // A sheet over a sheet (the W-3 options over the print wizard) is a child of the one below.
    const QList<QDialog*> dialogs = m_window->findChildren<QDialog*>();
    for (auto it = dialogs.crbegin(); it != dialogs.crend(); ++it) {
        QPointer<QDialog> dialog(*it);
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
}

ZPRFormWindowController::CommandRun::CommandRun(ZPRFormWindowController& controller) : m_controller(&controller)
{
    ++controller.m_commandsRunning;
}

ZPRFormWindowController::CommandRun::~CommandRun()
{
    if (!m_controller)
        return;
    if (--m_controller->m_commandsRunning == 0 && m_controller->m_releaseWhenIdle)
        m_controller->deleteLater();
}

void ZPRFormWindowController::releaseWhenIdle()
{
    if (m_commandsRunning == 0)
        deleteLater();
    else
        m_releaseWhenIdle = true;
}

bool ZPRFormWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the window's own destruction passes here too, when it is a QMainWindow no
    // longer and even comparing the QPointer to it is undefined.
    if (event->type() == QEvent::Close && watched == m_window) {
        closeDependentWindows();
        closeCleanup();
        emit windowClosed(this);
    }
    return QObject::eventFilter(watched, event);
}
