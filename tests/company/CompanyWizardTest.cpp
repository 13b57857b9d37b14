// The company setup wizard driven through its widgets offscreen, with the scripted presenter
// answering its alerts and sheets: opening, the stage walk, the TIN layouts, saving and a
// store that cannot be written, and the state and local account-ID sheets.
#include "company/ZPRCompanyData.h"
#include "company/ui/ZPRCompanyWizardWindowController.h"
#include "company/ZPRTaxTableSupport.h"
#include "platform/Clock.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "tests/company/RefDataFixture.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardItemModel>

#include <gtest/gtest.h>

using Wizard = ZPRCompanyWizardWindowController;
using Record = platform::ScriptedPresenter::Record;

namespace {

// Walks the setup wizard as a user would, by clicking its buttons and filling its fields, and then
// compares the store with what was entered. Opening copies the current company into the fields,
// Next and Back move through up to five stages, and the last Next, titled Finish, writes the
// fields to the record and the file. The account-ID sheets change the current company's lists
// directly. A sheet's answer has to be queued with onSheet before the click that opens it. The
// clock, the database folder, the store and the 1099 flag are shared by the whole process, so the
// fixture sets them anew for each test.
class CompanyWizard : public ::testing::Test {
protected:
    // The 1099 flag is static and outlives any one wizard, so it is put back to false here; a test
    // about the TIN buttons sets it itself. The store is loaded from an empty folder, so companies
    // come only from the test.
    void SetUp() override
    {
        platform::setNowForTests(QDateTime(QDate(2026, 12, 1), QTime(9, 0)));   // tax year 2026
        refdata_fixture::useDatabaseFolder(refdata_fixture::shippedDatabaseFolder());
        testing_support::resetUserFolders();
        ZPRCompanyData::resetSharedInstance();
        store().initialize();
        Wizard::setIs1099(false);
    }
    // The pinned time holds for the whole process, so it is released here and does not reach other
    // tests. The folders and the store need no such step, as the next SetUp resets them.
    void TearDown() override { platform::setNowForTests(std::nullopt); }

    static ZPRCompanyData& store() { return ZPRCompanyData::sharedInstance(); }
    // A current company with the given values besides its EIN.
    static CompanyRecord& current(const QMap<QString, QString>& values = {{"name", "Bluefin Bakery LLC"}})
    {
        CompanyRecord record = ZPRCompanyData::newCompany("12-3456789");
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            record.setValue(it.key(), it.value());
        // Refers to the stored record, not to the local one, so a test can still change values
        // after this call and the wizard will see them.
        return *store().addCompany(record, true);
    }
    // Opens the wizard and shows it, as the real presenter would.
    static void open(Wizard& wizard)
    {
        ASSERT_TRUE(wizard.openCompanyWizard());
        wizard.show();
    }
    // The same button is Next and Finish, so one click too many at stage 5 saves and closes the
    // wizard.
    static void next(Wizard& wizard, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            wizard.nextButton()->click();
    }
    static void toStateAndLocalItems(Wizard& wizard)
    {
        // A self filer needs three clicks (1, 2, 3, 5), a third-party filer four. The stage check
        // stops before Finish is clicked, and the limit of four ends the loop if an alert holds a
        // stage.
        for (int i = 0; i < 4 && wizard.stage() != 5; ++i)
            next(wizard);
        ASSERT_EQ(wizard.stage(), 5);
    }
    // What the user sees of the stage.
    static QString shown(const Wizard& wizard)
    {
        // Gives, for example, "1 Company Setup Wizard [Next] back off". Stages count from 1 and
        // pages from 0; if the two disagree, " (other page)" is added, so each comparison of this
        // text checks the visible page as well.
        return QStringLiteral("%1 %2 [%3] back %4")
            .arg(wizard.stage())
            .arg(wizard.stageLabel()->text(), wizard.nextButton()->text(),
                 wizard.backButton()->isEnabled() ? "on" : "off")
            .append(wizard.stageView()->currentIndex() + 1 == wizard.stage() ? "" : " (other page)");
    }
    // The user picks a menu item.
    static void choose(QComboBox* menu, const QString& title)
    {
        // findText gives -1 for an unknown title, which would clear the menu, so the check comes
        // first. Setting the index from code does not make Qt send activated, which stands for a
        // user's choice; it is emitted by hand so that slots connected to it run.
        const int index = menu->findText(title);
        ASSERT_GE(index, 0) << qPrintable(title);
        menu->setCurrentIndex(index);
        emit menu->activated(index);
    }
    static void selectRow(const Wizard::IDTable& table, int row)
    {
        // Moving the current index also selects the row, and with a row selected Edit and Remove
        // are enabled.
        table.table->setCurrentIndex(table.manager->index(row));
    }
    static QStringList menuItems(const QComboBox* menu)
    {
        QStringList items;
        for (int i = 0; i < menu->count(); ++i)
            items << menu->itemText(i);
        return items;
    }
    // The sheet the next dialog is, answered by `work` while it is shown.
    void onSheet(std::function<void()> work)
    {
        // Only queues the work; it runs when the next dialog is shown. The result handed back is
        // the one the sheet's own OK or Cancel left, so `work` has to click one of them or press
        // its key. The tests' lambdas refer to local variables, so the sheet must open before
        // those go out of scope.
        presenter.answerDialog([work](QDialog& dialog) {
            work();
            return dialog.result();
        });
    }

    // Windows, sheets and alerts are recorded together in the order they came; alerts() gives just
    // the alerts among them.
    platform::ScriptedPresenter presenter;
};

} // namespace

TEST_F(CompanyWizard, WithoutACurrentCompanyItStaysClosed)
{
    Wizard wizard;
    EXPECT_FALSE(wizard.openCompanyWizard());
    // One record in all means the alert came and no window was presented.
    ASSERT_EQ(presenter.records().size(), 1u);
    const Record& alert = presenter.records()[0];
    EXPECT_EQ(alert.kind, Record::AlertKind);
    EXPECT_EQ(alert.title, "Error!");
    EXPECT_EQ(alert.text, "No company is currently open.");
    EXPECT_EQ(alert.buttons, QStringList{"Cancel"});
    EXPECT_FALSE(alert.sheet);
}

TEST_F(CompanyWizard, OpeningFillsThePagesFromTheCurrentCompany)
{
    const QString address = "Accounts Payable, 1400 Cannery Row, Suite 210, Monterey CA 93940";
    // The company and the preparer get different values for city and fax, so a field filled from
    // the other's key would show.
    CompanyRecord& company = current({{"name", "Bluefin Bakery LLC"}, {"city", "Monterey"},
                                      {"city35Field", "Salinas"}, {"tinType", "SSN"},
                                      {"contactaddress", address}, {"fax", "8315550148"},
                                      {"fax35Field", "831.555.0199"}, {"phone35Field", "(831) 555-0100"}});
    company.values.remove("phone");   // a key the record lacks shows as empty
    // These go to the current company, so they have to follow current() and precede the opening
    // that fills the lists.
    store().addStateAccountID({{"state", "CA"}, {"taxname", "CA Withholding"}, {"accountID", "123-4567-8"}});
    store().addLocalAccountID({{"state", "PA"}, {"prefabTaxName", "Philadelphia Wage Tax"}, {"accountID", "1234567"}});
    Wizard wizard;
    ASSERT_TRUE(wizard.openCompanyWizard());
    EXPECT_EQ(presenter.records().back().kind, Record::WindowKind);
    EXPECT_EQ(wizard.einField()->text(), "12-3456789");
    EXPECT_EQ(wizard.companyField("name")->text(), "Bluefin Bakery LLC");
    EXPECT_EQ(wizard.companyField("city")->text(), "Monterey");
    EXPECT_EQ(wizard.companyField("phone")->text(), "");
    EXPECT_EQ(wizard.preparerField("city35Field")->text(), "Salinas");
    // Fax numbers read as the phone numbers do; a long text shows from its start.
    EXPECT_EQ(wizard.companyField("fax")->text(), "(831) 555-0148");
    EXPECT_EQ(wizard.preparerField("fax35Field")->text(), "(831) 555-0199");
    EXPECT_EQ(wizard.preparerField("phone35Field")->text(), "(831) 555-0100");
    EXPECT_EQ(wizard.companyField("contactaddress")->text(), address);
    // A QLineEdit leaves the cursor at the end after setText, which would scroll a long address to
    // its tail; the wizard has to move it back to 0.
    EXPECT_EQ(wizard.companyField("contactaddress")->cursorPosition(), 0);
    // The company field's object name differs from its key, while the preparer field below is
    // named by its key as it stands.
    EXPECT_EQ(wizard.companyField("name")->objectName(), "companyNameField");
    EXPECT_EQ(wizard.preparerField("contactAddress35Field")->objectName(), "contactAddress35Field");
    EXPECT_TRUE(wizard.tinTypeButton(Wizard::SSNButton)->isChecked());
    EXPECT_TRUE(wizard.cancelButton()->isEnabled());
    EXPECT_EQ(wizard.stateIDs().manager->accountIDs(), QStringList{"CA, CA Withholding -- 123-4567-8"});
    EXPECT_EQ(wizard.localIDs().manager->accountIDs(), QStringList{"PA, Philadelphia Wage Tax -- 1234567"});
    EXPECT_EQ(shown(wizard), "1 Company Setup Wizard [Next] back off");
}

TEST_F(CompanyWizard, TheFilerTypeAndTheTINTypeComeFromTheStoredTexts)
{
    // A missing key or an X of either case means third party; any other text, "1" included, means
    // the company files for itself. The single blank is what the wizard stores for a self filer.
    const struct { std::optional<QString> thirdPartyFiler; bool thirdParty; } filers[] = {
        {std::nullopt, true}, {"X", true}, {"x", true}, {" ", false}, {"", false}, {"1", false},
    };
    CompanyRecord& company = current();
    Wizard wizard;
    for (const auto& f : filers) {
        // Removed first, so that the case without a value tests a missing key and not the text
        // left by the case before.
        company.values.remove("thirdPartyFiler");
        if (f.thirdPartyFiler)
            company.setValue("thirdPartyFiler", *f.thirdPartyFiler);
        // The same wizard is opened again for each case: opening reads the record afresh and keeps
        // no earlier choice.
        ASSERT_TRUE(wizard.openCompanyWizard());
        EXPECT_EQ(wizard.thirdPartyFilerButton()->isChecked(), f.thirdParty) << qPrintable(f.thirdPartyFiler.value_or("(none)"));
        EXPECT_EQ(wizard.selfFilerButton()->isChecked(), !f.thirdParty);
    }
    // Exact, case-sensitive texts, as in the store's returnTINType; anything else falls to the EIN
    // button.
    const struct { const char* tinType; Wizard::TINButton button; } tins[] = {
        {"ITIN", Wizard::ITINButton}, {"SSN", Wizard::SSNButton}, {"EIN", Wizard::EINButton},
        {"itin", Wizard::EINButton}, {"", Wizard::EINButton},
    };
    for (const auto& t : tins) {
        company.setValue("tinType", t.tinType);
        ASSERT_TRUE(wizard.openCompanyWizard());
        EXPECT_TRUE(wizard.tinTypeButton(t.button)->isChecked()) << t.tinType;
    }
}

TEST_F(CompanyWizard, TheTINChoiceShowsOnlyForA1099Form)
{
    current();
    Wizard wizard;
    // The same wizard is opened with the flag on, off and on again, so the buttons have to come
    // back as well as go.
    for (const bool is1099 : {true, false, true}) {
        Wizard::setIs1099(is1099);   // the form read last decides
        // The window must really be shown, since a widget in a hidden window is never visible and
        // the check would fail for true.
        open(wizard);
        for (const auto button : {Wizard::EINButton, Wizard::SSNButton, Wizard::ITINButton})
            EXPECT_EQ(wizard.tinTypeButton(button)->isVisible(), is1099) << is1099;
    }
}

TEST_F(CompanyWizard, EachTINButtonLaysTheNumberOut)
{
    // Hyphens already there are dropped before new ones go in: "12-3456789" becomes 123456789 and
    // then 123-45-6789. For an SSN, "1234" gives 123-4, five characters and so no second hyphen,
    // while "12345" gives 123-45, which has the six it takes and ends in a hyphen.
    const struct { const char* text; Wizard::TINButton button; const char* shown; } cases[] = {
        {"123456789", Wizard::SSNButton, "123-45-6789"},
        {"123456789", Wizard::EINButton, "12-3456789"},
        {"123456789", Wizard::ITINButton, "123-45-6789"},
        {"12-3456789", Wizard::SSNButton, "123-45-6789"},
        {"123-45-6789", Wizard::EINButton, "12-3456789"},
        {"12", Wizard::SSNButton, "12"},      // too short for either hyphen
        {"1", Wizard::EINButton, "1"},
        {"1234", Wizard::SSNButton, "123-4"},     // the second hyphen needs six characters
        {"12345", Wizard::SSNButton, "123-45-"},  // ... counting the first
        {"", Wizard::EINButton, ""},
    };
    current();
    Wizard::setIs1099(true);
    Wizard wizard;
    open(wizard);
    for (const auto& c : cases) {
        wizard.einField()->setText(c.text);
        wizard.tinTypeButton(c.button)->click();
        EXPECT_EQ(wizard.einField()->text(), c.shown) << c.text << " " << c.button;
    }
}

TEST_F(CompanyWizard, StagesFollowTheFilerType)
{
    current();
    Wizard wizard;
    open(wizard);
    // Chosen while stage 1 is still showing; the choice is read only when Next is clicked at stage
    // 3.
    wizard.thirdPartyFilerButton()->setChecked(true);
    // Up to the last stage and back again. The final step clicks Back at stage 1, where the button
    // is disabled, so nothing moves.
    const struct { bool next; const char* shown; } thirdParty[] = {
        {true, "2 Company Information [Next] back on"},
        {true, "3 Tax Preparer Type [Next] back on"},
        {true, "4 Third-Party Preparer Information [Next] back on"},
        {true, "5 State & Local Tax Items [Finish] back on"},
        {false, "4 Third-Party Preparer Information [Next] back on"},
        {false, "3 Tax Preparer Type [Next] back on"},
        {false, "2 Company Information [Next] back on"},
        {false, "1 Company Setup Wizard [Next] back off"},
        {false, "1 Company Setup Wizard [Next] back off"},
    };
    for (const auto& step : thirdParty) {
        (step.next ? wizard.nextButton() : wizard.backButton())->click();
        EXPECT_EQ(shown(wizard), step.shown);
    }

    // From stage 1 to stage 3, where the filer type is chosen.
    next(wizard, 2);
    wizard.selfFilerButton()->setChecked(true);
    // Back has to skip the preparer page too: from 5 it goes to 3, not to 4.
    const struct { bool next; const char* shown; } selfFiler[] = {
        {true, "5 State & Local Tax Items [Finish] back on"},   // the preparer page is passed over
        {false, "3 Tax Preparer Type [Next] back on"},
        {true, "5 State & Local Tax Items [Finish] back on"},
    };
    for (const auto& step : selfFiler) {
        (step.next ? wizard.nextButton() : wizard.backButton())->click();
        EXPECT_EQ(shown(wizard), step.shown);
    }
    EXPECT_TRUE(presenter.alerts().empty());
}

// The filer buttons only choose; Next reads the choice. The group menu lists nothing to choose.
TEST_F(CompanyWizard, AFilerButtonOrTheGroupMenuChangesNothingByItself)
{
    current();
    Wizard wizard;
    open(wizard);
    next(wizard, 2);
    const QString atStage3 = shown(wizard);
    // Both buttons are clicked, the third-party one last, so that choice stands when Next is
    // clicked below.
    wizard.selfFilerButton()->click();
    wizard.thirdPartyFilerButton()->click();
    EXPECT_EQ(shown(wizard), atStage3);
    EXPECT_EQ(wizard.localIDPanel().groupMenu->count(), 0);
    // Emitted by hand with row 0 although the menu is empty, so the slot must cope with a row that
    // does not exist.
    emit wizard.localIDPanel().groupMenu->activated(0);
    EXPECT_EQ(shown(wizard), atStage3);
    EXPECT_TRUE(presenter.alerts().empty());
    next(wizard);
    EXPECT_EQ(wizard.stage(), 4);   // the third-party choice decides
}

TEST_F(CompanyWizard, AnEmptyCompanyNameHoldsTheSecondStage)
{
    current({{"name", ""}});
    Wizard wizard;
    open(wizard);
    // The first click reaches stage 2; the second is the one the empty name stops.
    next(wizard, 2);
    EXPECT_EQ(wizard.stage(), 2);
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].title, "Error!");
    EXPECT_EQ(presenter.alerts()[0].text, "\"Company Name\" is a required field and cannot be left blank.");
    EXPECT_EQ(presenter.alerts()[0].buttons, QStringList{"Cancel"});
    // Attached to the wizard's window, unlike the alert for a missing company, which comes before
    // there is a window.
    EXPECT_TRUE(presenter.alerts()[0].sheet);
    // The check reads the field, not the record, so typing a name is enough to go on.
    wizard.companyField("name")->setText("Bluefin Bakery LLC");
    next(wizard);
    EXPECT_EQ(wizard.stage(), 3);
}

TEST_F(CompanyWizard, FinishSavesTheFieldsAndStartsOverAtStageOne)
{
    // Starts as a third-party filer with an ITIN, so both values have to change on saving to pass
    // the checks below.
    current({{"name", "Old Name"}, {"thirdPartyFiler", "X"}, {"tinType", "ITIN"}});
    Wizard::setIs1099(true);
    Wizard wizard;
    open(wizard);
    wizard.tinTypeButton(Wizard::EINButton)->click();
    // Choosing EIN lays the number out again; this one already has its hyphen after the second
    // digit and stays as it was.
    EXPECT_EQ(wizard.einField()->text(), "12-3456789");
    next(wizard);
    wizard.companyField("name")->setText("Bluefin Bakery LLC");
    wizard.companyField("contactaddress")->setText("PO Box 7 & Co <rear>");
    next(wizard);
    wizard.selfFilerButton()->setChecked(true);
    // The preparer page is skipped for a self filer, but its fields are still there and are saved
    // with the rest.
    wizard.preparerField("ein35Field")->setText("98-7654321");   // kept although nobody prepares
    next(wizard);
    ASSERT_EQ(wizard.stage(), 5);
    next(wizard);   // Finish

    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(shown(wizard), "1 Company Setup Wizard [Next] back off");
    EXPECT_TRUE(presenter.alerts().empty());
    // Reads the file through a new instance, so the checks below cover what Finish wrote and not
    // just the record in memory.
    ZPRCompanyData::resetSharedInstance();
    store().initialize();
    ASSERT_EQ(store().companies().size(), 1u);
    const CompanyRecord& saved = *store().companies()[0];
    EXPECT_EQ(saved.text("name"), "Bluefin Bakery LLC");
    EXPECT_EQ(saved.text("contactaddress"), "PO Box 7 & Co <rear>");
    // A single blank, which the next opening reads as a self filer.
    EXPECT_EQ(saved.text("thirdPartyFiler"), " ");
    EXPECT_EQ(saved.text("tinType"), "EIN");
    EXPECT_EQ(saved.text("ein35Field"), "98-7654321");
    EXPECT_EQ(saved.text("ein"), "12-3456789");   // shown, never edited
    // Fields left untouched are saved as well, so after Finish the record has every key of both
    // lists, even those a new company starts without.
    for (const QStringList* keys : {&CompanyRecord::companyKeys(), &CompanyRecord::preparerKeys()})
        for (const QString& key : *keys)
            EXPECT_TRUE(saved.contains(key)) << qPrintable(key);
}

TEST_F(CompanyWizard, CancelSavesNothing)
{
    current();
    Wizard wizard;
    open(wizard);
    next(wizard);
    wizard.companyField("name")->setText("Not Kept");
    wizard.cancelButton()->click();
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.stage(), 1);
    EXPECT_EQ(store().currentCompany()->text("name"), "Bluefin Bakery LLC");
    // current() adds the company in memory only. With no file on disk, neither opening the wizard
    // nor Cancel has written one.
    EXPECT_FALSE(QFile::exists(ZPRCompanyData::companiesPath()));

    // Left without Finish or Cancel, it opens again where it was.
    open(wizard);
    next(wizard, 2);
    // hide() is not close(): no Cancel runs, so the stage is not set back to 1.
    wizard.hide();
    open(wizard);
    EXPECT_EQ(wizard.stage(), 3);
}

TEST_F(CompanyWizard, ForANewCompanyFinishIsTheOnlyWayThrough)
{
    current();
    Wizard wizard;
    // Set before opening, so that the Cancel button is already disabled when the window appears.
    wizard.setCanBeCancelled(false);
    open(wizard);
    EXPECT_FALSE(wizard.cancelButton()->isEnabled());
    // close() returns false when the window refuses to go, so the close box offers no way round
    // the disabled Cancel.
    EXPECT_FALSE(wizard.close());   // the close box does nothing either
    EXPECT_TRUE(wizard.isVisible());
    next(wizard, 3);   // a company that files for itself: 1, 2, 3, 5
    ASSERT_EQ(wizard.stage(), 5);
    next(wizard);
    EXPECT_FALSE(wizard.isVisible());
    // A successful Finish lifts the ban, so the next opening of the same wizard can be cancelled
    // again.
    EXPECT_TRUE(wizard.canBeCancelled());
    EXPECT_TRUE(QFile::exists(ZPRCompanyData::companiesPath()));
    open(wizard);
    EXPECT_TRUE(wizard.cancelButton()->isEnabled());
    EXPECT_TRUE(wizard.close());   // now it is Cancel
    // Closing went through Cancel, which also takes the wizard back to its first stage.
    EXPECT_EQ(wizard.stage(), 1);
}

TEST_F(CompanyWizard, AStoreThatCannotBeWrittenKeepsTheWizardOpenWithTheValues)
{
    current();
    Wizard wizard;
    wizard.setCanBeCancelled(false);
    open(wizard);
    next(wizard);
    wizard.companyField("name")->setText("Bluefin Bakery & Sons");
    // From stage 2 by way of 3 to 5, since a new company files for itself.
    next(wizard, 2);
    ASSERT_EQ(wizard.stage(), 5);
    // A folder in the file's place makes the write fail.
    ASSERT_TRUE(QDir().mkpath(ZPRCompanyData::companiesPath()));
    next(wizard);

    ASSERT_EQ(presenter.alerts().size(), 1u);
    // A copy, so it stays valid whatever the presenter records later in the test.
    const Record alert = presenter.alerts()[0];
    EXPECT_EQ(alert.title, "The company information could not be saved.");
    EXPECT_TRUE(alert.text.startsWith("Companies.plist was not written: ")) << qPrintable(alert.text);
    EXPECT_TRUE(alert.sheet);
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(shown(wizard), "5 State & Local Tax Items [Finish] back on");
    EXPECT_EQ(wizard.companyField("name")->text(), "Bluefin Bakery & Sons");
    // The failed save must not lift the ban on Cancel, or the user could leave a new company
    // without saving it.
    EXPECT_FALSE(wizard.canBeCancelled());

    // With the folder gone the path is free again, and the same click that failed can succeed
    // without anything being typed again.
    ASSERT_TRUE(QDir(ZPRCompanyData::companiesPath()).removeRecursively());
    next(wizard);   // Finish again, now it can be written
    // Still the one alert from the first try; the second Finish raised none.
    EXPECT_EQ(presenter.alerts().size(), 1u);
    EXPECT_FALSE(wizard.isVisible());
    ZPRCompanyData::resetSharedInstance();
    store().initialize();
    ASSERT_EQ(store().companies().size(), 1u);
    EXPECT_EQ(store().companies()[0]->text("name"), "Bluefin Bakery & Sons");
}

TEST_F(CompanyWizard, AccountNumberExamples)
{
    // Thirty digits, used from the left. A format that asks for more simply ends with the sample.
    const QString sample = "123456789012345678901234567890";
    // In a format #, $ and A each take the next digit of the sample; ? and > take the next capital
    // letter and < the next small one. Letters and digits are counted apart: "<<#>" gives a, b, 1
    // and C. A slash, full stop, comma or colon shows as itself, an unescaped hyphen or an & shows
    // nothing, and a backslash makes the next character literal. C++ doubles each backslash here,
    // so "##\\-#######" is really ##\-####### and gives 12-3456789.
    const struct { const char* format; const char* example; } cases[] = {
        {"##\\-#######", "12-3456789"},
        {"##-#######", "123456789"},            // the hyphen is not escaped: it shows nothing
        {"??####", "AB1234"},
        {"<<#>", "ab1C"},
        {"$$/$$.$,$:", "12/34.5,6:"},
        {"AAA", "123"},
        {"&&&", ""},
        {"\\L\\S\\T######", "LST123456"},
        {"####\\\\##", "1234\\56"},             // two backslashes show one
        {"", ""},
        {"################################", "123456789012345678901234567890"},   // 32: the sample has 30
        {"??????????????????????????????", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},       // 30: the alphabet has 26
    };
    for (const auto& c : cases)
        EXPECT_EQ(Wizard::FormatAccountNumber(c.format, sample), c.example) << c.format;

    // Only 9, 10 and 11 have a place of their own; any other number goes to the last position, 3.
    // The positions are rows of the local sheet's tax-type menu.
    const struct { int subCategory; int position; } taxTypes[] = {{9, 0}, {10, 1}, {11, 2}, {2, 3}, {8, 3}, {0, 3}};
    for (const auto& t : taxTypes)
        EXPECT_EQ(Wizard::taxTypePosition(t.subCategory), t.position) << t.subCategory;
}

TEST_F(CompanyWizard, TheStateSheetDescribesTheFormatsOfTheChosenTax)
{
    current();
    Wizard wizard;
    open(wizard);
    toStateAndLocalItems(wizard);
    const Wizard::StateIDPanel& sheet = wizard.stateIDPanel();
    EXPECT_EQ(menuItems(sheet.stateMenu), (QStringList{"CA", "GA", "IL", "MA", "NY", "OR", "PA", "TX"}));
    // The description joins an example for each format with "or" and then adds the tax's own text.
    // IL has one format with a hyphen and one without. Both NY formats come out as the same
    // digits, and the example is then shown twice, not merged.
    const struct { const char* state; const char* tax; const char* description; } cases[] = {
        {"IL", "IL Withholding", "The state account number should be entered in this screen as 12-3456789 or "
                                 "123456789. Your IL account ID: your federal EIN."},
        {"NY", "NY Withholding", "The state account number should be entered in this screen as 123456789 or "
                                 "123456789. Your withholding identification number: your federal EIN."},
        {"GA", "GA Withholding", "The state account number should be entered in this screen as 1234567-AB. Seven "
                                 "digits, a hyphen and two capital letters, e.g. 1234567-AB."},
        {"NY", "NY PFL", "Enter your account identification number."},   // a row without formats
    };
    for (const auto& c : cases) {
        // The state has to come first, because choosing it fills the tax menu anew.
        choose(sheet.stateMenu, c.state);
        choose(sheet.taxNameMenu, c.tax);
        EXPECT_EQ(sheet.descriptionText->text(), c.description) << c.tax;
    }
    choose(sheet.stateMenu, "PA");
    EXPECT_EQ(menuItems(sheet.taxNameMenu), (QStringList{"PA Withholding", "PA SUI", "PA SUI Employee"}));
    // No tax was chosen here: picking the state alone selects its first tax and describes it.
    EXPECT_EQ(sheet.descriptionText->text(),
              "The state account number should be entered in this screen as 12345678. Your 8-digit PA employer "
              "account ID.");
}

TEST_F(CompanyWizard, StateAccountIDsAreCheckedAddedEditedAndRemoved)
{
    current();
    Wizard wizard;
    open(wizard);
    toStateAndLocalItems(wizard);
    const Wizard::StateIDPanel& sheet = wizard.stateIDPanel();
    const Wizard::IDTable& table = wizard.stateIDs();
    // Nothing is selected yet, so there is no row for Edit or Remove to work on.
    EXPECT_FALSE(table.editButton->isEnabled());
    EXPECT_FALSE(table.removeButton->isEnabled());

    onSheet([&] {
        choose(sheet.stateMenu, "IL");
        choose(sheet.taxNameMenu, "IL Withholding");
        // Five characters, while the two IL formats make ten (12-3456789) or nine (123456789), so
        // OK is refused with an alert over the sheet. The second try has ten and is taken.
        sheet.accountNumberField->setText("12345");
        sheet.okButton->click();
        EXPECT_TRUE(sheet.panel->isVisible());   // not valid: the sheet stays
        sheet.accountNumberField->setText("12-3456789");
        sheet.okButton->click();
        EXPECT_FALSE(sheet.panel->isVisible());
    });
    table.addButton->click();
    // Copied after the click, which returns only when the sheet is closed, so the alert raised
    // inside the sheet comes after the sheet in the list.
    const std::vector<Record> records = presenter.records();
    ASSERT_EQ(records.size(), 3u);   // the window, the sheet and its alert
    EXPECT_EQ(records[1].kind, Record::DialogKind);
    EXPECT_TRUE(records[1].sheet);
    EXPECT_EQ(records[2].title, "Account ID failure!");
    EXPECT_EQ(records[2].text, "The entered account ID doesn't meet the state's criteria. Please refer to the "
                               "informational text of the window for help.\n\nError=Account ID for state IL variable "
                               "Withholding has an invalid length - found 5 characters, expected 10 or 9 characters.");
    EXPECT_EQ(records[2].buttons, QStringList{"OK"});
    EXPECT_TRUE(records[2].sheet);
    EXPECT_EQ(store().getStateIDs(), QStringList{"IL, IL Withholding -- 12-3456789"});
    // The table in the wizard has to follow the store without the wizard being opened again.
    EXPECT_EQ(table.manager->accountIDs(), store().getStateIDs());

    selectRow(table, 0);
    EXPECT_TRUE(table.editButton->isEnabled());
    EXPECT_TRUE(table.removeButton->isEnabled());
    // Edit opens the same sheet filled from the selected entry. The nine-digit form is valid too,
    // and it replaces the entry where Add would append a second one.
    onSheet([&] {
        EXPECT_EQ(sheet.stateMenu->currentText(), "IL");
        EXPECT_EQ(sheet.taxNameMenu->currentText(), "IL Withholding");
        EXPECT_EQ(sheet.accountNumberField->text(), "12-3456789");
        sheet.accountNumberField->setText("123456789");
        sheet.okButton->click();
    });
    table.editButton->click();
    EXPECT_EQ(store().getStateIDs(), QStringList{"IL, IL Withholding -- 123456789"});

    // Cancel drops the number without checking it: "999" would be too short, yet no alert holds
    // the sheet.
    onSheet([&] {
        sheet.accountNumberField->setText("999");
        sheet.cancelButton->click();
    });
    selectRow(table, 0);
    table.editButton->click();
    EXPECT_EQ(store().getStateIDs(), QStringList{"IL, IL Withholding -- 123456789"});

    // Drops the earlier alert about the account ID, so the count below covers only the question
    // about deleting.
    presenter.clear();
    selectRow(table, 0);
    presenter.answerAlertWith("No");
    table.removeButton->click();
    EXPECT_EQ(store().getStateIDs().size(), 1);
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].title, "Really delete?");
    EXPECT_EQ(presenter.alerts()[0].text,
              "Are you sure that you want to delete the accountID 'IL, IL Withholding -- 123456789'?");
    EXPECT_EQ(presenter.alerts()[0].buttons, (QStringList{"No", "Yes"}));
    // The row was not selected again after "No", so refusing must leave both the entry and the
    // selection alone.
    presenter.answerAlertWith("Yes");
    table.removeButton->click();
    EXPECT_TRUE(store().getStateIDs().isEmpty());
    EXPECT_TRUE(table.manager->accountIDs().isEmpty());
    // With the list empty there is no selection left, so Edit is disabled again.
    EXPECT_FALSE(table.editButton->isEnabled());
}

TEST_F(CompanyWizard, LocalAccountIDsTakeAPredefinedTaxOrANameOfOnesOwn)
{
    current();
    Wizard wizard;
    open(wizard);
    toStateAndLocalItems(wizard);
    const Wizard::LocalIDPanel& sheet = wizard.localIDPanel();
    // Single entries of the menu can be disabled, which a QComboBox shows only through its model;
    // by default that is a QStandardItemModel, hence the cast.
    const auto itemEnabled = [&](int index) {
        return static_cast<QStandardItemModel*>(sheet.taxNameMenu->model())->item(index)->isEnabled();
    };
    // Fewer states than on the state sheet: only those the tax table has local taxes for.
    EXPECT_EQ(menuItems(sheet.stateMenu), (QStringList{"NY", "OR", "PA"}));
    onSheet([&] {
        // Choosing the state fills the menu of predefined taxes and takes the first one, whose W-2
        // name and tax type then show in fields the user cannot edit.
        choose(sheet.stateMenu, "PA");
        EXPECT_EQ(sheet.taxNameMenu->currentIndex(), 0);
        EXPECT_TRUE(itemEnabled(0));
        EXPECT_EQ(menuItems(sheet.prefabMenu),
                  (QStringList{"Philadelphia Wage Tax", "PA Local EIT", "Local Services Tax"}));
        EXPECT_TRUE(sheet.prefabMenu->isEnabled());
        EXPECT_FALSE(sheet.customNameField->isEnabled());
        EXPECT_FALSE(sheet.w2NameField->isEnabled());
        EXPECT_FALSE(sheet.taxTypeMenu->isEnabled());
        EXPECT_FALSE(sheet.groupMenu->isEnabled());
        EXPECT_EQ(sheet.w2NameField->text(), "PHILA");
        EXPECT_EQ(sheet.taxTypeMenu->currentText(), "City");
        // Each predefined tax brings its own W-2 name and type. The last choice below goes back to
        // the first tax, which is the one stored.
        choose(sheet.prefabMenu, "PA Local EIT");      // school
        EXPECT_EQ(sheet.w2NameField->text(), "PA EIT");
        EXPECT_EQ(sheet.taxTypeMenu->currentIndex(), 2);
        choose(sheet.prefabMenu, "Local Services Tax");   // other
        EXPECT_EQ(sheet.taxTypeMenu->currentIndex(), 3);
        choose(sheet.prefabMenu, "Philadelphia Wage Tax");
        sheet.accountNumberField->setText("1234567");
        sheet.okButton->click();
    });
    wizard.localIDs().addButton->click();
    ASSERT_NE(store().getLocalIDsRaw(), nullptr);
    // Checked before at(0), which must not be called on an empty list.
    ASSERT_EQ(store().getLocalIDsRaw()->size(), 1);
    // The group menu is never filled, so a group is never stored.
    EXPECT_EQ(store().getLocalIDsRaw()->at(0),
              (LocalAccountIDEntry{{"state", "PA"}, {"taxName", "Predefined local tax"},
                                   {"prefabTaxName", "Philadelphia Wage Tax"}, {"customName", ""},
                                   {"w2Name", "PHILA"}, {"taxType", "City"}, {"accountID", "1234567"}}));
    EXPECT_EQ(wizard.localIDs().manager->accountIDs(), QStringList{"PA, Philadelphia Wage Tax -- 1234567"});
    EXPECT_TRUE(presenter.alerts().empty());   // local IDs are not checked

    // With a name of one's own the locks turn round: the predefined menu is disabled, and the
    // name, W-2 name and type can be edited.
    onSheet([&] {
        choose(sheet.taxNameMenu, "A tax name of my own");
        EXPECT_FALSE(sheet.prefabMenu->isEnabled());
        EXPECT_TRUE(sheet.customNameField->isEnabled());
        EXPECT_TRUE(sheet.w2NameField->isEnabled());
        EXPECT_TRUE(sheet.taxTypeMenu->isEnabled());
        sheet.customNameField->setText("Borough Tax");
        choose(sheet.taxTypeMenu, "County");
        sheet.okButton->click();
    });
    selectRow(wizard.localIDs(), 0);
    wizard.localIDs().editButton->click();
    const LocalAccountIDEntry& edited = store().getLocalIDsRaw()->at(0);
    EXPECT_EQ(edited.value("taxName"), "A tax name of my own");
    EXPECT_EQ(edited.value("customName"), "Borough Tax");
    EXPECT_EQ(edited.value("taxType"), "County");
    // The number was not touched in the sheet, so it has to come through the edit unchanged.
    EXPECT_EQ(edited.value("accountID"), "1234567");
}

TEST_F(CompanyWizard, ALocalStateWithoutPredefinedTaxesOffersOnlyANameOfOnesOwn)
{
    current();
    // An entry made while payroll data was read, for a state the tax table has no local taxes for.
    store().addLocalAccountID({{"state", "CA"}, {"prefabTaxName", "CA Local"}, {"accountID", "77"}});
    Wizard wizard;
    open(wizard);
    toStateAndLocalItems(wizard);
    const Wizard::LocalIDPanel& sheet = wizard.localIDPanel();
    onSheet([&] {
        // CA is not among the states offered, so the menu has no row for it and shows none.
        EXPECT_EQ(sheet.stateMenu->currentIndex(), -1);
        // Row 0 is the predefined tax, disabled here because CA has none, so the sheet falls to
        // row 1, the name of one's own.
        EXPECT_EQ(sheet.taxNameMenu->currentIndex(), 1);
        EXPECT_FALSE(static_cast<QStandardItemModel*>(sheet.taxNameMenu->model())->item(0)->isEnabled());
        EXPECT_FALSE(sheet.prefabMenu->isEnabled());
        EXPECT_EQ(sheet.prefabMenu->count(), 0);
        EXPECT_TRUE(sheet.customNameField->isEnabled());
        // The rest of the entry is still shown although its state cannot be.
        EXPECT_EQ(sheet.accountNumberField->text(), "77");
        sheet.cancelButton->click();
    });
    selectRow(wizard.localIDs(), 0);
    wizard.localIDs().editButton->click();
    // The entry keeps the state and the tax name that the sheet had no rows for.
    EXPECT_EQ(store().getLocalIDs(), QStringList{"CA, CA Local -- 77"});   // cancelled: unchanged
}

// Enter typed in a sheet's field does what OK does, the invalid entry included; Esc is Cancel.
TEST_F(CompanyWizard, EnterInAnAccountIDSheetIsOKAndEscIsCancel)
{
    current();
    Wizard wizard;
    open(wizard);
    toStateAndLocalItems(wizard);
    const Wizard::StateIDPanel& state = wizard.stateIDPanel();
    const Wizard::LocalIDPanel& local = wizard.localIDPanel();

    onSheet([&] {
        choose(state.stateMenu, "IL");
        choose(state.taxNameMenu, "IL Withholding");
        state.accountNumberField->setText("12345");
        // Qt tells the main Return key from the Enter key of the keypad, so each is tried once:
        // Return with an invalid number, the keypad's Enter with a valid one.
        testing_support::typeKey(state.accountNumberField, Qt::Key_Return);
        EXPECT_TRUE(state.panel->isVisible());   // not valid: the alert, and the sheet stays
        state.accountNumberField->setText("12-3456789");
        testing_support::typeKey(state.accountNumberField, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_FALSE(state.panel->isVisible());
    });
    wizard.stateIDs().addButton->click();
    // One alert, from the invalid number; the valid one was accepted without another.
    EXPECT_EQ(presenter.alertTitles(), QStringList{"Account ID failure!"});
    EXPECT_EQ(store().getStateIDs(), QStringList{"IL, IL Withholding -- 12-3456789"});

    onSheet([&] {
        // Nine digits, a length that OK would accept, so only Esc can be the reason why the entry
        // stays as it was.
        state.accountNumberField->setText("999999999");
        testing_support::typeKey(state.accountNumberField, Qt::Key_Escape);
        EXPECT_FALSE(state.panel->isVisible());
    });
    selectRow(wizard.stateIDs(), 0);
    wizard.stateIDs().editButton->click();
    EXPECT_EQ(store().getStateIDs(), QStringList{"IL, IL Withholding -- 12-3456789"});

    onSheet([&] {
        // No tax is chosen: the first predefined one for PA is already set and is what gets
        // stored.
        choose(local.stateMenu, "PA");
        local.accountNumberField->setText("1234567");
        testing_support::typeKey(local.accountNumberField, Qt::Key_Return);
        EXPECT_FALSE(local.panel->isVisible());
    });
    wizard.localIDs().addButton->click();
    EXPECT_EQ(store().getLocalIDs(), QStringList{"PA, Philadelphia Wage Tax -- 1234567"});
    // This time Esc leaves a sheet opened with Add, so no second entry may appear in the list.
    onSheet([&] {
        local.accountNumberField->setText("7");
        testing_support::typeKey(local.accountNumberField, Qt::Key_Escape);
    });
    wizard.localIDs().addButton->click();
    EXPECT_EQ(store().getLocalIDs(), QStringList{"PA, Philadelphia Wage Tax -- 1234567"});
}
