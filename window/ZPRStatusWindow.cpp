#include "window/ZPRStatusWindow.h"

#include "form/ZPRForm.h"
#include "platform/Presenter.h"
#include "platform/UserDefaults.h"
#include "window/AgreementSheet.h"
#include "window/FormWindowServices.h"
#include "window/ZPRFormWindowController.h"

#include <QAction>
#include <QLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using Item = ZPRFormWindowController::Item;

ZPRStatusWindow::ZPRStatusWindow(ZPRFormWindowController& controller)
    : QWidget(controller.returnFormWindow(), Qt::Tool | Qt::WindowStaysOnTopHint), m_controller(controller)
{
    setWindowTitle(tr("Status"));
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel;
    m_label->setWordWrap(true);
    m_progress = new QProgressBar;
    m_progress->setTextVisible(false);
    layout->addWidget(m_label);
    layout->addWidget(m_progress);
    reset();
}

QString ZPRStatusWindow::labelText() const { return m_label->text(); }
int ZPRStatusWindow::progressValue() const { return m_progress->value(); }

void ZPRStatusWindow::reset()
{
    m_stages.reset(m_controller.isW2() ? ReviewStages::Kind::W2
                   : m_controller.is1099() ? ReviewStages::Kind::Form1099 : ReviewStages::Kind::Other);
    m_progress->setRange(0, m_stages.progressMaximum());
    m_progress->setValue(1);   // stage 0 shows one unit
    m_controller.toolbarItem(Item::Print)->setEnabled(true);
    m_controller.toolbarItem(Item::EFile)->setEnabled(false);
    m_controller.toolbarItem(Item::PreviousStage)->setEnabled(false);
    m_controller.toolbarItem(Item::NextStage)->setEnabled(true);
    setStatusLabel();
}

void ZPRStatusWindow::setStatusLabel()
{
    m_label->setText(m_stages.label());
    if (m_placed)
        fitToLabel();
}

void ZPRStatusWindow::fitToLabel()
{
    // The window keeps its width and takes the height the label's whole text needs at it, so a
    // long step is never cut at its top and bottom.
    const QMargins margins = layout()->contentsMargins();
    const int labelWidth = std::max(1, width() - margins.left() - margins.right());
    const int lines = m_stages.kind() == ReviewStages::Kind::W2 ? 2 : 1;
    m_label->setMinimumHeight(std::max(m_label->fontMetrics().lineSpacing() * lines, m_label->heightForWidth(labelWidth)));
    resize(width(), std::max(layout()->totalMinimumSize().height(), layout()->totalHeightForWidth(width())));
    layout()->activate();
}

void ZPRStatusWindow::positionAndOpenStatusWindow()
{
    setStatusLabel();
    // The two-line W-2 labels need a taller window.
    m_label->setMinimumHeight(m_label->fontMetrics().lineSpacing() * (m_stages.kind() == ReviewStages::Kind::W2 ? 2 : 1));
    adjustSize();
    m_placed = true;
    fitToLabel();
    const QRect form = m_controller.returnFormWindow()->frameGeometry();
    int x = form.x() + form.width();
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && x + width() > screen->geometry().width())
        x = screen->geometry().width() - width();
    move(x, form.y());
    platform::Presenter::shared().showWindow(*this);
}

// ---- Stages ----

ReviewChecks ZPRStatusWindow::checks() const
{
    return ReviewChecks({m_controller.formSet(), m_controller.maxPages(), m_controller.pageOn(),
                         [&controller = m_controller](qint64 page) { controller.jumpToPage(page); },
                         m_controller.ein()});
}

bool ZPRStatusWindow::run(ReviewStages::Check check) const
{
    using Check = ReviewStages::Check;
    const ReviewChecks set = checks();
    switch (check) {
    case Check::W2SSNs: return set.checkW2SSNs();
    case Check::W2Addresses: return set.checkW2Addresses();
    case Check::W2StateIDs: return set.checkW2StateIDs();
    case Check::W2FICA: return set.checkW2FICA();
    case Check::W2SSRates: return set.checkW2SSRates();
    case Check::W2MedicareRates: return set.checkW2MedicareRates();
    case Check::W2MedicareWages: return set.checkW2MedicareWages();
    case Check::Viewed: return set.checkViewed();
    case Check::RedFields: return set.checkRedFields();
    case Check::Dates: return set.checkDates();
    case Check::EIN: return set.checkEIN();
    case Check::DuplicateSSNs: return set.checkDuplicateSSNs();
    case Check::UnplacedAmounts: return set.checkUnplacedAmounts();
    case Check::TINs: return set.checkTINs();
    case Check::TypedAmounts: return set.checkTypedAmounts();
    case Check::FittingTexts: return set.checkFittingTexts();
    case Check::HeaderText: return set.checkHeaderText();
    case Check::TotalLiability: return set.checkTotalLiability();
    case Check::Statements: return set.checkStatements();
    case Check::DuplicateTINs: return set.checkDuplicateTINs();
    }
    return true;
}

void ZPRStatusWindow::apply(const ReviewStages::Step& step)
{
    const auto set = [&](Item item, const std::optional<bool>& enabled) {
        if (enabled)
            m_controller.toolbarItem(item)->setEnabled(*enabled);
    };
    set(Item::PreviousStage, step.previousStage);
    set(Item::NextStage, step.nextStage);
    // Without the e-file road the item would be enabled with nothing behind it.
    set(Item::EFile, step.efile ? std::optional<bool>(*step.efile && FormWindowServices::shared().handleEFile) : std::nullopt);
    switch (step.lock) {
    case ReviewStages::Lock::None: break;
    case ReviewStages::Lock::Lock: lockFields(); break;
    case ReviewStages::Lock::Unlock: unlockFields(); break;
    case ReviewStages::Lock::UnlockFromMenu: unlockFieldsFromMenu(); break;
    }
    if (step.progress != 0) {
        m_progress->setValue(m_progress->value() + step.progress);
        setStatusLabel();
        // Closed by the user, the window comes back with the next stage, which it tells.
        if (m_placed && !isVisible() && !m_controller.windowIsClosed() && m_controller.returnFormWindow()->isVisible())
            positionAndOpenStatusWindow();
    }
    if (step.showAgreement)
        runAgreementSheet();
}

bool ZPRStatusWindow::formisa941() const
{
    const ZPRFormArray& pages = m_controller.formSet();
    return !pages.isEmpty() && pages.first()->fileName.compare(QLatin1String("941_Form.ydl"), Qt::CaseInsensitive) == 0;
}

void ZPRStatusWindow::handleAccept()
{
    // The checks may alert over the form window; this window goes with it, never under a check.
    ZPRFormWindowController::CommandRun command(m_controller);
    const bool askForPageOne = m_stages.kind() != ReviewStages::Kind::W2 && formisa941() && m_controller.pageOn() != 1;
    apply(m_stages.next([this](ReviewStages::Check check) { return run(check); }));
    if (!askForPageOne)
        return;
    // Asked once this step has ended, without holding it up: queued only now, so that it never
    // stands beside an alert of the step's checks, and asked only while the page shown is still
    // not page one (a check's Yes may have moved to another page meanwhile, or to page one).
    QTimer::singleShot(0, this, [controller = QPointer<QObject>(&m_controller), this] {
        if (!controller || m_controller.windowIsClosed() || m_controller.pageOn() == 1)
            return;
        if (platform::Presenter::shared().alert(
                QStringLiteral("Form navigation error!"),
                QStringLiteral("The current form requires that you be on Page One to continue. Do you want to go there?"),
                {QStringLiteral("Yes"), QStringLiteral("No")}) == 0)
            m_controller.jumpToPage(1);
    });
}

void ZPRStatusWindow::handlePreviousStage()
{
    ZPRFormWindowController::CommandRun command(m_controller);
    apply(m_stages.previous());
}

void ZPRStatusWindow::returnToAgreementStage() { apply(m_stages.returnToAgreement()); }

void ZPRStatusWindow::returnToFirstStage()
{
    apply(m_stages.returnToFirstStage());
    setStatusLabel();   // the same stage gets the note too
    if (isVisible())
        adjustSize();
}

void ZPRStatusWindow::runAgreementSheet()
{
    AgreementSheet sheet(m_controller.returnFormWindow());
    // The sheet closes as Double Check when its form window closes.
    if (platform::Presenter::shared().runDialog(sheet) == AgreementSheet::kAgree && !m_controller.windowIsClosed())
        apply(m_stages.agree());
    // Double Check: back to the pages, nothing else changes.
}

// ---- Locking ----

void ZPRStatusWindow::lockFields()
{
    ReviewChecks::lockSet(m_controller.formSet(), ReviewChecks::Locking::Lock);
    if (QWidget* focus = m_controller.returnFormWindow()->focusWidget())
        focus->clearFocus();
}

void ZPRStatusWindow::unlockFields()
{
    ReviewChecks::lockSet(m_controller.formSet(), ReviewChecks::Locking::Unlock);
    if (QWidget* focus = m_controller.returnFormWindow()->focusWidget())
        focus->clearFocus();
}

void ZPRStatusWindow::unlockFieldsFromMenu()
{
    ReviewChecks::lockSet(m_controller.formSet(), ReviewChecks::Locking::UnlockFromMenu);
}

void ZPRStatusWindow::handleStartupPanelOK(bool dontShowAgain)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setInteger(QString::fromLatin1(kStartupDontShowAgainKey), dontShowAgain ? 1 : 0);
    defaults.sync();
}
