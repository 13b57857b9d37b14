// The preferences and their stored forms, the upload client's logging switch, the licence
// agreement at launch, the beta notes, the about window and the help window.
#include "app/ShellServices.h"
#include "app/ZPRAboutWindowController.h"
#include "app/ZPRAppDelegate.h"
#include "app/ZPRFormUpdater.h"
#include "app/ZPRHelpViewer.h"
#include "app/ZPRLegalWindowControllers.h"
#include "app/ZPRPreferencesWindowController.h"
#include "app/ZPRReadWQDStatusWindowController.h"
#include "app/ZPRMainLoops.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "platform/UserDefaults.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>

namespace {

// Exercises the shell's smaller windows with a scripted presenter standing in for the user. A test
// opens a window through ShellServices or its controller, presses buttons found on it or queues an
// answer for a dialog, then checks the stored defaults, files, labels and recorded titles. The
// controllers are shared instances that keep what they have read, so tests reset one to show that
// a value really comes back from the store. Clock, resources and application version are replaced
// for the whole process and have to be put back.
platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

// Every test starts with empty user folders and new controllers. The presenter is a member, so its
// records and queued answers do not carry over from one test to the next.
class PrefsWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetUserFolders();
        resetControllers();
        // No update server: the updater knows no release and the labels show what is stored.
        defaults().setString(ZPRFormUpdater::baseAddressKey, QStringLiteral("https://127.0.0.1:9/KestrinReleases/ZEL318.0/"));
    }
    void TearDown() override
    {
        resetControllers();
        // The replaced resources and the fixed time hold for the whole process; left in place they
        // would reach the next test.
        platform::setBundleResourcesForTests({});
        platform::setNowForTests(std::nullopt);
    }
    // After this the next sharedInstance() builds a controller that reads the defaults again, as
    // after a restart. The data file progress window and the main loops are not included, so the
    // tests that use them reset them themselves.
    static void resetControllers()
    {
        ZPRPreferencesWindowController::resetSharedInstance();
        ZPRLegalWindowControllers::resetSharedInstance();
        ZPRAboutWindowController::resetSharedInstance();
        ZPRHelpViewer::resetSharedInstance();
        ZPRFormUpdater::resetSharedInstance();
        ShellServices::resetShared();
    }
    // The answer is nullopt while the file does not exist, which tells a switch never written from
    // one written as "0".
    static std::optional<QByteArray> loggingSwitch()
    {
        return platform::readWholeFile(*ZPRPreferencesWindowController::efileLogConfigPath());
    }
    // Opens the preferences, sets both check boxes and confirms with OK or cancels.
    static void confirm(bool restore, bool logging, bool ok = true)
    {
        // Opening loads the boxes from the settings, so they are set only afterwards; the other
        // way round the values asked for would be overwritten.
        ShellServices::shared().openPreferences();
        auto& prefs = ZPRPreferencesWindowController::sharedInstance();
        prefs.restoreButton()->setChecked(restore);
        prefs.efileLoggingButton()->setChecked(logging);
        // The buttons are found by object name, so these names must match the ones the window
        // gives them.
        prefs.preferencesWindow()->findChild<QPushButton*>(ok ? "okButton" : "cancelButton")->click();
    }

    platform::ScriptedPresenter presenter;
};

TEST_F(PrefsWindows, OkStoresBothSettingsAsIntegersAndWritesTheLoggingSwitchCancelStoresNothing)
{
    ShellServices::shared().openPreferences();
    auto& prefs = ZPRPreferencesWindowController::sharedInstance();
    ASSERT_NE(prefs.preferencesWindow(), nullptr);
    EXPECT_EQ(presenter.records().back().kind, platform::ScriptedPresenter::Record::WindowKind);
    EXPECT_EQ(presenter.records().back().title, "Preferences");
    EXPECT_FALSE(prefs.restoreButton()->isChecked());
    EXPECT_FALSE(prefs.efileLoggingButton()->isChecked());
    // Opening the window alone writes no switch file; only OK does.
    EXPECT_FALSE(loggingSwitch());

    confirm(true, true);
    EXPECT_FALSE(prefs.preferencesWindow()->isVisible());
    EXPECT_EQ(defaults().integer("restoreFormsFromPreviousSession"), 1);
    EXPECT_EQ(defaults().integer("enableEfileLogging"), 1);
    EXPECT_TRUE(prefs.enableEfileLogging());
    EXPECT_EQ(loggingSwitch(), QByteArray("1"));

    confirm(true, false);
    EXPECT_EQ(defaults().integer("enableEfileLogging"), 0);
    // Switching logging off writes "0" and keeps the file.
    EXPECT_EQ(loggingSwitch(), QByteArray("0"));

    // Both boxes are set opposite to what is stored (1 and 0), so a cancel that let either one
    // through would show.
    confirm(false, true, /*ok*/ false);
    EXPECT_EQ(defaults().integer("restoreFormsFromPreviousSession"), 1);
    EXPECT_EQ(defaults().integer("enableEfileLogging"), 0);
    EXPECT_EQ(loggingSwitch(), QByteArray("0"));
    EXPECT_FALSE(prefs.enableEfileLogging());

    // The window opens again with the settings, not with what was cancelled.
    ShellServices::shared().openPreferences();
    EXPECT_TRUE(prefs.restoreButton()->isChecked());
    EXPECT_FALSE(prefs.efileLoggingButton()->isChecked());

    // The settings are read back when the program starts again.
    ZPRPreferencesWindowController::resetSharedInstance();
    EXPECT_TRUE(ZPRPreferencesWindowController::sharedInstance().restoreFormsFromPreviousSession());
    EXPECT_FALSE(ZPRPreferencesWindowController::sharedInstance().enableEfileLogging());
}

TEST_F(PrefsWindows, ALoggingSwitchThatCannotBeWrittenStillLeavesTheSettingsStored)
{
    // A folder in the switch file's place makes every write fail.
    ASSERT_TRUE(QDir().mkpath(*ZPRPreferencesWindowController::efileLogConfigPath()));
    confirm(false, true);
    // The failed write neither undoes the setting nor raises an alert.
    EXPECT_EQ(defaults().integer("enableEfileLogging"), 1);
    EXPECT_TRUE(presenter.alerts().empty());
}

TEST_F(PrefsWindows, TheWindowShowsTheInstalledReleaseAndTheDayOfTheLastUpdate)
{
    ShellServices::shared().openPreferences();
    auto& prefs = ZPRPreferencesWindowController::sharedInstance();
    // With nothing stored the labels show these words instead of staying empty.
    EXPECT_EQ(prefs.lastReleaseLabel()->text(), "none");
    EXPECT_EQ(prefs.lastDownloadLabel()->text(), "Never");

    defaults().setString("formsRelease", "27");
    defaults().setString("formsReleaseDate", "03/15/2024");
    // The labels are filled when the window opens, so the new values need another opening. The
    // date is shown just as it is stored.
    ShellServices::shared().openPreferences();
    EXPECT_EQ(prefs.lastReleaseLabel()->text(), "27");
    EXPECT_EQ(prefs.lastDownloadLabel()->text(), "03/15/2024");
}

TEST_F(PrefsWindows, ThePreviousRunsFormsComeBackOnlyWhenTheSettingAsksForThem)
{
    const QStringList paths{"/forms/941.ydl", "/forms/W-2 copy.ydl"};
    // A nullopt in restore leaves the key out of the defaults, which is a different case from a
    // stored 0. A nullopt answer means that nothing is to be restored.
    struct Case { const char* name; std::optional<int> restore; bool stored; std::optional<QStringList> answer; };
    const Case cases[] = {
        {"setting missing", std::nullopt, true, std::nullopt},
        {"setting off", 0, true, std::nullopt},
        {"setting on", 1, true, paths},
        {"setting on, nothing stored", 1, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the setting and the list of the previous case; otherwise the last case would find
        // the paths stored by the one before it.
        testing_support::resetUserFolders();
        if (c.restore)
            defaults().setInteger("restoreFormsFromPreviousSession", *c.restore);
        if (c.stored)
            ShellServices::shared().saveFormsForRestore(paths);
        EXPECT_EQ(ShellServices::shared().restoreForms(), c.answer);
    }
    // The last case left the setting on. An empty list is still stored as an entry, so the answer
    // is an empty list and not nullopt.
    ShellServices::shared().saveFormsForRestore({});
    EXPECT_TRUE(defaults().contains("listOfForms"));
    EXPECT_EQ(ShellServices::shared().restoreForms(), QStringList());
}

TEST_F(PrefsWindows, TheLicenceAgreementShowsUntilItIsAcceptedAndDecliningEndsTheLaunch)
{
    struct Case { const char* name; std::optional<QString> stored; bool accepted; };
    // Only the stored text "1" counts as accepted; a missing entry and "0" both mean that the
    // agreement has to be shown.
    const Case cases[] = {{"missing", std::nullopt, false}, {"0", "0", false}, {"1", "1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::resetUserFolders();
        ZPRLegalWindowControllers::resetSharedInstance();
        if (c.stored)
            defaults().setString("eulaAccepted", *c.stored);
        EXPECT_EQ(ShellServices::shared().licenceAccepted(), c.accepted);
    }

    // Declined: the launch stops before the forms update, nothing is stored.
    testing_support::resetUserFolders();
    ZPRLegalWindowControllers::resetSharedInstance();
    bool updateChecked = false;
    // The flag takes the place of the real update check, so a launch that went on past the
    // declined agreement would set it.
    ShellServices::shared().checkForUpdates = [&updateChecked] { updateChecked = true; };
    // The callback is queued now and runs when the launch shows the agreement. It presses the
    // button as a user would and returns the dialog's result.
    presenter.answerDialog([](QDialog& window) {
        window.findChild<QPushButton*>("eulaCancelButton")->click();
        return 0;
    });
    {
        // The inner block destroys the delegate before the main loops are reset.
        ZPRAppDelegate delegate;
        EXPECT_FALSE(delegate.applicationDidFinishLaunching());
    }
    ZPRMainLoops::resetSharedInstance();
    EXPECT_FALSE(updateChecked);
    // The one record also shows that the licenceAccepted() calls above opened no window and that
    // the launch opened nothing after the agreement.
    ASSERT_EQ(presenter.records().size(), 1u);
    EXPECT_EQ(presenter.records()[0].title, "License Agreement");
    EXPECT_FALSE(defaults().contains("eulaAccepted"));

    // Accepted: stored as "1" at once, and the next launch does not ask again.
    auto& legal = ZPRLegalWindowControllers::sharedInstance();
    EXPECT_TRUE(legal.eulaTextField().toPlainText().contains("License Agreement"));
    presenter.answerDialog([](QDialog& window) {
        window.findChild<QPushButton*>("eulaAgreeButton")->click();
        return 1;
    });
    EXPECT_TRUE(ShellServices::shared().displayEULA());
    EXPECT_FALSE(legal.eulaWindow().isVisible());
    EXPECT_EQ(defaults().string("eulaAccepted"), "1");
    platform::UserDefaults::resetStandard();   // stored on disk, not only in memory
    // The controller goes as well as the defaults, so the answer below can only come from disk.
    ZPRLegalWindowControllers::resetSharedInstance();
    EXPECT_TRUE(ShellServices::shared().licenceAccepted());
}

TEST_F(PrefsWindows, TheBetaAcceptanceHoldsOnlyOnTheDayItWasGiven)
{
    // Ten minutes before midnight, so that the cases can tell a comparison of days from one of
    // elapsed hours.
    platform::setNowForTests(QDateTime(QDate(2024, 3, 15), QTime(23, 50)));
    ZPRLegalWindowControllers::sharedInstance().displayBeta();
    EXPECT_EQ(defaults().string("betaAccepted"), "1");
    EXPECT_EQ(defaults().string("betaAcceptedDate"), "03/15/2024");
    EXPECT_EQ(presenter.records().back().title, "Beta Notes");
    EXPECT_TRUE(ZPRLegalWindowControllers::sharedInstance().betaTextField().toPlainText().contains("test version"));

    struct Case { const char* name; QDateTime now; QString date; bool accepted; };
    // Accepted on the 15th at 23:50, the notes are still accepted at 0:05 on the 15th but no
    // longer at 0:05 on the 16th, only 15 minutes later. The third date names the same day but is
    // not written as month/day/year, so it counts as not accepted. The stored "1" stays the same
    // throughout.
    const Case cases[] = {
        {"same day", QDateTime(QDate(2024, 3, 15), QTime(0, 5)), "03/15/2024", true},
        {"next day", QDateTime(QDate(2024, 3, 16), QTime(0, 5)), "03/15/2024", false},
        {"unreadable date", QDateTime(QDate(2024, 3, 15), QTime(9, 0)), "2024-03-15", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::setNowForTests(c.now);
        defaults().setString("betaAcceptedDate", c.date);
        // A new controller has to read the date just stored.
        ZPRLegalWindowControllers::resetSharedInstance();
        EXPECT_EQ(ZPRLegalWindowControllers::sharedInstance().betaAccepted(), c.accepted);
    }
}

TEST_F(PrefsWindows, TheDataFileProgressWindowShowsAndCloses)
{
    auto& status = ZPRReadWQDStatusWindowController::sharedInstance();
    ASSERT_NE(status.readFileProcess(), nullptr);
    // The bar has to belong to the window, or it would not be shown and closed along with it.
    EXPECT_EQ(status.readFileProcess()->parentWidget(), &status.progressWindow());
    status.showProgressWindow();
    EXPECT_EQ(presenter.records().back().kind, platform::ScriptedPresenter::Record::WindowKind);
    EXPECT_EQ(presenter.records().back().title, "Reading Payroll Data");
    // Shown directly, so that closing has a visible window to hide.
    status.progressWindow().show();
    status.updateProgressWindow();
    status.closeProgressWindow();
    EXPECT_FALSE(status.progressWindow().isVisible());
    // Done here because resetControllers() leaves this controller alone.
    ZPRReadWQDStatusWindowController::resetSharedInstance();
}

TEST_F(PrefsWindows, TheAboutWindowShowsVersionBuildAndCredits)
{
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion("2.4.1");
    ShellServices::shared().showAboutWindow();
    // The version belongs to the whole process, so it is put back at once. The label keeps 2.4.1
    // because it was filled when the window opened.
    QCoreApplication::setApplicationVersion(version);
    auto& about = ZPRAboutWindowController::sharedInstance();
    EXPECT_EQ(about.aboutVersionLabel().text(), "2.4.1");
    // Checked first, because two empty texts would also pass the comparison below.
    EXPECT_FALSE(about.aboutBuildLabel().text().isEmpty());
    EXPECT_EQ(about.aboutBuildLabel().text(), ZPRAboutWindowController::getBuild());
    EXPECT_TRUE(about.aboutScrollText().toPlainText().contains("Liberation fonts"));
    EXPECT_EQ(presenter.records().back().title, "About Tallisk");
}

TEST_F(PrefsWindows, TheHelpWindowShowsTheBuiltHelpDocumentAndStaysEmptyWithoutIt)
{
    ShellServices::shared().displayHelp();
    EXPECT_EQ(presenter.records().back().title, "Tallisk Help");
    EXPECT_GE(ZPRHelpViewer::sharedInstance().pageCount(), 2);

    // Resources without the help document or the texts: empty views, nothing reported.
    platform::setBundleResourcesForTests(testing_support::makeTempFolder(QStringLiteral("bare")));
    // The controllers may already hold the texts and pages loaded from the real resources; only
    // new ones look in the bare folder.
    resetControllers();
    ShellServices::shared().displayHelp();
    EXPECT_EQ(ZPRHelpViewer::sharedInstance().pageCount(), 0);
    ShellServices::shared().showAboutWindow();
    EXPECT_TRUE(ZPRAboutWindowController::sharedInstance().aboutScrollText().toPlainText().isEmpty());
    EXPECT_TRUE(ZPRLegalWindowControllers::sharedInstance().eulaTextField().toPlainText().isEmpty());
    // Missing resources are passed over in silence: the views stay empty and no alert appears.
    EXPECT_TRUE(presenter.alerts().empty());
}

} // namespace
