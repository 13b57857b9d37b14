/*
 * Shows the sheets that ask how W-2s and 1099s are to be filed and that collect the details for
 * the W-3 and 1096 transmittals. A sheet is a dialog built on the stack for one showing, run
 * through the Presenter and read before it goes, while shared controllers remember the choices.
 * The two transmittal sheets keep two maps by EIN: the text as typed, kept even after Cancel, and
 * the options that passed the checks on Continue. EFileOptionSheetsLink offers all this to the
 * form windows, so install() has to run before they ask. Options are null until a Continue has
 * succeeded for that EIN.
 */
#include "efile/ui/ZPREFileOptionsWindowController.h"

#include "base/StringUtilities.h"
#include "company/ZPRCompanyData.h"
#include "platform/Presenter.h"
#include "window/FormWindowServices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Sheets end with code 1 (OK, Continue, Print) or 0 (Cancel).
constexpr int kEnded = 1;
// Equal to QDialog::Rejected, so a sheet dismissed with Escape or its close button counts as
// cancelled too.
constexpr int kCancelledCode = 0;

// Made without a parent, like the labels and line edits below; the widget belongs to the dialog
// once its layout has been added there. The object name lets a control be found from outside the
// function that made it.
QPushButton* button(const QString& title, const char* name, bool isDefault = false)
{
    auto* b = new QPushButton(title);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a QDialog are auto-default unless told otherwise. Without this, Enter could
    // press Cancel or the print button when it has the focus, instead of Continue.
    b->setAutoDefault(isDefault);
    b->setDefault(isDefault);
    return b;
}

QLabel* label(const QString& text, const char* name)
{
    auto* l = new QLabel(text);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    return l;
}

QLineEdit* lineEdit(const QString& text, const char* name)
{
    auto* e = new QLineEdit(text);
    e->setObjectName(QLatin1String(name));
    return e;
}

// The buttons row of a sheet: the rest on the left, Cancel and the default button on the right.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> left, QPushButton* cancel, QPushButton* ok)
{
    auto* row = new QHBoxLayout;
    for (QPushButton* b : left)
        row->addWidget(b);
    // The stretch takes up the spare width, which keeps the last two buttons at the right edge
    // even when the left list is empty.
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(ok);
    return row;
}

} // namespace

// ---- The W-2 e-file option sheet ----

ZPREFileOptionsWindowController& ZPREFileOptionsWindowController::sharedInstance()
{
    static ZPREFileOptionsWindowController instance;
    return instance;
}

// The first true flag in this order wins, so print only beats the rest, and state and federal both
// true would give kState. No flag at all also means print only, so nothing is e-filed without a
// choice. The radio buttons in openWindow pass at most one true flag.
qint64 ZPREFileOptionsWindowController::codeFor(bool printOnly, bool state, bool federal, bool federalState, bool complete)
{
    if (printOnly)
        return EFileOptionSheets::kPrintOnly;
    if (state)
        return EFileOptionSheets::kState;
    if (federal)
        return EFileOptionSheets::kFederal;
    if (federalState)
        return EFileOptionSheets::kFederalAndState;
    if (complete)
        return EFileOptionSheets::kCompleteService;
    return EFileOptionSheets::kPrintOnly;
}

// The flags follow kLabelNames: the first three are tasks of the service, the last four are what
// the user prints. Federal, for example, shows the federal filing on the service side, and the
// employer, employee and state copies on the printing side. The value PrintOnly shares the last
// line with anything not listed.
std::array<bool, 7> ZPREFileOptionsWindowController::labelsShown(Option option)
{
    switch (option) {
    case Complete: return {true, true, true, true, false, false, false};
    case FederalState: return {false, true, true, true, true, false, false};
    case Federal: return {false, true, false, true, true, false, true};
    case State: return {false, false, true, true, true, true, false};
    case PrintOnly: break;
    }
    return {false, false, false, true, true, true, true};
}

// Returns one of the EFileOptionSheets codes. The W-3 button is looked at first, then Cancel, and
// only then the chosen radio button.
qint64 ZPREFileOptionsWindowController::openWindow(QWidget* window)
{
    QDialog dialog(window);
    dialog.setWindowTitle(QStringLiteral("E-File Options"));
    dialog.setObjectName(QStringLiteral("efileOptionsWindow"));
    static const char* const kRadioNames[] = {"efileCompleteOption", "efileFederalStateOption", "efileFederalOption",
                                              "efileStateOption", "efilePrintOnlyOption"};
    const QString radioTitles[] = {
        QStringLiteral("Complete service: we file with the SSA and your state and mail your employees' copies"),
        QStringLiteral("E-file federal and state"), QStringLiteral("E-file federal only"),
        QStringLiteral("E-file state only"), QStringLiteral("Print only, no e-filing")};
    // The group makes the buttons exclude each other, and its ids are the indexes 0 to 4. These
    // ids are cast to Option and m_selected indexes the array, so the names, the titles and the
    // enum have to keep one order.
    auto* group = new QButtonGroup(&dialog);
    QRadioButton* radios[5];
    for (int i = 0; i < 5; ++i) {
        radios[i] = new QRadioButton(radioTitles[i]);
        radios[i]->setObjectName(QLatin1String(kRadioNames[i]));
        group->addButton(radios[i], i);
    }
    radios[m_selected]->setChecked(true);

    static const char* const kLabelNames[] = {"efileTaskEmployee", "efileTaskFederal", "efileTaskState",
                                              "efilePrintEmployer", "efilePrintEmployee", "efilePrintFederal",
                                              "efilePrintState"};
    const QString labelTexts[] = {
        QStringLiteral("Employee copies are printed and mailed to your employees for you."),
        QStringLiteral("Copy A is filed electronically with the Social Security Administration."),
        QStringLiteral("The state copies are filed electronically with your state agency."),
        QStringLiteral("Your own records copies."), QStringLiteral("The employee copies and the notice to employees."),
        QStringLiteral("The federal SSA copies and the W-3."), QStringLiteral("The state copies.")};
    QLabel* labels[7];
    for (int i = 0; i < 7; ++i)
        labels[i] = label(QStringLiteral("\u2022 ") + labelTexts[i], kLabelNames[i]);
    const auto configureEFileWindow = [&] {
        // checkedId() is -1 when no button is checked; that is raised to 0, so the labels then
        // show the first option.
        const std::array<bool, 7> shown = labelsShown(Option(std::max(0, group->checkedId())));
        for (int i = 0; i < 7; ++i)
            labels[i]->setVisible(shown[size_t(i)]);
    };
    QObject::connect(group, &QButtonGroup::idClicked, &dialog, [&](int) { configureEFileWindow(); });
    // idClicked is sent for clicks only, not for the setChecked above, so the labels for the
    // remembered option have to be set once by hand.
    configureEFileWindow();

    auto* choices = new QGroupBox(QStringLiteral("How do you want to file these W-2s?"));
    auto* choicesLayout = new QVBoxLayout(choices);
    for (QRadioButton* radio : radios)
        choicesLayout->addWidget(radio);
    auto* service = new QGroupBox(QStringLiteral("The e-file service does"));
    auto* serviceLayout = new QVBoxLayout(service);
    // Labels 0 to 2 belong to the service and 3 to 6 to the user, the same split as in
    // labelsShown.
    for (int i = 0; i < 3; ++i)
        serviceLayout->addWidget(labels[i]);
    serviceLayout->addStretch();
    auto* prints = new QGroupBox(QStringLiteral("You print"));
    auto* printsLayout = new QVBoxLayout(prints);
    for (int i = 3; i < 7; ++i)
        printsLayout->addWidget(labels[i]);
    printsLayout->addStretch();
    auto* tasks = new QHBoxLayout;
    tasks->addWidget(service);
    tasks->addWidget(prints);

    // The print button closes the sheet with the same code as Continue, so this flag is what tells
    // the two apart after the run.
    bool printW3 = false;
    auto* ok = button(QStringLiteral("Continue"), "okButton", true);
    auto* cancel = button(QStringLiteral("Cancel"), "cancelButton");
    auto* print = button(QStringLiteral("Print W-3 Only..."), "printW3Button");
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] { dialog.done(kEnded); });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&] { dialog.done(kCancelledCode); });
    QObject::connect(print, &QPushButton::clicked, &dialog, [&] {
        printW3 = true;
        dialog.done(kEnded);
    });

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(choices);
    layout->addLayout(tasks);
    layout->addLayout(buttonRow({print}, cancel, ok));

    // Returns once the sheet has ended. The dialog and its widgets live until the end of this
    // function, so they can still be read below.
    const int code = platform::Presenter::shared().runDialog(dialog);
    // The choice is remembered however the sheet ended, so after Cancel the next showing starts
    // from the button that was last checked.
    if (group->checkedId() >= 0)
        m_selected = Option(group->checkedId());
    if (printW3)
        return EFileOptionSheets::kPrintTransmittal;
    if (code != kEnded)
        return EFileOptionSheets::kCancelled;
    return codeFor(radios[PrintOnly]->isChecked(), radios[State]->isChecked(), radios[Federal]->isChecked(),
                   radios[FederalState]->isChecked(), radios[Complete]->isChecked());
}

// ---- The 1099 e-file option sheet ----

ZPR1099EFileOptionsWindowController& ZPR1099EFileOptionsWindowController::sharedInstance()
{
    static ZPR1099EFileOptionsWindowController instance;
    return instance;
}

// Works like the W-2 sheet with only two choices, remembered in the single flag m_federalOnly.
qint64 ZPR1099EFileOptionsWindowController::openWindow(QWidget* window)
{
    QDialog dialog(window);
    dialog.setWindowTitle(QStringLiteral("E-File Options"));
    dialog.setObjectName(QStringLiteral("eFileOptionsWindow"));
    auto* federalOnly = new QRadioButton(QStringLiteral("E-file federal"));
    federalOnly->setObjectName(QStringLiteral("federalOnly"));
    auto* printYourOwn = new QRadioButton(QStringLiteral("Print your own, no e-filing"));
    printYourOwn->setObjectName(QStringLiteral("printYourOwn"));
    (m_federalOnly ? federalOnly : printYourOwn)->setChecked(true);
    auto* sendToFederalLabel = label(QStringLiteral("Copy A is filed electronically with the IRS; you print the payer, "
                                                    "state and recipient copies and the instructions."),
                                     "sendToFederalLabel");
    auto* printFederalLabel = label(QStringLiteral("You print every copy, Copy A on the preprinted red forms, and the "
                                                   "1096 on a preprinted 1096."),
                                    "printFederalLabel");
    const auto configureEFileWindow = [&] {
        sendToFederalLabel->setVisible(federalOnly->isChecked());
        printFederalLabel->setVisible(printYourOwn->isChecked());
    };
    // One signal is enough: with two buttons that exclude each other, a change of either also
    // toggles this one.
    QObject::connect(federalOnly, &QRadioButton::toggled, &dialog, [&](bool) { configureEFileWindow(); });
    configureEFileWindow();

    bool print1096 = false;
    auto* ok = button(QStringLiteral("Continue"), "continueButton", true);
    auto* cancel = button(QStringLiteral("Cancel"), "cancelButton");
    auto* print = button(QStringLiteral("Print 1096 Only..."), "print1096Button");
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] { dialog.done(kEnded); });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&] { dialog.done(kCancelledCode); });
    QObject::connect(print, &QPushButton::clicked, &dialog, [&] {
        print1096 = true;
        dialog.done(kEnded);
    });

    // Both radio buttons become children of this box, and Qt lets radio buttons with the same
    // parent exclude each other, so no button group is needed.
    auto* choices = new QGroupBox(QStringLiteral("How do you want to file these 1099s?"));
    auto* choicesLayout = new QVBoxLayout(choices);
    choicesLayout->addWidget(federalOnly);
    choicesLayout->addWidget(printYourOwn);
    choicesLayout->addWidget(sendToFederalLabel);
    choicesLayout->addWidget(printFederalLabel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(choices);
    layout->addLayout(buttonRow({print}, cancel, ok));
    dialog.setMinimumWidth(460);

    const int code = platform::Presenter::shared().runDialog(dialog);
    // Kept after Cancel and after the 1096 button too, since it is read before the outcome is
    // looked at.
    m_federalOnly = federalOnly->isChecked();
    if (print1096)
        return EFileOptionSheets::kPrintTransmittal;
    if (code != kEnded)
        return EFileOptionSheets::kCancelled;
    // Federal needs its own button checked and the other one clear; any other state falls back to
    // printing, which files nothing.
    return federalOnly->isChecked() && !printYourOwn->isChecked() ? EFileOptionSheets::kFederal
                                                                   : EFileOptionSheets::kPrintOnly;
}

// ---- The W-3 options sheet ----

namespace {

// A unique_ptr instead of a plain static object, so that resetSharedInstance can drop the
// controller with its entries and the next sharedInstance call starts empty. Pointers got from
// theOptions are dead after a reset.
std::unique_ptr<ZPRW3OptionsWindowController>& sharedW3()
{
    static std::unique_ptr<ZPRW3OptionsWindowController> instance;
    return instance;
}

std::unique_ptr<ZPR1096OptionsWindowController>& shared1096()
{
    static std::unique_ptr<ZPR1096OptionsWindowController> instance;
    return instance;
}

// These values index kW3TextNames, the row titles in showW3Options and Entries::texts. A new field
// has to go in at the same place in each of them, and the loops over 9 have to grow.
enum W3Text { EstablishmentNumber, OtherEIN, Field13, Field14, Contact, Email, Fax, Phone, HIRE };
const char* const kW3TextNames[] = {"establishmentNumber", "otherEIN", "field13", "field14", "contact",
                                    "email", "fax", "phone", "HIREExemptWagesAndTips"};
// The first seven boxes are kinds of payer, of which one must be chosen; the eighth, third-party
// sick pay, may be added to a kind. The loops that stop at 7 depend on its being last.
const char* const kW3BoxNames[] = {"payer941", "payer943", "payer944", "payerCT1", "payerHouseholdEmp",
                                   "payerMedicareGovtEmp", "payerMilitary", "payer3rdPartySickPay"};

// The company a set's sheet starts from: the store's record of the EIN, else the current one.
const CompanyRecord* companyOf(const QString& ein)
{
    ZPRCompanyData& store = ZPRCompanyData::sharedInstance();
    if (const CompanyRecord* company = ein.isEmpty() ? nullptr : store.companyForEIN(ein, false))
        return company;
    return store.currentCompany();
}

} // namespace

ZPRW3OptionsWindowController& ZPRW3OptionsWindowController::sharedInstance()
{
    auto& instance = sharedW3();
    if (!instance)
        instance.reset(new ZPRW3OptionsWindowController);
    return *instance;
}

void ZPRW3OptionsWindowController::resetSharedInstance() { sharedW3().reset(); }

// Parallel to the first seven boxes: 941 gives "R", 943 "A", 944 "F", CT-1 "X", household "H",
// Medicare government "Q" and military "M".
const QStringList& ZPRW3OptionsWindowController::employmentCodes()
{
    static const QStringList codes{"R", "A", "F", "X", "H", "Q", "M"};
    return codes;
}

// Answers the stored options even when they are no longer validated; the link's w3Options makes
// that distinction. The pointer leads into the map, so use it at once and do not keep it over
// another showing or a reset.
const ZPRW3Options* ZPRW3OptionsWindowController::theOptions(const QString& ein) const
{
    const auto found = m_options.constFind(ein);
    return found == m_options.cend() ? nullptr : &*found;
}

// Fills the sheet from the entries of this EIN, runs it, and answers true only when Continue
// passed the checks. The checked result is not returned but left in m_options for theOptions.
bool ZPRW3OptionsWindowController::showW3Options(QWidget* window, const QString& ein)
{
    // The first showing for a company starts from its record; later ones show what was typed.
    if (!m_entries.contains(ein)) {
        Entries entries;
        if (const CompanyRecord* company = companyOf(ein)) {
            const std::pair<W3Text, const char*> keys[] = {
                {Contact, "contactname"}, {Email, "contactemail"}, {Fax, "fax"}, {Phone, "phone"}};
            // A key without a value in the record leaves its field empty, as does having no
            // company at all.
            for (const auto& [text, key] : keys)
                if (const std::optional<QString> value = company->value(QLatin1String(key)))
                    entries.texts[size_t(text)] = *value;
        }
        m_entries.insert(ein, entries);
    }
    // Showing the sheet again withdraws the earlier approval. If the user then cancels, w3Options
    // answers null, while lastW3Options still gives the old values.
    if (auto found = m_options.find(ein); found != m_options.end())
        found->validated = false;
    Entries& entries = m_entries[ein];

    QDialog dialog(window);
    dialog.setWindowTitle(QStringLiteral("W-3 Options"));
    dialog.setObjectName(QStringLiteral("W3OptionsWindow"));
    const QString boxTitles[] = {QStringLiteral("941"), QStringLiteral("943"), QStringLiteral("944"),
                                 QStringLiteral("CT-1"), QStringLiteral("Household employer"),
                                 QStringLiteral("Medicare government employer"), QStringLiteral("Military"),
                                 QStringLiteral("Third-party sick pay")};
    QCheckBox* boxes[8];
    auto* payers = new QGroupBox(QStringLiteral("Kind of payer (choose one)"));
    auto* payersLayout = new QGridLayout(payers);
    for (int i = 0; i < 8; ++i) {
        boxes[i] = new QCheckBox(boxTitles[i]);
        boxes[i]->setObjectName(QLatin1String(kW3BoxNames[i]));
        boxes[i]->setChecked(entries.boxes[size_t(i)]);
        // Two boxes to a row: box 5, for example, goes to row 2, column 1.
        payersLayout->addWidget(boxes[i], i / 2, i % 2);
    }
    auto* kindOfEmployerPopup = new QComboBox;
    kindOfEmployerPopup->setObjectName(QStringLiteral("kindOfEmployerPopup"));
    kindOfEmployerPopup->addItems({QStringLiteral("None apply"), QStringLiteral("501c non-govt."),
                                   QStringLiteral("State/local non-501c"), QStringLiteral("State/local 501c"),
                                   QStringLiteral("Federal govt.")});
    kindOfEmployerPopup->setCurrentIndex(entries.kindOfEmployer);
    const QString textTitles[] = {QStringLiteral("Establishment number:"), QStringLiteral("Other EIN used this year:"),
                                  QStringLiteral("Box 13:"), QStringLiteral("Box 14:"), QStringLiteral("Contact person:"),
                                  QStringLiteral("Email address:"), QStringLiteral("Fax number:"),
                                  QStringLiteral("Telephone number:"), QStringLiteral("HIRE exempt wages and tips:")};
    QLineEdit* texts[9];
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kind of employer:"), kindOfEmployerPopup);
    for (int i = 0; i < 9; ++i) {
        texts[i] = lineEdit(entries.texts[size_t(i)], kW3TextNames[i]);
        form->addRow(textTitles[i], texts[i]);
    }
    auto* missingInfoWarning = label(QStringLiteral("Please choose the kind of payer."), "missingInfoWarning");
    missingInfoWarning->setStyleSheet(QStringLiteral("color: #b00000;"));
    missingInfoWarning->hide();

    // Collects the widgets into a new Entries, so that Continue can check the current input
    // without touching the stored one. It runs again after the sheet has closed.
    const auto read = [&] {
        Entries now;
        for (int i = 0; i < 8; ++i)
            now.boxes[size_t(i)] = boxes[i]->isChecked();
        now.kindOfEmployer = kindOfEmployerPopup->currentIndex();
        for (int i = 0; i < 9; ++i)
            now.texts[size_t(i)] = texts[i]->text();
        return now;
    };
    // The prompt for the kind of payer goes as soon as one is chosen.
    for (int i = 0; i < 7; ++i)
        QObject::connect(boxes[i], &QCheckBox::toggled, missingInfoWarning, [missingInfoWarning](bool on) {
            // Only checking a box hides the warning. The loop leaves out the eighth box because
            // sick pay alone does not name a kind of payer.
            if (on)
                missingInfoWarning->hide();
        });
    auto* ok = button(QStringLiteral("Continue"), "continueButton", true);
    auto* cancel = button(QStringLiteral("Cancel"), "cancelButton");
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        const Entries now = read();
        const bool passed = handleW3ContinueButton(dialog, ein, now);
        // The label covers just the case that handleW3ContinueButton refuses without an alert: a
        // valid email and none of the first seven boxes. A bad email or two kinds have already had
        // their alert. With only sick pay checked the count is 0, so the warning shows.
        missingInfoWarning->setVisible(!passed && StringUtilities::validateEMail(now.texts[Email])
                                       && std::count(now.boxes.cbegin(), now.boxes.cbegin() + 7, true) == 0);
        // The sheet closes only after passing; otherwise it stays open with the input as it was.
        if (passed)
            dialog.done(kEnded);
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&] { dialog.done(kCancelledCode); });

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(payers);
    layout->addLayout(form);
    layout->addWidget(missingInfoWarning);
    layout->addLayout(buttonRow({}, cancel, ok));
    dialog.setMinimumWidth(520);

    const int code = platform::Presenter::shared().runDialog(dialog);
    // Stores the input after Cancel as well, so the next showing for this EIN starts from it. Only
    // Continue writes to m_options.
    entries = read();
    return code == kEnded;
}

// Checks the email first, then the number of payer kinds, and stops at the first failure. The
// options are built and stored only when both pass, so a refused Continue leaves the stored values
// as they were.
bool ZPRW3OptionsWindowController::handleW3ContinueButton(QDialog& dialog, const QString& ein, const Entries& entries)
{
    // Sick pay is left out of the count: 941 with sick pay counts 1 and passes, while 941 with 943
    // counts 2 and is refused.
    int payers = 0;
    for (int i = 0; i < 7; ++i)
        payers += entries.boxes[size_t(i)] ? 1 : 0;
    if (!StringUtilities::validateEMail(entries.texts[Email])) {
        platform::Presenter::shared().alert(
            QStringLiteral("Invalid email!"),
            QStringLiteral("A valid email address is required to continue, please correct your entry."),
            {QStringLiteral("No")}, &dialog);
        return false;
    }
    if (payers == 0)
        return false;   // the warning label asks for the kind of payer
    if (payers > 1) {
        platform::Presenter::shared().alert(
            QStringLiteral("Invalid selection!"),
            QStringLiteral("This Tallisk does not support multiple kinds of payers. Please select only one option."),
            {QStringLiteral("OK")}, &dialog);
        return false;
    }
    ZPRW3Options options;
    // The box numbers follow kW3BoxNames, so a change of order there has to be made here too.
    options.payer941 = entries.boxes[0];
    options.payer943 = entries.boxes[1];
    options.payer944 = entries.boxes[2];
    options.payerCT1 = entries.boxes[3];
    options.payerHouseholdEmp = entries.boxes[4];
    options.payerMedicareGovtEmp = entries.boxes[5];
    options.payerMilitary = entries.boxes[6];
    options.payer3rdPartySickPay = entries.boxes[7];
    options.kindOfEmployer = entries.kindOfEmployer;
    options.establishmentNumber = entries.texts[EstablishmentNumber];
    options.otherEIN = entries.texts[OtherEIN];
    options.field13 = entries.texts[Field13];
    options.field14 = entries.texts[Field14];
    options.contact = entries.texts[Contact];
    options.email = entries.texts[Email];
    // Written as the 1096 sheet writes them: "(503) 555-0143".
    options.fax = StringUtilities::validatePhoneNumber(entries.texts[Fax]);
    options.phone = StringUtilities::validatePhoneNumber(entries.texts[Phone]);
    options.HIREExemptWagesAndTips = entries.texts[HIRE];
    // Exactly one of the seven boxes is set by now, so the code is assigned once; box 3, CT-1,
    // gives "X".
    for (int i = 0; i < 7; ++i)
        if (entries.boxes[size_t(i)])
            options.employmentCode = employmentCodes()[i];
    // Set just before storing, so an entry counts as validated only after the checks above. The
    // insert replaces an earlier entry for the same EIN.
    options.validated = true;
    m_options.insert(ein, options);
    return true;
}

// ---- The 1096 options sheet ----

ZPR1096OptionsWindowController& ZPR1096OptionsWindowController::sharedInstance()
{
    auto& instance = shared1096();
    if (!instance)
        instance.reset(new ZPR1096OptionsWindowController);
    return *instance;
}

void ZPR1096OptionsWindowController::resetSharedInstance() { shared1096().reset(); }

// Answers only what passed Continue. Unlike the W-3 sheet, reopening this one does not withdraw an
// earlier result, so after Cancel the last verified set is still returned.
const ZPR1096Options* ZPR1096OptionsWindowController::options(const QString& ein) const
{
    const auto found = m_verified.constFind(ein);
    return found == m_verified.cend() ? nullptr : &*found;
}

// Queues the alert, so the click handler of the sheet returns before the alert opens.
void ZPR1096OptionsWindowController::errorMessage1099(const QString& fieldName, QWidget* window)
{
    // The sheet may be gone when the queued call runs; the QPointer is then null, and the alert
    // gets no window instead of a dead pointer.
    QPointer<QWidget> over(window);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [fieldName, over] {
            platform::Presenter::shared().alert(
                QStringLiteral("Missing field!"),
                QStringLiteral("The field \"%1\" is required and may not be left blank.").arg(fieldName),
                {QStringLiteral("OK")}, over.data());
        },
        Qt::QueuedConnection);
}

// Fills the sheet from the entries of this EIN and answers true only when Continue passed. What
// passed is then found through options().
bool ZPR1096OptionsWindowController::show1096Options(QWidget* window, const QString& ein)
{
    // The first showing for a company fills in its record; later ones keep what was typed.
    if (!m_entries.contains(ein)) {
        ZPR1096Options entries;
        // There is no fallback to the current company here, unlike the W-3 sheet: an empty or
        // unknown EIN starts with blank fields.
        if (const CompanyRecord* company = ein.isEmpty() ? nullptr : ZPRCompanyData::sharedInstance().companyForEIN(ein, false)) {
            entries.contact = company->text(QStringLiteral("contactname"));
            entries.email = company->text(QStringLiteral("contactemail"));
            entries.fax = company->text(QStringLiteral("fax"));
            entries.phone = company->text(QStringLiteral("phone"));
            entries.ein = company->text(QStringLiteral("ein"));
        }
        m_entries.insert(ein, entries);
    }
    ZPR1096Options& entries = m_entries[ein];

    QDialog dialog(window);
    dialog.setWindowTitle(QStringLiteral("1096 Options"));
    dialog.setObjectName(QStringLiteral("ten96InfoWindow"));
    auto* contactField = lineEdit(entries.contact, "contactField");
    auto* emailField = lineEdit(entries.email, "emailField");
    auto* faxField = lineEdit(entries.fax, "faxField");
    auto* phoneField = lineEdit(entries.phone, "phoneField");
    auto* einField = lineEdit(entries.ein, "einField");
    auto* ssnField = lineEdit(entries.ssn, "ssnField");
    auto* errorLabel = label(QStringLiteral("Enter the payer's EIN or its SSN, not both."), "errorLabel");
    errorLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    errorLabel->hide();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Contact person:"), contactField);
    form->addRow(QStringLiteral("Email address:"), emailField);
    form->addRow(QStringLiteral("Fax number:"), faxField);
    form->addRow(QStringLiteral("Telephone number:"), phoneField);
    form->addRow(QStringLiteral("Employer identification number:"), einField);
    form->addRow(QStringLiteral("Social security number:"), ssnField);

    // Writes straight into the stored entries, so a Continue that is refused has already saved
    // what was typed.
    const auto read = [&] {
        entries.contact = contactField->text();
        entries.email = emailField->text();
        entries.fax = faxField->text();
        entries.phone = phoneField->text();
        entries.ein = einField->text();
        entries.ssn = ssnField->text();
    };
    auto* ok = button(QStringLiteral("Continue"), "continueButton", true);
    auto* cancel = button(QStringLiteral("Cancel"), "cancelButton");
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        read();
        // Works on a copy, so the rewritten phone numbers go only into the verified set and the
        // sheet shows the text as it was typed.
        ZPR1096Options checked = entries;
        // The fields are checked one at a time and the handler leaves at the first gap, so one
        // click brings up one alert and the sheet stays open.
        if (checked.contact.isEmpty())
            return errorMessage1099(QStringLiteral("Contact"), &dialog);
        if (checked.email.isEmpty())
            return errorMessage1099(QStringLiteral("Email"), &dialog);
        checked.fax = StringUtilities::validatePhoneNumber(checked.fax);
        checked.phone = StringUtilities::validatePhoneNumber(checked.phone);
        // Tested after the conversion, so an entry for which validatePhoneNumber gives nothing is
        // reported as missing too. The fax number has no such test and may stay empty.
        if (checked.phone.isEmpty())
            return errorMessage1099(QStringLiteral("Phone"), &dialog);
        // Reported by the label in the sheet and not by an alert, because both fields are filled
        // and the user has to decide which to clear.
        if (!checked.ein.isEmpty() && !checked.ssn.isEmpty()) {
            errorLabel->show();
            return;
        }
        m_verified.insert(ein, checked);
        dialog.done(kEnded);
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&] { dialog.done(kCancelledCode); });

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label(QStringLiteral("The 1096 transmittal names a contact for the payer."), "introLabel"));
    layout->addLayout(form);
    layout->addWidget(errorLabel);
    layout->addLayout(buttonRow({}, cancel, ok));
    dialog.setMinimumWidth(440);

    const int code = platform::Presenter::shared().runDialog(dialog);
    // Needed for the ways out that skip Continue: it keeps the typed text after Cancel, while
    // m_verified stays unchanged.
    read();
    return code == kEnded;
}

// ---- The link ----

void EFileOptionSheetsLink::install()
{
    // Static, because the stored function hands out its address for as long as the program runs. A
    // second install() uses the same object again.
    static EFileOptionSheetsLink link;
    FormWindowServices::shared().optionSheets = [] { return static_cast<EFileOptionSheets*>(&link); };
}

// The link holds no state; its methods pass on to the shared controllers, so a controller that was
// reset and made anew is picked up at the next call.
qint64 EFileOptionSheetsLink::openW2EFileOptions(QWidget* window)
{
    return ZPREFileOptionsWindowController::sharedInstance().openWindow(window);
}

qint64 EFileOptionSheetsLink::open1099EFileOptions(QWidget* window)
{
    return ZPR1099EFileOptionsWindowController::sharedInstance().openWindow(window);
}

const ZPRW3Options* EFileOptionSheetsLink::w3Options(const QString& ein) const
{
    const ZPRW3Options* options = ZPRW3OptionsWindowController::sharedInstance().theOptions(ein);
    // Withholds options whose approval was withdrawn by showing the sheet again. A caller that
    // gets null has to show the sheet and ask again after it answered true.
    return options && options->validated ? options : nullptr;
}

// The same lookup without the validated test, for callers that can use the last accepted values
// even after the sheet was reopened or cancelled. Still null when Continue never passed for this
// EIN.
const ZPRW3Options* EFileOptionSheetsLink::lastW3Options(const QString& ein) const
{
    return ZPRW3OptionsWindowController::sharedInstance().theOptions(ein);
}

bool EFileOptionSheetsLink::showW3Options(QWidget* window, const QString& ein)
{
    return ZPRW3OptionsWindowController::sharedInstance().showW3Options(window, ein);
}

const ZPR1096Options* EFileOptionSheetsLink::options1096(const QString& ein) const
{
    return ZPR1096OptionsWindowController::sharedInstance().options(ein);
}

bool EFileOptionSheetsLink::show1096Options(QWidget* window, const QString& ein)
{
    return ZPR1096OptionsWindowController::sharedInstance().show1096Options(window, ein);
}
