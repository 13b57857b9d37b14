/*
 * Runs a modal wizard that walks through the printing steps of a W-2 or 1099 set, one stage number
 * at a time. That number ties everything together: it picks the row of texts, the form file in
 * m_w2Forms and the prepare call of the form window's controller. Opening builds the dialog, shows
 * stage 0 and waits; Next moves to the following included stage, while Print leaves the stage
 * where it is, so a step can be printed again or skipped. The parent, the mode and the file list
 * must be set before opening, since the dialog's title and texts are taken from them.
 */
#include "window/ZPRW2PrintWindowController.h"

#include "form/ZPRForm.h"
#include "platform/Presenter.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPrintOverridesWindowController.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct StageTexts {
    const char* title;
    const char* description;
};

// The row index is the stage number. The lookups check a stage against kLastStage and not against
// the table's length, so this table and k1099Texts both need a row for every stage from 0 to
// kLastStage, in the same order.
const StageTexts kW2Texts[] = {
    {"Print Employer Records copies",
     "These copies are printed, 4 employees per page, on plain paper.  These copies should be kept for your own records."},
    {"Print Federal SSA copies",
     "These copies are printed, %1 employees per page, on plain paper.  These are submitted to the Social Security "
     "Administration."},
    {"Print State copies",
     "These copies are printed, 4 employees per page, on plain paper.  These copies should be submitted to your state "
     "agency."},
    {"Print Employee copies",
     "These copies are printed, 1 employee per page, on plain paper and should be distributed to your employees."},
    {"Print SSA Notice to Employees",
     "This is a plain text form with instructions regarding the W2 which must be distributed to every recipient who "
     "receives a W2 from you."},
    {"Print Federal W-3",
     "This is the Federal W-3 form, which summarizes the W-2s you printed, and which must be submitted to the SSA with "
     "the W-2s."},
};

const StageTexts k1099Texts[] = {
    {"Print Payer Records copies",
     "These copies are printed, 4 recipients per page, on plain paper.  These copies should be kept for your own records."},
    {"Print Federal copies",
     "These copies are printed, %1 recipients per page, on preprinted red forms.  These are submitted to the Internal "
     "Revenue Service."},
    {"Print State copies",
     "These copies are printed, 4 recipients per page, on plain paper.  These copies should be submitted to your state "
     "agency."},
    {"Print Recipient copies",
     "These copies are printed, 1 recipient per page, on plain paper and should be distributed to your recipients."},
    {"Print Instructions for Recipients",
     "This is a plain text form with instructions regarding the 1099 which must be distributed to every recipient who "
     "receives a 1099 from you."},
    {"Print Federal 1096",
     "This is the Federal 1096 form, which summarizes the 1099s you printed, and which must be submitted to the IRS with "
     "the 1099s. This must be printed on a preprinted 1096."},
};

QPushButton* button(const QString& title, const char* name)
{
    auto* b = new QPushButton(title);
    b->setObjectName(QLatin1String(name));
    // Buttons in a QDialog are auto-default unless told otherwise, and Return would then click one
    // of them, perhaps starting a print or cancelling the wizard.
    b->setAutoDefault(false);
    return b;
}

} // namespace

ZPRW2PrintWindowController& ZPRW2PrintWindowController::sharedInstance()
{
    static ZPRW2PrintWindowController instance;
    return instance;
}

QString ZPRW2PrintWindowController::stageTitle(qint32 stage, bool ten99)
{
    if (stage < 0 || stage > kLastStage)
        return QString();
    return QString::fromUtf8((ten99 ? k1099Texts : kW2Texts)[stage].title);
}

QString ZPRW2PrintWindowController::stageDescription(qint32 stage, bool ten99, qint64 federalPerSheet)
{
    if (stage < 0 || stage > kLastStage)
        return QString();
    const QString text = QString::fromUtf8((ten99 ? k1099Texts : kW2Texts)[stage].description);
    // Just the federal text has a %1 to fill: with federalPerSheet 2 the W-2 text reads "2
    // employees per page". The other texts have no marker, and arg() on them would log a warning.
    return stage == kFederalStage ? text.arg(federalPerSheet) : text;
}

// Creates the widgets without a parent; adding them to the layouts hands them to the dialog, which
// deletes them. The member pointers are borrowed so that configure() can update the widgets, and
// they are valid only as long as this dialog lives.
void ZPRW2PrintWindowController::buildWindow(QDialog& dialog)
{
    dialog.setWindowTitle(m_ten99Mode ? QStringLiteral("Print 1099s") : QStringLiteral("Print W-2s"));
    dialog.setObjectName(QStringLiteral("printW2Window"));
    m_stageLabel = new QLabel;
    m_stageLabel->setObjectName(QStringLiteral("stageLabel"));
    QFont titleFont = m_stageLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_stageLabel->setFont(titleFont);
    m_descriptionLabel = new QLabel;
    m_descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    m_descriptionLabel->setWordWrap(true);
    m_descriptionLabel->setMinimumHeight(60);
    m_descriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_maskingLabel = new QLabel(QStringLiteral("Social security numbers:"));
    m_maskingLabel->setObjectName(QStringLiteral("maskingLabel"));
    m_maskingOption = new QComboBox;
    m_maskingOption->setObjectName(QStringLiteral("maskingOption"));
    // The item index is the mask code.
    m_maskingOption->addItems({QStringLiteral("Show in full"), QStringLiteral("Mask as ***-**-1234"),
                               QStringLiteral("Mask as XXX-XX-1234")});

    auto* cancel = button(QStringLiteral("Cancel"), "cancelButton");
    auto* pageSetup = button(QStringLiteral("Page Setup..."), "pageSetupButton");
    auto* pageAlign = button(QStringLiteral("Page Align..."), "pageAlignButton");
    auto* print = button(QStringLiteral("Print..."), "printButton");
    m_nextDoneButton = button(QStringLiteral("Next"), "nextDoneButton");
    QObject::connect(cancel, &QPushButton::clicked, [this] { handleCancelButton(); });
    QObject::connect(pageSetup, &QPushButton::clicked, [this] { handlePageSetupButton(); });
    QObject::connect(pageAlign, &QPushButton::clicked, [this] { handlePageAlignButton(); });
    QObject::connect(print, &QPushButton::clicked, [this] { handlePrintButton(); });
    QObject::connect(m_nextDoneButton, &QPushButton::clicked, [this] { handleNextDoneButton(); });

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(m_stageLabel);
    layout->addWidget(m_descriptionLabel);
    auto* masking = new QHBoxLayout;
    masking->addWidget(m_maskingLabel);
    masking->addWidget(m_maskingOption);
    masking->addStretch();
    layout->addLayout(masking);
    layout->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(pageSetup);
    buttons->addWidget(pageAlign);
    buttons->addWidget(print);
    buttons->addWidget(m_nextDoneButton);
    layout->addLayout(buttons);
    dialog.setMinimumWidth(560);
}

bool ZPRW2PrintWindowController::openW2PrintWindow()
{
    m_cancelled = false;
    QWidget* parentWindow = m_parent ? m_parent->returnFormWindow() : nullptr;
    // A child of the form window, which rejects it when it closes; held guarded, so that the
    // wizard never deletes what its window already took with it.
    QPointer<QDialog> dialog = new QDialog(parentWindow);
    buildWindow(*dialog);
    m_printW2Window = dialog;
    // Stage 0 is shown without asking stageIncluded(), which is consulted only when moving on.
    m_printStage = 0;
    configure();
    if (m_parent)
        m_parent->setWizardWindow(dialog);
    platform::Presenter::shared().runDialog(*dialog);
    // Only Done (or Next past the last step) accepts the wizard; Esc and the close button reject it.
    const bool finished = dialog && dialog->result() == QDialog::Accepted && !m_cancelled;
    if (m_parent)
        m_parent->setWizardWindow(nullptr);
    // The singleton outlives the dialog, so every pointer into it is cleared here; the null checks
    // in the handlers and in configure() rely on that.
    m_printW2Window = nullptr;
    m_stageLabel = m_descriptionLabel = m_maskingLabel = nullptr;
    m_nextDoneButton = nullptr;
    m_maskingOption = nullptr;
    delete dialog.data();
    // Esc and the close button never pass through handleCancelButton(), so the flag is set again
    // from the outcome and always ends as the opposite of the returned value.
    m_cancelled = !finished;
    return finished;
}

// Brings the widgets in line with m_printStage and must follow each change of it that stays within
// the wizard; without an open window it does nothing.
void ZPRW2PrintWindowController::configure()
{
    if (!m_printW2Window)
        return;
    m_stageLabel->setText(stageTitle(m_printStage, m_ten99Mode));
    // The federal copies are the set's own pages, as many statements a sheet as its page holds.
    const ZPRForm* page = m_parent && !m_parent->formSet().isEmpty() ? m_parent->formSet().first() : nullptr;
    m_descriptionLabel->setText(stageDescription(m_printStage, m_ten99Mode, page ? page->maxMatrixCount() : 0));
    m_nextDoneButton->setText(m_printStage == kLastStage ? QStringLiteral("Done") : QStringLiteral("Next"));
    // Stage 3 is the employee copies in kW2Texts, so this number has to change if the rows are
    // reordered. The choice is offered for W-2s only.
    const bool masking = !m_ten99Mode && m_printStage == 3;
    m_maskingLabel->setVisible(masking);
    m_maskingOption->setVisible(masking);
}

bool ZPRW2PrintWindowController::stageIncluded(qint32 stage) const
{
    // With no parent to ask, stage 0 alone counts, so the first Next runs past the last stage and
    // finishes the wizard.
    if (!m_parent)
        return stage == 0;
    return m_ten99Mode ? m_parent->thisStageIncluded1099(stage) : m_parent->thisStageIncludedW2(stage);
}

void ZPRW2PrintWindowController::handleNextDoneButton()
{
    if (m_printStage >= kLastStage) {
        closeWizard();
        return;
    }
    // Steps at least once, then on over excluded stages: from 1, with 2 excluded and 3 included,
    // it stops at 3. The range is tested first, so stageIncluded() is never asked about a stage
    // past the last. When none is left, m_printStage ends at kLastStage + 1 and the wizard closes
    // as done; the next opening sets it back to 0.
    do
        ++m_printStage;
    while (m_printStage <= kLastStage && !stageIncluded(m_printStage));
    if (m_printStage > kLastStage) {
        closeWizard();
        return;
    }
    configure();
}

void ZPRW2PrintWindowController::handleCancelButton()
{
    // Set before reject(), because openW2PrintWindow() reads the flag as soon as the dialog has
    // ended.
    m_cancelled = true;
    if (m_printW2Window)
        m_printW2Window->reject();
}

// The single place that accepts the dialog, which is what makes openW2PrintWindow() return true.
void ZPRW2PrintWindowController::closeWizard()
{
    if (m_printW2Window)
        m_printW2Window->accept();
}

// The offsets dialog runs over the wizard, so it closes as Cancel with the wizard's form window.
void ZPRW2PrintWindowController::handlePageAlignButton()
{
    ZPRPrintOverridesWindowController::sharedInstance().displayPrintOverrides(m_printW2Window);
}

void ZPRW2PrintWindowController::handlePrintButton()
{
    // m_w2Forms is indexed by stage and may be shorter than the number of stages; a stage without
    // an entry prints nothing.
    if (!m_parent || m_printStage < 0 || m_printStage >= m_w2Forms.size())
        return;
    const QString& file = m_w2Forms[m_printStage];
    if (m_ten99Mode) {
        // The last stage is the summary form, 1096 here and W-3 below, whose prepare call takes
        // the wizard's window in place of a stage number.
        if (m_printStage == kLastStage)
            m_parent->prepare1096(file, m_printW2Window);
        else
            m_parent->prepare1099(file, m_printStage);
        return;
    }
    if (m_printStage == kLastStage) {
        m_parent->prepareW3(file, m_printW2Window);
        return;
    }
    // Read for every W-2 stage before the last, not only where the box is visible. The box keeps
    // its index between stages, so index 1 chosen at stage 3 is also passed at stage 4; a newly
    // opened wizard starts at 0 again.
    m_maskingOptionSelected = m_maskingOption ? m_maskingOption->currentIndex() : 0;
    m_parent->prepareW2(file, m_printStage, m_maskingOptionSelected);
}
