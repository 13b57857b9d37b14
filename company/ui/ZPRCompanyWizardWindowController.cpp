/*
 * Leads the user through five pages that edit the current company's record. openCompanyWizard
 * copies the record into the widgets, the Next and Back handlers move between the pages, and
 * saveCompanyData copies the widgets back and writes the store when the user finishes. Until then
 * the text fields and radio buttons hold the only copy of what was entered in them. The filer
 * choice on page 3 decides whether the preparer page is part of the path. One shared window serves
 * each opening, so Finish and Cancel both put it back on page 1.
 */
#include "company/ui/ZPRCompanyWizardWindowController.h"

#include "base/StringUtilities.h"

#include "company/ZPRCompanyData.h"
#include "company/ZPRTaxTableSupport.h"
#include "platform/Presenter.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Kept outside the window so that setIs1099 can be called before the wizard is built.
// openCompanyWizard reads it, so a change shows at the next opening.
bool g_is1099 = false;

platform::Presenter& presenter() { return platform::Presenter::shared(); }

} // namespace

// One text field of page 2 or 4: the record key it edits, its widget name and its label.
struct ZPRCompanyWizardWindowController::FieldSpec {
    const char* key;
    const char* name;
    const char* label;
};

// ---- Building the window

ZPRCompanyWizardWindowController& ZPRCompanyWizardWindowController::sharedInstance()
{
    // Lives until the program ends; never destroyed after the application object is gone.
    static auto* instance = new ZPRCompanyWizardWindowController;
    return *instance;
}

ZPRCompanyWizardWindowController::ZPRCompanyWizardWindowController(QWidget* parent)
    : QWidget(parent, Qt::Window), m_stageLabel(new QLabel(this)), m_stageView(new QStackedWidget(this)),
      m_backButton(new QPushButton(tr("Back"), this)), m_nextButton(new QPushButton(tr("Next"), this)),
      m_cancelButton(new QPushButton(tr("Cancel"), this))
{
    setWindowTitle(tr("Company Information"));
    QFont stageFont = m_stageLabel->font();
    stageFont.setBold(true);
    stageFont.setPointSizeF(stageFont.pointSizeF() * 1.3);
    m_stageLabel->setFont(stageFont);

    // The keys are used both to read and to write the record, so a changed key would edit another
    // value. "name" and "fax" are also looked up by name in this class; QHash::value gives a null
    // pointer for an unknown key, and the callers use the result without a test.
    static const FieldSpec companyFields[] = {
        {"name", "companyNameField", "Company name:"},          {"tradename", "tradeNameField", "Trade name:"},
        {"address1", "addressLine1Field", "Address:"},          {"address2", "addressLine2Field", "Address line 2:"},
        {"city", "cityField", "City:"},                         {"state", "stateField", "State:"},
        {"zipcode", "zipCodeField", "ZIP code:"},               {"phone", "phoneField", "Phone:"},
        {"extension", "extensionField", "Extension:"},          {"fax", "faxField", "Fax:"},
        {"contactname", "contactNameField", "Contact name:"},   {"contacttitle", "contactTitleField", "Contact title:"},
        {"contactemail", "contactEmailField", "Contact e-mail:"}, {"contactphone", "contactPhoneField", "Contact phone:"},
        {"contactextension", "contactExtensionField", "Contact extension:"},
        {"contactaddress", "contactAddressField", "Contact address:"},
    };
    // Here key and widget name are the same text. selectPreparerEIN looks up "ein35Field", and
    // openCompanyWizard treats "fax35Field" as a phone number, so these two keys must stay in step
    // with that code.
    static const FieldSpec preparerFields[] = {
        {"ein35Field", "ein35Field", "Preparer EIN:"},            {"tin35Field", "tin35Field", "Preparer PTIN:"},
        {"companyName35Field", "companyName35Field", "Firm name:"}, {"lastName35Field", "lastName35Field", "Last name:"},
        {"middleName35Field", "middleName35Field", "Middle name:"}, {"firstName35Field", "firstName35Field", "First name:"},
        {"addressLine135Field", "addressLine135Field", "Address:"},
        {"addressLine235Field", "addressLine235Field", "Address line 2:"},
        {"city35Field", "city35Field", "City:"},                  {"state35Field", "state35Field", "State:"},
        {"zipCode35Field", "zipCode35Field", "ZIP code:"},        {"phone35Field", "phone35Field", "Phone:"},
        {"extension35Field", "extension35Field", "Extension:"},   {"fax35Field", "fax35Field", "Fax:"},
        {"contactName35Field", "contactName35Field", "Contact name:"},
        {"contactTitle35Field", "contactTitle35Field", "Contact title:"},
        {"contactEmail35Field", "contactEmail35Field", "Contact e-mail:"},
        {"contactPhone35Field", "contactPhone35Field", "Contact phone:"},
        {"contactExtension35Field", "contactExtension35Field", "Contact extension:"},
        {"contactAddress35Field", "contactAddress35Field", "Contact address:"},
    };
    // The order of these five calls is the order of the stages: showStage turns stage n into page
    // index n - 1. A page put in between shifts the later ones and needs new numbers in the Next
    // and Back handlers.
    m_stageView->addWidget(buildPage1());
    m_stageView->addWidget(buildFieldPage(tr("The company's name, address and contact. The company name is required."),
                                          companyFields, int(std::size(companyFields)), m_companyFields));
    m_stageView->addWidget(buildPage3());
    m_stageView->addWidget(buildFieldPage(tr("The paid preparer who files for this company."), preparerFields,
                                          int(std::size(preparerFields)), m_preparerFields));
    m_stageView->addWidget(buildPage5());
    buildStateIDPanel();
    buildLocalIDPanel();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cancelButton);
    buttons->addStretch();
    buttons->addWidget(m_backButton);
    buttons->addWidget(m_nextButton);
    m_nextButton->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_stageLabel);
    layout->addWidget(m_stageView, 1);
    layout->addLayout(buttons);
    resize(720, 520);

    connect(m_nextButton, &QPushButton::clicked, this, &ZPRCompanyWizardWindowController::handleNextButton);
    connect(m_backButton, &QPushButton::clicked, this, &ZPRCompanyWizardWindowController::handleBackButton);
    connect(m_cancelButton, &QPushButton::clicked, this, &ZPRCompanyWizardWindowController::handleCancelButton);
    // Comes after the pages are added, because it selects one of them and sets the title and
    // buttons to match.
    showStage(1);
    // The sheets offer the tax types of the year.
    ZPRTaxTableSupport::sharedInstance();
}

QWidget* ZPRCompanyWizardWindowController::buildPage1()
{
    auto* page = new QWidget;
    auto* introduction = new QLabel(tr("This wizard walks you through the information of the current company: its "
                                       "identification number, name and address, who files for it, and its state "
                                       "and local tax account IDs. Click Next to begin."));
    introduction->setWordWrap(true);
    m_einField = new QLineEdit;
    m_einField->setObjectName(QStringLiteral("EINField"));
    // The number identifies the company in the store; the wizard shows it but never changes it.
    m_einField->setReadOnly(true);

    // Kept as a member because openCompanyWizard shows this box only for 1099 work. The buttons
    // inside keep their state while it is hidden, and saveCompanyData still reads them.
    m_tinTypeBox = new QGroupBox(tr("Type of number"));
    auto* tinLayout = new QHBoxLayout(m_tinTypeBox);
    auto* group = new QButtonGroup(m_tinTypeBox);
    // The buttons are later picked by EINButton, SSNButton and ITINButton, so the titles must
    // stand in the order of those values.
    const char* const titles[] = {"EIN", "SSN", "ITIN"};
    for (int i = 0; i < 3; ++i) {
        m_tinButtons[i] = new QRadioButton(QString::fromLatin1(titles[i]));
        group->addButton(m_tinButtons[i]);
        tinLayout->addWidget(m_tinButtons[i]);
        // The signal is clicked and not toggled: it comes from the user's choice only, so setting
        // a button while the wizard opens does not reformat the number.
        connect(m_tinButtons[i], &QRadioButton::clicked, this, &ZPRCompanyWizardWindowController::handleNumberRadioButtons);
    }
    tinLayout->addStretch();

    auto* form = new QFormLayout;
    form->addRow(tr("Identification number:"), m_einField);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(introduction);
    layout->addSpacing(12);
    layout->addLayout(form);
    layout->addWidget(m_tinTypeBox);
    layout->addStretch();
    return page;
}

// Builds pages 2 and 4 from a table and registers each field in the given hash under its record
// key. Loading and saving walk these hashes, so a new table entry is shown, read and written
// without further code.
QWidget* ZPRCompanyWizardWindowController::buildFieldPage(const QString& introduction, const FieldSpec* specs,
                                                          int count, QHash<QString, QLineEdit*>& fields)
{
    auto* page = new QWidget;
    auto* text = new QLabel(introduction);
    text->setWordWrap(true);
    // Label and field twice a row, in the record's order.
    auto* grid = new QGridLayout;
    // Columns 1 and 3 hold the fields and take the spare width; the label columns stay as narrow
    // as their text.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    for (int i = 0; i < count; ++i) {
        auto* field = new QLineEdit;
        field->setObjectName(QString::fromLatin1(specs[i].name));
        fields.insert(QString::fromLatin1(specs[i].key), field);
        // Even entries go to the left pair of columns, odd ones to the right: entry 5 lands in row
        // 2 with its label in column 2 and its field in column 3.
        const int row = i / 2;
        const int column = i % 2 * 2;
        auto* label = new QLabel(tr(specs[i].label));
        label->setBuddy(field);
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(field, row, column + 1);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(text);
    layout->addSpacing(8);
    layout->addLayout(grid);
    layout->addStretch();
    return page;
}

QWidget* ZPRCompanyWizardWindowController::buildPage3()
{
    auto* page = new QWidget;
    auto* question = new QLabel(tr("Who files the tax forms of this company?"));
    m_selfFilerButton = new QRadioButton(tr("The company files for itself"));
    m_thirdPartyFilerButton = new QRadioButton(tr("A paid preparer files for the company (third-party filer)"));
    m_selfFilerButton->setObjectName(QStringLiteral("selfFilerButton"));
    m_thirdPartyFilerButton->setObjectName(QStringLiteral("thirdPartyFilerButton"));
    // The group lets only one of the two be checked. Neither is checked here; openCompanyWizard
    // makes the first choice, and the Next and Back handlers rely on it to leave pages 3 and 5.
    auto* group = new QButtonGroup(page);
    group->addButton(m_selfFilerButton);
    group->addButton(m_thirdPartyFilerButton);
    connect(group, &QButtonGroup::buttonClicked, this, &ZPRCompanyWizardWindowController::handleRadioButtons);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(question);
    layout->addSpacing(8);
    layout->addWidget(m_selfFilerButton);
    layout->addWidget(m_thirdPartyFilerButton);
    layout->addStretch();
    return page;
}

// ---- Opening, stages, saving

void ZPRCompanyWizardWindowController::setIs1099(bool is1099) { g_is1099 = is1099; }

bool ZPRCompanyWizardWindowController::is1099() { return g_is1099; }

// Loads the record anew at each opening, which drops text left over from a cancelled run. The
// answer true means that the wizard was opened, not that the user finished it. The page is not
// reset here, since the constructor, Finish and Cancel leave the window on page 1.
bool ZPRCompanyWizardWindowController::openCompanyWizard()
{
    ZPRCompanyData& store = ZPRCompanyData::sharedInstance();
    if (store.currentEIN().isEmpty()) {
        presenter().alert(QStringLiteral("Error!"), QStringLiteral("No company is currently open."),
                          {QStringLiteral("Cancel")});
        return false;
    }
    m_tinTypeBox->setVisible(is1099());
    const int tinType = store.returnTINType();
    // Type 1 selects ITIN, 2 selects SSN and any other value EIN. This is done even when the box
    // is hidden, because saving writes the type from these buttons.
    m_tinButtons[tinType == 1 ? ITINButton : tinType == 2 ? SSNButton : EINButton]->setChecked(true);
    refreshTables();
    m_einField->setText(store.currentEIN());

    const CompanyRecord& company = *store.currentCompany();
    // The preparer fields are filled for a self-filing company as well. Saving writes them in
    // either case, so fields left unfilled would overwrite the stored preparer.
    for (const QHash<QString, QLineEdit*>* fields : {&m_companyFields, &m_preparerFields}) {
        for (auto it = fields->cbegin(); it != fields->cend(); ++it) {
            // A fax number reads as the phone numbers do, which the payroll data gives formatted.
            const bool fax = it.key() == QLatin1String("fax") || it.key() == QLatin1String("fax35Field");
            const QString text = company.text(it.key());
            it.value()->setText(fax ? StringUtilities::validatePhoneNumber(text) : text);
            // A long text shows its start, not its end.
            it.value()->setCursorPosition(0);
        }
    }
    // A record without this value counts as third-party, as does "X" or "x". Any other text, such
    // as the blank that saveCompanyData writes, means the company files for itself.
    const std::optional<QString> thirdParty = company.value(QStringLiteral("thirdPartyFiler"));
    const bool isThirdParty = !thirdParty || thirdParty->compare(QLatin1String("X"), Qt::CaseInsensitive) == 0;
    (isThirdParty ? m_thirdPartyFilerButton : m_selfFilerButton)->setChecked(true);

    // The button's enabled state is also what closeEvent tests, so this one line governs both ways
    // of leaving the wizard early.
    m_cancelButton->setEnabled(m_canBeCancelled);
    presenter().showWindow(*this);
    return true;
}

// Sets page, title and buttons together, so that they always agree with m_stage, which the Next
// and Back handlers branch on. Stages count from 1 and page indexes from 0, so stage 3 shows index
// 2.
void ZPRCompanyWizardWindowController::showStage(qint64 stage)
{
    m_stage = stage;
    m_stageView->setCurrentIndex(int(stage - 1));
    m_stageLabel->setText(stageTitle(stage));
    m_nextButton->setText(stage == 5 ? tr("Finish") : tr("Next"));
    m_backButton->setEnabled(stage > 1);
}

void ZPRCompanyWizardWindowController::selectPreparerEIN()
{
    // The page is switched first, because switching can move the focus itself and would undo a
    // focus set earlier.
    showStage(4);
    m_preparerFields.value(QStringLiteral("ein35Field"))->selectAll();
    m_preparerFields.value(QStringLiteral("ein35Field"))->setFocus();
}

// Moves forward from the current stage, and only after that stage's own check. A third-party
// company goes through 1, 2, 3, 4, 5, a self-filing one through 1, 2, 3, 5. Only page 2 can hold
// the user back for a missing entry, and only stage 5 saves.
void ZPRCompanyWizardWindowController::handleNextButton()
{
    switch (m_stage) {
    case 1:
        showStage(2);
        m_companyFields.value(QStringLiteral("name"))->selectAll();
        m_companyFields.value(QStringLiteral("name"))->setFocus();
        break;
    case 2:
        if (!validateSubView2Fields()) {
            presenter().alert(QStringLiteral("Error!"),
                              QStringLiteral("\"Company Name\" is a required field and cannot be left blank."),
                              {QStringLiteral("Cancel")}, this);
            break;
        }
        showStage(3);
        break;
    case 3:
        if (m_thirdPartyFilerButton->isChecked())
            selectPreparerEIN();
        else if (m_selfFilerButton->isChecked())
            enterStateAndLocalPage();
        break;
    case 4: enterStateAndLocalPage(); break;
    case 5: {
        // A company that could not be written stays in the wizard, with what was entered, so
        // the user can try again instead of believing it saved.
        QString error;
        // The fields are left untouched on failure, so pressing Finish again repeats the whole
        // save with the same entries.
        if (!saveCompanyData(&error)) {
            presenter().alert(QStringLiteral("The company information could not be saved."), error,
                              {QStringLiteral("OK")}, this, platform::AlertStyle::Critical);
            break;
        }
        hide();
        showStage(1);
        // Ends the rule set for a new company once its data is written. The Cancel button itself
        // follows at the next opening, when the flag is read.
        m_canBeCancelled = true;
        break;
    }
    default: break;
    }
}

// Mirrors the forward path by asking the same radio buttons: from page 5 it returns to the
// preparer page for a third-party filer and to page 3 otherwise. Nothing is checked or saved on
// the way back, and the entries stay in their fields.
void ZPRCompanyWizardWindowController::handleBackButton()
{
    switch (m_stage) {
    case 2: showStage(1); break;
    case 3: showStage(2); break;
    case 4: showStage(3); break;
    case 5:
        if (m_thirdPartyFilerButton->isChecked())
            selectPreparerEIN();
        else if (m_selfFilerButton->isChecked())
            showStage(3);
        break;
    default: break;
    }
}

void ZPRCompanyWizardWindowController::handleCancelButton()
{
    // Nothing is saved; account IDs changed in the sheets stay changed in the store's memory.
    hide();
    // Done while the window is hidden, so the user does not see the page change, and the next
    // opening begins at page 1.
    showStage(1);
}

// Closing the window by its frame counts as Cancel. When Cancel is disabled the event is refused,
// or a new company's wizard could be left without saving.
void ZPRCompanyWizardWindowController::closeEvent(QCloseEvent* event)
{
    if (!m_cancelButton->isEnabled()) {
        event->ignore();
        return;
    }
    handleCancelButton();
    event->accept();
}

// Copies the widgets into the current record and then has the store write its companies. The
// record in memory is changed before the write, so it keeps the new values even when writing
// fails. The error pointer may be null.
bool ZPRCompanyWizardWindowController::saveCompanyData(QString* error)
{
    ZPRCompanyData& store = ZPRCompanyData::sharedInstance();
    CompanyRecord* company = store.currentCompany();
    if (!company) {
        if (error)
            *error = QStringLiteral("No company is currently open.");
        return false;
    }
    // The texts are stored as they stand in the fields, so a fax number goes back in the phone
    // format that openCompanyWizard gave it.
    for (auto it = m_companyFields.cbegin(); it != m_companyFields.cend(); ++it)
        company->setValue(it.key(), it.value()->text());
    // A blank is written for a self-filer because an absent value would be read as third-party at
    // the next opening.
    company->setValue(QStringLiteral("thirdPartyFiler"),
                      m_thirdPartyFilerButton->isChecked() ? QStringLiteral("X") : QStringLiteral(" "));
    // EIN is the fallback when neither of the other two is checked, matching the choice made at
    // opening.
    company->setValue(QStringLiteral("tinType"), m_tinButtons[ITINButton]->isChecked()  ? QStringLiteral("ITIN")
                                                 : m_tinButtons[SSNButton]->isChecked() ? QStringLiteral("SSN")
                                                                                        : QStringLiteral("EIN"));
    // Written with whatever they hold, also for a company that files for itself.
    for (auto it = m_preparerFields.cbegin(); it != m_preparerFields.cend(); ++it)
        company->setValue(it.key(), it.value()->text());
    return store.writeCompanies(error);
}

// Formats the shown number anew for the chosen type. It works on the text in the field, and the
// record is not touched: the type is stored when the user finishes, and the number is not written
// by saveCompanyData at all.
void ZPRCompanyWizardWindowController::handleNumberRadioButtons()
{
    const TINButton button = m_tinButtons[EINButton]->isChecked() ? EINButton
                             : m_tinButtons[SSNButton]->isChecked() ? SSNButton
                                                                    : ITINButton;
    m_einField->setText(formatTIN(m_einField->text(), button));
}

bool ZPRCompanyWizardWindowController::validateSubView2Fields() const
{
    // The name is the only field tested; the rest of page 2 may stay empty. The text is read from
    // the field, as the record still holds the old name at this point.
    return !m_companyFields.value(QStringLiteral("name"))->text().isEmpty();
}
