/*
 * Asks which of two forms a state needs and answers with a number. selectForm fills the dialog
 * from the given row, runs it through the presenter and returns m_returnValue, which
 * handleContinueButton sets from the checked button before it closes the dialog. The shared dialog
 * keeps its widgets between runs, so selectForm sets the texts, the default choice and the zero
 * answer anew each time.
 */
#include "company/ui/ZPRSelectStateListWindowController.h"

#include "company/ZPRStateList.h"
#include "platform/Presenter.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ZPRSelectStateListWindowController& ZPRSelectStateListWindowController::sharedInstance()
{
    // Lives until the program ends; never destroyed after the application object is gone.
    static auto* instance = new ZPRSelectStateListWindowController;
    return *instance;
}

ZPRSelectStateListWindowController::ZPRSelectStateListWindowController(QWidget* parent)
    : QDialog(parent), m_introductionLabel(new QLabel(this)), m_formAButton(new QRadioButton(this)),
      m_formBButton(new QRadioButton(this)), m_formALabel(new QLabel(this)), m_formBLabel(new QLabel(this)),
      m_continueButton(new QPushButton(tr("Continue"), this))
{
    setWindowTitle(tr("State Form"));
    // CustomizeWindowHint turns off the default title-bar hints, so that the close button can be
    // left out. The empty reject() deals with Escape.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
    m_introductionLabel->setWordWrap(true);
    // The group is exclusive by default, so checking form A in selectForm also unchecks a form B
    // left from the last run.
    auto* group = new QButtonGroup(this);
    group->addButton(m_formAButton);
    group->addButton(m_formBButton);

    auto* choices = new QGridLayout;
    choices->setColumnStretch(1, 1);
    choices->addWidget(m_formAButton, 0, 0);
    choices->addWidget(m_formALabel, 0, 1);
    choices->addWidget(m_formBButton, 1, 0);
    choices->addWidget(m_formBLabel, 1, 1);
    for (QLabel* label : {m_formALabel, m_formBLabel})
        label->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_continueButton);
    m_continueButton->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_introductionLabel);
    layout->addSpacing(8);
    layout->addLayout(choices);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(520);
    connect(m_continueButton, &QPushButton::clicked, this, &ZPRSelectStateListWindowController::handleContinueButton);
}

qint64 ZPRSelectStateListWindowController::selectForm(const ZPRStateList& row)
{
    m_introductionLabel->setText(
        QStringLiteral("In order to eFile W2s for \"%1\" employees, an additional state form must be added and "
                       "reviewed.  Please select the correct form for your business:")
            .arg(row.formState));
    m_formAButton->setText(row.formA);
    m_formALabel->setText(row.formADesc);
    m_formBButton->setText(row.formB);
    m_formBLabel->setText(row.formBDesc);
    m_formAButton->setChecked(true);
    // An earlier state's choice must never stand for this one.
    m_returnValue = 0;
    platform::Presenter::shared().runDialog(*this);
    // accept() has already hidden the dialog; this covers a run that ended without it.
    hide();
    return m_returnValue;
}

void ZPRSelectStateListWindowController::handleContinueButton()
{
    // Has to be set before accept(), since selectForm returns it once the run is over.
    m_returnValue = m_formAButton->isChecked() ? 1 : m_formBButton->isChecked() ? 2 : 0;
    accept();
}
