// The e-file option sheets of W-2 and 1099 sets and the W-3 and 1096 transmittal sheets, driven
// through their buttons: the codes they answer, what they refuse, and what they keep per EIN.
#include "company/ZPRCompanyData.h"
#include "efile/ui/ZPREFileOptionsWindowController.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the e-file option sheets as a user would, finding widgets by object name and pressing
// their buttons. A test first queues a handler with onSheet, then calls the sheet's open method,
// which runs the handler on the live dialog and returns the answer. Results seen inside a handler
// are passed out through captured locals and checked after the call. The sheets are shared
// instances that remember choices between showings, so the order of showings within a test
// matters. Lookups are dereferenced without a test, so an object name changed in a sheet must be
// changed here too.
void click(QDialog& dialog, const char* name) { dialog.findChild<QPushButton*>(name)->click(); }
// Takes QAbstractButton so that it serves check boxes and radio buttons alike. setChecked emits
// toggled but not clicked, and emits nothing when the state is already the wanted one.
void check(QDialog& dialog, const char* name, bool on = true) { dialog.findChild<QAbstractButton*>(name)->setChecked(on); }
void type(QDialog& dialog, const char* name, const QString& text) { dialog.findChild<QLineEdit*>(name)->setText(text); }
QString text(QDialog& dialog, const char* name) { return dialog.findChild<QLineEdit*>(name)->text(); }
// isVisible is true only while the dialog itself is on screen, so this has to be asked inside a
// handler, before the button that closes the sheet.
bool shown(QDialog& dialog, const char* name) { return dialog.findChild<QWidget*>(name)->isVisible(); }

class OptionSheets : public ::testing::Test {
protected:
    // Starts each test with two known companies and fresh W-3 and 1096 sheets. The W-2 and 1099
    // sheets are not renewed here, so their tests set the radio button themselves before relying
    // on it.
    void SetUp() override
    {
        testing_support::resetUserFolders();
        ZPRCompanyData::resetSharedInstance();
        ZPRW3OptionsWindowController::resetSharedInstance();
        ZPR1096OptionsWindowController::resetSharedInstance();
        addCompany("93-4827150", "Harrow & Pine", "Lena Harrow", "lena@harrow.example", "5035550100");
        addCompany("11-2223333", "Second Co", "Sam Second", "sam@second.example", "2065550199");
    }
    static void addCompany(const QString& ein, const QString& name, const QString& contact, const QString& email,
                           const QString& phone)
    {
        CompanyRecord record;
        record.setValue("ein", ein);
        record.setValue("name", name);
        record.setValue("contactname", contact);
        record.setValue("contactemail", email);
        record.setValue("phone", phone);
        ZPRCompanyData::sharedInstance().addCompany(record, true);
    }
    // Runs the sheet once with the handler, which then gets the dialog.
    void onSheet(std::function<void(QDialog&)> handler)
    {
        // The handler is captured by value because it runs only when the sheet opens, after
        // onSheet has returned. What the handler itself captured by reference must still be alive
        // at that point. A handler that only looks at the sheet leaves it open, and the Cancel
        // below then ends it; without that the sheet would have no answer.
        presenter.answerDialog([handler](QDialog& dialog) {
            handler(dialog);
            if (dialog.isVisible())
                click(dialog, "cancelButton");
            return dialog.result();
        });
    }

    // A member, so it is in place before SetUp and new for each test; the tests that compare the
    // whole list of alert titles count on its starting empty.
    platform::ScriptedPresenter presenter;
};

TEST_F(OptionSheets, TheW2SheetAnswersTheCodeOfItsRadioButtonOrOfItsButtons)
{
    auto& sheet = ZPREFileOptionsWindowController::sharedInstance();
    // Codes from 0 up come from the radio button once OK is pressed, and federal with state is 1 +
    // 2 = 3. The negative codes come from the other buttons whatever radio is on: -1 for Cancel,
    // -2 for the W-3. Keep a federal row last, since the showing after the loop expects that radio
    // to be on still.
    const struct {
        const char* radio;
        const char* button;
        qint64 code;
    } cases[] = {
        {"efileCompleteOption", "okButton", 15},   {"efileFederalStateOption", "okButton", 3},
        {"efileFederalOption", "okButton", 1},     {"efileStateOption", "okButton", 2},
        {"efilePrintOnlyOption", "okButton", 0},   {"efileStateOption", "cancelButton", -1},
        {"efileFederalOption", "printW3Button", -2},
    };
    for (const auto& c : cases) {
        onSheet([&](QDialog& dialog) {
            check(dialog, c.radio);
            click(dialog, c.button);
        });
        EXPECT_EQ(sheet.openWindow(nullptr), c.code) << c.radio << " " << c.button;
    }
    // The last choice is there at the next showing.
    bool federalOn = false;
    onSheet([&](QDialog& dialog) { federalOn = dialog.findChild<QRadioButton*>("efileFederalOption")->isChecked(); });
    sheet.openWindow(nullptr);
    EXPECT_TRUE(federalOn);

    // Should two be on at once: print only, then state, federal, federal and state, complete.
    using C = ZPREFileOptionsWindowController;
    // Each call turns off one more leading flag, so the answer belongs to the first flag still on:
    // with the first two off, the third gives 1 although the fourth and fifth are on as well.
    EXPECT_EQ(C::codeFor(true, true, true, true, true), 0);
    EXPECT_EQ(C::codeFor(false, true, true, true, true), 2);
    EXPECT_EQ(C::codeFor(false, false, true, true, true), 1);
    EXPECT_EQ(C::codeFor(false, false, false, true, true), 3);
    EXPECT_EQ(C::codeFor(false, false, false, false, true), 15);
}

TEST_F(OptionSheets, TheW2SheetDescribesWhatEachOptionLeavesToTheUser)
{
    // The position here is the position in the pattern strings below, so a label added or moved
    // changes every pattern.
    static const char* const labels[] = {"efileTaskEmployee", "efileTaskFederal", "efileTaskState", "efilePrintEmployer",
                                         "efilePrintEmployee", "efilePrintFederal", "efilePrintState"};
    // The last three letters are the reverse of the first three, since what is not filed for the
    // user is left to print; the employer's copy, fourth, is shown in every row. For federal only,
    // HSH at the front gives SHS at the end.
    const struct {
        const char* radio;
        const char* pattern;   // S shown, H hidden, in label order
    } cases[] = {{"efileCompleteOption", "SSSSHHH"}, {"efileFederalStateOption", "HSSSSHH"}, {"efileFederalOption", "HSHSSHS"},
                 {"efileStateOption", "HHSSSSH"},    {"efilePrintOnlyOption", "HHHSSSS"}};
    for (const auto& c : cases) {
        QString seen;
        onSheet([&](QDialog& dialog) {
            // A real click rather than check(), because the radio may already be on from an
            // earlier showing and setChecked would then signal nothing.
            dialog.findChild<QRadioButton*>(c.radio)->click();
            for (const char* label : labels)
                seen += shown(dialog, label) ? 'S' : 'H';
        });
        ZPREFileOptionsWindowController::sharedInstance().openWindow(nullptr);
        EXPECT_EQ(seen, c.pattern) << c.radio;
    }
}

TEST_F(OptionSheets, The1099SheetAnswersFederalPrintOwnCancelOrThe1096)
{
    const struct {
        const char* radio;
        const char* button;
        qint64 code;
    } cases[] = {{"federalOnly", "continueButton", 1},
                 {"printYourOwn", "continueButton", 0},
                 {"federalOnly", "cancelButton", -1},
                 {"printYourOwn", "print1096Button", -2}};
    for (const auto& c : cases) {
        // Starts false so that a handler that did not run fails the test as well.
        bool labelsFollow = false;
        onSheet([&](QDialog& dialog) {
            check(dialog, c.radio);
            const bool federal = QLatin1String(c.radio) == QLatin1String("federalOnly");
            // Exactly one of the two labels may show. For printYourOwn, federal is false, so the
            // sending label must be hidden and the printing label shown. It is read before the
            // click, which closes the sheet.
            labelsFollow = shown(dialog, "sendToFederalLabel") == federal && shown(dialog, "printFederalLabel") == !federal;
            click(dialog, c.button);
        });
        EXPECT_EQ(ZPR1099EFileOptionsWindowController::sharedInstance().openWindow(nullptr), c.code) << c.radio;
        EXPECT_TRUE(labelsFollow) << c.radio;
    }
}

TEST_F(OptionSheets, TheW3SheetRefusesABadEmailThenNoneOrSeveralKindsOfPayer)
{
    auto& sheet = ZPRW3OptionsWindowController::sharedInstance();
    bool warning = false;
    onSheet([&](QDialog& dialog) {
        // Prefilled from the set's company.
        EXPECT_EQ(text(dialog, "contact"), "Lena Harrow");
        EXPECT_EQ(text(dialog, "phone"), "5035550100");
        // The email and the payers are wrong together here; the single alert title shows that the
        // email is checked first and that the sheet stops there.
        type(dialog, "email", "not an address");
        check(dialog, "payer941");
        check(dialog, "payer943");
        click(dialog, "continueButton");
        EXPECT_EQ(presenter.alertTitles(), QStringList{"Invalid email!"});
        EXPECT_EQ(presenter.alerts().back().buttons, QStringList{"No"});

        type(dialog, "email", "lena@harrow.example");
        click(dialog, "continueButton");
        EXPECT_EQ(presenter.alertTitles().back(), "Invalid selection!");
        EXPECT_EQ(presenter.alerts().back().buttons, QStringList{"OK"});

        check(dialog, "payer941", false);
        check(dialog, "payer943", false);
        // With this box alone the sheet counts no kind of payer. That case is answered by a prompt
        // within the sheet, while several kinds bring up an alert.
        check(dialog, "payer3rdPartySickPay");   // not a kind of payer
        click(dialog, "continueButton");
        warning = shown(dialog, "missingInfoWarning");
        EXPECT_TRUE(dialog.isVisible());
        // The prompt goes once a kind of payer is ticked, before Continue.
        check(dialog, "payerMilitary");
        EXPECT_FALSE(shown(dialog, "missingInfoWarning"));
    });
    // The handler leaves the sheet open, so onSheet cancels it: the answer is false and no options
    // are kept for the EIN, despite the valid email typed.
    EXPECT_FALSE(sheet.showW3Options(nullptr, "93-4827150"));
    EXPECT_TRUE(warning);
    EXPECT_EQ(sheet.theOptions("93-4827150"), nullptr);
}

TEST_F(OptionSheets, TheW3SheetKeepsItsOptionsPerEinWithTheEmploymentCode)
{
    auto& sheet = ZPRW3OptionsWindowController::sharedInstance();
    // Runs parallel to employmentCodes(): the box at index 3, payerCT1, must give the code at
    // index 3, "X". A change of order in one needs the same in the other.
    const char* const boxes[] = {"payer941", "payer943", "payer944", "payerCT1", "payerHouseholdEmp",
                                 "payerMedicareGovtEmp", "payerMilitary"};
    for (int i = 0; i < 7; ++i) {
        onSheet([&](QDialog& dialog) {
            // Sets the other boxes off as well, since one left ticked from the round before would
            // make two kinds of payer, which the sheet refuses. Comparing the pointers is enough,
            // as both come from the same array.
            for (const char* box : boxes)
                check(dialog, box, box == boxes[i]);
            type(dialog, "establishmentNumber", "0042");
            dialog.findChild<QComboBox*>("kindOfEmployerPopup")->setCurrentIndex(3);
            click(dialog, "continueButton");
        });
        ASSERT_TRUE(sheet.showW3Options(nullptr, "93-4827150"));
        const ZPRW3Options* options = sheet.theOptions("93-4827150");
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->employmentCode, ZPRW3OptionsWindowController::employmentCodes()[i]);
        EXPECT_TRUE(options->validated);
        EXPECT_EQ(options->kindOfEmployer, 3);
        EXPECT_EQ(options->email, "lena@harrow.example");
    }
    EXPECT_EQ(ZPRW3OptionsWindowController::employmentCodes(), (QStringList{"R", "A", "F", "X", "H", "Q", "M"}));

    // A second company's set starts from its own record, and the first company's answers stay.
    QString contact, establishment;
    // Only reads the fields and is then cancelled. The empty establishment number shows that
    // "0042" did not carry over from the first company, and the cancelled showing must store
    // nothing for the second.
    onSheet([&](QDialog& dialog) {
        contact = text(dialog, "contact");
        establishment = text(dialog, "establishmentNumber");
    });
    EXPECT_FALSE(sheet.showW3Options(nullptr, "11-2223333"));
    EXPECT_EQ(contact, "Sam Second");
    EXPECT_EQ(establishment, "");
    EXPECT_EQ(sheet.theOptions("11-2223333"), nullptr);
    ASSERT_NE(sheet.theOptions("93-4827150"), nullptr);
    EXPECT_EQ(sheet.theOptions("93-4827150")->contact, "Lena Harrow");
}

TEST_F(OptionSheets, The1096SheetNeedsContactEmailAndPhoneAndOneOfEinAndSsn)
{
    auto& sheet = ZPR1096OptionsWindowController::sharedInstance();
    onSheet([&](QDialog& dialog) {
        EXPECT_EQ(text(dialog, "einField"), "93-4827150");
        type(dialog, "contactField", "");
        click(dialog, "continueButton");
        QCoreApplication::processEvents();   // the alert comes once the button's action returned
        // A failed ASSERT leaves only this lambda, not the test. onSheet then cancels the sheet,
        // and the ASSERT_TRUE on show1096Options stops the test.
        ASSERT_EQ(presenter.alertTitles(), QStringList{"Missing field!"});
        EXPECT_EQ(presenter.alerts().back().text, "The field \"Contact\" is required and may not be left blank.");

        type(dialog, "contactField", "Lena Harrow");
        type(dialog, "phoneField", "");
        click(dialog, "continueButton");
        QCoreApplication::processEvents();
        EXPECT_EQ(presenter.alerts().back().text, "The field \"Phone\" is required and may not be left blank.");

        type(dialog, "phoneField", "5035550100");
        // The EIN is still filled in from the company, so both numbers are now present. The sheet
        // refuses that with its own label and stays open.
        type(dialog, "ssnField", "123-45-6789");
        click(dialog, "continueButton");
        EXPECT_TRUE(shown(dialog, "errorLabel"));
        EXPECT_TRUE(dialog.isVisible());

        type(dialog, "einField", "");   // an SSN alone, and no fax, will do
        click(dialog, "continueButton");
    });
    ASSERT_TRUE(sheet.show1096Options(nullptr, "93-4827150"));
    const ZPR1096Options* options = sheet.options("93-4827150");
    ASSERT_NE(options, nullptr);
    // The phone was typed as bare digits and is kept formatted, while an empty fax stays empty.
    EXPECT_EQ(options->phone, "(503) 555-0100");
    EXPECT_EQ(options->fax, "");
    EXPECT_EQ(options->ssn, "123-45-6789");
    // The options are found under the EIN passed to show1096Options, not the one in the field, so
    // clearing the field does not lose them.
    EXPECT_EQ(options->ein, "");

    // A second showing keeps what was typed; another company's set starts from its record.
    QString ssn, contact;
    onSheet([&](QDialog& dialog) { ssn = text(dialog, "ssnField"); });
    sheet.show1096Options(nullptr, "93-4827150");
    EXPECT_EQ(ssn, "123-45-6789");
    onSheet([&](QDialog& dialog) { contact = text(dialog, "contactField"); });
    sheet.show1096Options(nullptr, "11-2223333");
    EXPECT_EQ(contact, "Sam Second");
    EXPECT_EQ(sheet.options("11-2223333"), nullptr);
}

} // namespace

// Enter typed in a sheet is Continue, and Esc is Cancel.
TEST_F(OptionSheets, EnterInASheetIsContinueAndEscIsCancel)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Esc");
        const bool enter = key == Qt::Key_Return;
        onSheet([&](QDialog& dialog) {
            check(dialog, "efileFederalOption");
            testing_support::typeKey(dialog.findChild<QRadioButton*>("efileFederalOption"), key);
            // Checked here because onSheet would cancel a sheet still open, and for Esc that gives
            // the same answer as a working key.
            EXPECT_FALSE(dialog.isVisible());
        });
        EXPECT_EQ(ZPREFileOptionsWindowController::sharedInstance().openWindow(nullptr), enter ? 1 : -1);
        onSheet([&](QDialog& dialog) {
            // Enter is accepted only with one kind of payer ticked; contact, phone and email are
            // already filled in from the company.
            check(dialog, "payer941");
            testing_support::typeKey(dialog.findChild<QLineEdit*>("phone"), key);
            EXPECT_FALSE(dialog.isVisible());
        });
        EXPECT_EQ(ZPRW3OptionsWindowController::sharedInstance().showW3Options(nullptr, "93-4827150"), enter);
        // Nothing needs typing: the company's record supplies the EIN, contact, email and phone
        // that this sheet asks for. Esc comes in the second round, so it must answer false even
        // after Enter has succeeded for the same EIN.
        onSheet([&](QDialog& dialog) { testing_support::typeKey(dialog.findChild<QLineEdit*>("emailField"), key); });
        EXPECT_EQ(ZPR1096OptionsWindowController::sharedInstance().show1096Options(nullptr, "93-4827150"), enter);
    }
}
