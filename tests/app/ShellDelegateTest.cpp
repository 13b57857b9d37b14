// The application delegate: the launch sequence, open-document requests, the menu and its
// routing, the update item's Alt title, quitting and the font installer.
#include "tests/app/ShellFakes.h"

#include "app/FontInstaller.h"
#include "app/MainMenu.h"
#include "app/ShellServices.h"
#include "app/ZPRAboutWindowController.h"
#include "app/ZPRAppDelegate.h"
#include "company/ui/ZPRCompanyWizardWindowController.h"
#include "company/ui/ZPRTestWindowWindowController.h"
#include "base/DirectoryLocations.h"
#include "efile/ui/ZPRArchiveWindow.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "platform/UserDefaults.h"
#include "tests/common/TestSupport.h"
#include "window/JumpToPageDialog.h"
#include "window/StartupSheet.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace shell_test;

namespace {

// Drives a real ZPRAppDelegate through launch, open requests, menu commands and quitting, with
// form windows whose controllers only note what they are asked to do. Two records are compared:
// `calls` holds the launch hooks in the order they ran, and the global journal() holds the
// operations that reached each form's controller. A test usually calls recordLaunch(), sets the
// answer flags, runs applicationDidFinishLaunching() and then compares these records, the menu bar
// and the open windows. The services, main loops and user defaults are shared by the process, so
// each test starts by resetting them.
class ShellDelegate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: folders, services and main loops outlive a test, so they are reset
        // before the delegate is built on top of them. The controller factory is stored in the
        // ZPRMainLoops instance, so it is set only after that instance has been renewed.
        testing_support::resetUserFolders();
        ShellServices::resetShared();
        // The licence agreement has tests of its own; here every launch counts as accepted.
        ShellServices::shared().licenceAccepted = {};
        ZPRMainLoops::resetSharedInstance();
        delegate = std::make_unique<ZPRAppDelegate>();
        // The lambda reads `delegate` when a form window is made, not here, so a test that
        // replaces the delegate gets the new one's menu bar on its windows.
        useFakeControllers([this](QMainWindow* window) { delegate->mainMenu().attach(window); });
        folder = testing_support::makeTempFolder(QStringLiteral("forms"));
    }
    void TearDown() override
    {
        // The delegate goes first, while the services and their hooks still exist. Deletions it
        // posted are then delivered by hand, since no event loop is running to do it. The services
        // are reset last, which drops the hooks that captured this fixture before the fixture
        // itself is destroyed.
        delegate.reset();
        deliverDeferredDeletes();
        ShellServices::resetShared();
    }

    // Every launch hook notes its name in `calls`.
    void recordLaunch()
    {
        ShellServices& s = ShellServices::shared();
        // Builds a hook that only appends its name. The pointer is kept, not the text, so pass
        // string literals, which stay valid as long as the hook.
        const auto note = [this](const char* name) { return [this, name] { calls << name; }; };
        s.takeConfigFile = [this] { calls << "takeConfigFile"; return true; };
        s.referenceDatabaseSmokeTest = note("smokeTest");
        s.licenceAccepted = [this] { calls << "licenceAccepted"; return licenceAccepted; };
        s.displayEULA = [this] { calls << "displayEULA"; return eulaAnswer; };
        s.loadPrintOffsets = note("printOffsets");
        // With `updateHoldsForms` set, this acts as an update that starts during the launch and
        // asks for the forms to be held back.
        s.checkForUpdates = [this] {
            calls << "checkForUpdates";
            if (updateHoldsForms)
                delegate->setShowFormsDuringOpen(false);
        };
        // The size of the menu bar is noted together with the name, so the order test can also
        // tell between which launch steps the bar changes.
        s.loadAliasMap = [this] { calls << QStringLiteral("aliasMap(%1 menus)").arg(delegate->mainMenu().items().size()); };
        s.loadCompanyStore = note("companyStore");
        s.removeUnfinishedWrites = note("unfinishedWrites");
        s.loadDataDictionary = note("dataDictionary");
        s.readConfigFile = [this] {
            calls << QStringLiteral("readConfigFile(%1 menus)").arg(delegate->mainMenu().items().size());
            return true;
        };
        s.loadStateList = note("stateList");
        s.historyMode = [this] { calls << "historyMode"; return history; };
        // An empty `configured` means that the configuration names no form. Otherwise the fixed
        // second path goes along with the form, so a test can check that it arrives at the
        // controller.
        s.configuredForm = [this]() -> std::optional<ShellServices::FormToOpen> {
            calls << "configuredForm";
            if (configured.isEmpty())
                return std::nullopt;
            return ShellServices::FormToOpen{configured, QStringLiteral("/cache/payroll.wqd")};
        };
    }
    // Gives bare file names in the order in which formWindows() holds the controllers. Comparing
    // the whole list therefore also catches a form opened twice or in the wrong order.
    QStringList openPaths() const
    {
        QStringList paths;
        for (const auto& controller : ZPRMainLoops::sharedInstance().formWindows())
            paths << QFileInfo(controller->returnPathToForm()).fileName();
        return paths;
    }
    QStringList barTitles() const
    {
        QStringList titles;
        for (QAction* item : delegate->mainMenu().items())
            titles << item->text();
        return titles;
    }
    // Looks an item up by its object name, not by its title, which can change while the program
    // runs.
    QAction* action(const char* name) const { return delegate->mainMenu().findAction(QString::fromLatin1(name)); }
    // Writes a form file that the program can really decode and returns its path; the name also
    // becomes the prefix of that form's journal entries.
    QString form(const QString& name) { return writeFile(folder + "/" + name); }
    QString formsFolder() const { return *DirectoryLocations::applicationSupportDirectory() + "/Forms"; }

    // Declared before the delegate, so it is built earlier and destroyed later than the delegate
    // whose dialogs it answers.
    platform::ScriptedPresenter presenter;
    std::unique_ptr<ZPRAppDelegate> delegate;
    QString folder;
    QStringList calls;
    // The hooks read these flags each time they run, so a test may change them after
    // recordLaunch() and between launches.
    bool licenceAccepted = true;
    bool eulaAnswer = true;
    bool updateHoldsForms = false;
    bool history = false;
    QString configured;
};

TEST_F(ShellDelegate, TheLaunchRunsItsStepsInOrderAndLeavesTheMenuBarInShape)
{
    recordLaunch();
    licenceAccepted = false;   // first run: the agreement is shown and accepted
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    // The whole list is compared, so a step that is added, dropped or moved fails here. The bar
    // has 7 menus when the alias map is loaded and 6 by the time the configuration is read, which
    // matches the six titles checked next.
    EXPECT_EQ(calls, (QStringList{"takeConfigFile", "smokeTest", "licenceAccepted", "displayEULA", "printOffsets",
                                  "checkForUpdates", "aliasMap(7 menus)", "companyStore", "unfinishedWrites", "dataDictionary",
                                  "readConfigFile(6 menus)", "stateList", "historyMode", "configuredForm"}));
    EXPECT_EQ(barTitles(), (QStringList{"Tallisk", "File", "Edit", "Form", "Company", "Help"}));
    EXPECT_TRUE(delegate->showFormsDuringOpen());
    // No form was opened, so the delegate's own window must be up to carry the menu bar.
    EXPECT_TRUE(delegate->window()->isVisible());
    EXPECT_TRUE(QFileInfo(formsFolder()).isDir());
}

TEST_F(ShellDelegate, DecliningTheLicenceEndsTheLaunchBeforeAnythingElse)
{
    recordLaunch();
    licenceAccepted = false;
    eulaAnswer = false;
    // Removed first, so that its absence after the launch proves that the declined launch did not
    // create it.
    QDir(formsFolder()).removeRecursively();
    EXPECT_FALSE(delegate->applicationDidFinishLaunching());
    // The configuration file is taken and the database test runs even before the licence is asked
    // about; nothing after the agreement may run once it is declined.
    EXPECT_EQ(calls, (QStringList{"takeConfigFile", "smokeTest", "licenceAccepted", "displayEULA"}));
    EXPECT_FALSE(QFileInfo::exists(formsFolder()));
    EXPECT_FALSE(delegate->window()->isVisible());
    EXPECT_TRUE(ZPRMainLoops::sharedInstance().formWindows().empty());
}

TEST_F(ShellDelegate, AnAcceptedLicenceIsNotShownAgainAndAMissingFormsFolderIsMadeAtEveryLaunch)
{
    recordLaunch();
    // Without this the folder could be left from the setup, and finding it after the launch would
    // prove nothing.
    QDir(formsFolder()).removeRecursively();
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    EXPECT_FALSE(calls.contains("displayEULA"));
    EXPECT_TRUE(QFileInfo(formsFolder()).isDir());
}

TEST_F(ShellDelegate, TheLaunchOpensTheConfiguredFormOrElseThePreviousRunsFormsWhenThePreferenceAsks)
{
    recordLaunch();
    auto& defaults = platform::UserDefaults::standard();
    // The middle path has no file behind it. It must be skipped without stopping the rest, so only
    // a.ydl and b.ydl are expected when the list is restored.
    defaults.setStringList("listOfForms", {form("a.ydl"), folder + "/deleted.ydl", form("b.ydl")});

    struct Case { const char* name; int restore; bool history; QString configured; QStringList opened; };
    // The rows build on each other: the stored list opens only with the preference at 1, a
    // configured form replaces the list instead of joining it, and history mode opens neither. In
    // the last row both a stored list and 941.ydl are available, and still no form opens.
    const Case cases[] = {
        {"preference off", 0, false, {}, {}},
        {"preference on", 1, false, {}, {"a.ydl", "b.ydl"}},
        {"configured form", 1, false, form("941.ydl"), {"941.ydl"}},
        {"history mode", 1, true, form("941.ydl"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setInteger("restoreFormsFromPreviousSession", c.restore);
        history = c.history;
        configured = c.configured;
        // A delegate launches once, so each row gets a new one. The expected lists name only the
        // row's own forms, so the windows of the row before must be gone with the old delegate.
        // The hooks from recordLaunch() stay valid because they reach the delegate through the
        // fixture.
        delegate.reset();
        delegate = std::make_unique<ZPRAppDelegate>();
        // No preparation is passed, so the form windows in this test do not get the menu bar; only
        // the opened paths and the delegate's window are checked.
        useFakeControllers();
        ASSERT_TRUE(delegate->applicationDidFinishLaunching());
        EXPECT_EQ(openPaths(), c.opened);
        // The delegate's window and the form windows take turns: it shows exactly when no form was
        // opened.
        EXPECT_EQ(delegate->window()->isVisible(), c.opened.isEmpty());
        // Only a row that opened the configured form has a first controller to ask; front() on the
        // empty list of the history row would be undefined.
        if (!c.configured.isEmpty() && !c.history) {
            EXPECT_EQ(ZPRMainLoops::sharedInstance().formWindows().front()->returnPathToWQD(), "/cache/payroll.wqd");
        }
    }
}

TEST_F(ShellDelegate, FormsHeldBackByAnUpdateOpenOnceWhenItEnds)
{
    recordLaunch();
    configured = form("941.ydl");
    updateHoldsForms = true;
    // A launch that holds its forms back still counts as successful.
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    EXPECT_TRUE(openPaths().isEmpty());
    // The flag has to be raised before checkFormsToLaunch(), which is the call that opens the
    // waiting forms.
    delegate->setShowFormsDuringOpen(true);   // the update's end
    delegate->checkFormsToLaunch();
    EXPECT_EQ(openPaths(), QStringList{"941.ydl"});
}

TEST_F(ShellDelegate, AnUpdateEndingBeforeTheConfigurationIsReadLeavesTheOpeningToTheLaunch)
{
    recordLaunch();
    configured = form("941.ydl");
    // Replaces the recorded hook with an update that ends at once. It runs before readConfigFile,
    // so the form to open is not known yet; this early check must neither open anything nor use up
    // the opening that the launch does later.
    ShellServices::shared().checkForUpdates = [this] {
        delegate->setShowFormsDuringOpen(true);
        delegate->checkFormsToLaunch();
    };
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    EXPECT_EQ(openPaths(), QStringList{"941.ydl"});
}

TEST_F(ShellDelegate, OpenDocumentRequestsOpenFormsAndRereadTheFixedConfiguration)
{
    recordLaunch();
    // The upper-case extension is deliberate: here, and with .INI below, the kind of file is
    // recognised whatever its case.
    const QString early = form("early.YDL");
    EXPECT_TRUE(delegate->openFile(early));                     // before the launch: waits for it
    EXPECT_TRUE(delegate->openFile(folder + "/other.ini"));    // the launch reads it anyway
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    EXPECT_EQ(openPaths(), QStringList{"early.YDL"});
    // The request made before the launch must not cause a second read; the launch's own read
    // serves for it.
    EXPECT_EQ(calls.filter("readConfigFile").size(), 1);

    calls.clear();
    configured = form("941.ydl");
    // History mode held the configured form back at launch, but a configuration opened by request
    // does not ask for the mode: historyMode is absent from the expected calls and 941.ydl opens.
    history = true;
    EXPECT_TRUE(delegate->openFile(folder + "/anything.INI"));
    // The path in the request is not what gets read: the same two configuration hooks run as at
    // launch, followed by the opening of the configured form.
    EXPECT_EQ(calls, (QStringList{"takeConfigFile", "readConfigFile(6 menus)", "configuredForm"}));
    EXPECT_TRUE(delegate->openFile(form("w2.ydl")));
    // A file of another kind is answered with true as well, yet opens no window, as the list below
    // shows.
    EXPECT_TRUE(delegate->openFile(form("notes.txt")));
    EXPECT_EQ(openPaths(), (QStringList{"early.YDL", "941.ydl", "w2.ydl"}));
}

TEST_F(ShellDelegate, EveryFormCommandOfTheMenuGoesToTheKeyFormWindowOnly)
{
    // Without these hooks the save, archive, portable, merge and document information commands
    // would be disabled and could not reach the controller.
    routeUnbuiltCommandsToTheController();
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    auto& loops = ZPRMainLoops::sharedInstance();
    loops.openForm(form("one.ydl"));
    // The second form is the key one. The first stays open so that a command sent to every form,
    // or to the first in the list, would show up as a one.ydl entry.
    auto* two = loops.openForm(form("two.ydl"));
    // Pairs each menu item's object name with the entry the fake controller writes. A nullptr
    // marks an item that must reach no controller even over a form window.
    const std::pair<const char*, const char*> routes[] = {
        {"handlePrint", "handlePrint"},
        {"revealInFinder", "revealInFinder"},
        {"editDocumentInformation", "editDocumentInformation"},
        {"saveForm", "saveForm"},
        {"handleMergeDatafile", "handleMergeDatafile"},
        {"handleSaveToArchiveMenuItem", "saveToArchive:NO"},
        {"handleRecalculate", "forceRecalculation"},
        {"handleForceRedraw", "forceRedraw"},
        {"handleUnlockFields", "unlockFieldsFromMenu"},
        {"handleJumpToPage", "showJumpToPage"},
        {"handleTurnOffCalculations", "turnOffCalculations"},
        {"handleTurnOffRules", "turnOffRules"},
        {"handleRunOptionalFormsCheck", "handleRunOptionalFormsCheck"},
        {"handleSaveToPortableMenuItem", "saveToPortable"},
        {"handleZoomInMenuItem", "handleZoomIn"},
        {"handleZoomOutMenuItem", "handleZoomOut"},
        {"reloadForm", nullptr},
        {"handleInsertPage", nullptr},
    };
    QMainWindow other;   // a window of the program with the menu bar that is no form window
    delegate->mainMenu().attach(&other);
    for (bool formKey : {false, true}) {
        ASSERT_TRUE(makeKey(formKey ? static_cast<QWidget*>(two->returnFormWindow()) : &other));
        for (const auto& [name, call] : routes) {
            SCOPED_TRACE(name);
            journal().clear();
            QAction* item = action(name);
            ASSERT_NE(item, nullptr);
            item->activate(QAction::Trigger);
            // For example, handleRecalculate gives "two.ydl:forceRecalculation" while the form
            // window is key, and an empty journal while the other window is.
            const QStringList expected = formKey && call ? QStringList{QStringLiteral("two.ydl:") + call} : QStringList{};
            EXPECT_EQ(journal(), expected);
        }
    }
}

TEST_F(ShellDelegate, TheFieldTypeMenuJoinsTheBarOnlyWhileTheKeyFormWindowIsInEditMode)
{
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    // The cast holds because the factory set in SetUp() makes nothing but FakeController objects.
    auto* controller = static_cast<FakeController*>(ZPRMainLoops::sharedInstance().openForm(form("one.ydl")));
    ASSERT_TRUE(makeKey(controller->returnFormWindow()));
    action("changeEditMode")->trigger();   // the fake turns edit mode on
    EXPECT_EQ(barTitles(), (QStringList{"Tallisk", "File", "Edit", "Form", "Field Types", "Company", "Help"}));
    action("changeEditMode")->trigger();
    EXPECT_EQ(barTitles(), (QStringList{"Tallisk", "File", "Edit", "Form", "Company", "Help"}));
}

// The commands for a form window are disabled while none is key, their shortcuts with them, and
// follow the key window as it changes; the others stay as they are.
TEST_F(ShellDelegate, FormCommandsAreEnabledOnlyWhileAFormWindowIsKey)
{
    routeUnbuiltCommandsToTheController();
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    const QStringList formCommands{"saveForm", "handleSaveToArchiveMenuItem", "handleSaveToPortableMenuItem",
                                   "handleMergeDatafile", "revealInFinder", "handlePrint"};
    QStringList formMenu;
    // The names are taken from the menu itself, so a new item in it is covered too.
    // handleInsertPage is left out since it stays disabled even over a form window, and the count
    // below catches an item that appears or disappears unnoticed.
    for (QAction* item : delegate->mainMenu().menuTitled("Form")->actions())
        if (!item->isSeparator() && item->objectName() != "handleInsertPage")
            formMenu << item->objectName();
    EXPECT_EQ(formMenu.size(), 11);
    const QStringList always{"openForm", "closeWindow", "quit", "handleCompanyInfoMenuItem"};
    // Returns the enabled names in the order given. Comparing the result with the full list thus
    // says that all are enabled, and comparing it with an empty list says that none is.
    const auto enabled = [this](const QStringList& names) {
        QStringList on;
        for (const QString& name : names)
            if (action(qPrintable(name))->isEnabled())
                on << name;
        return on;
    };
    ASSERT_TRUE(makeKey(delegate->window()));   // the window shown while no form is open
    EXPECT_EQ(enabled(formCommands + formMenu), QStringList{});
    EXPECT_EQ(enabled(always), always);

    auto* controller = ZPRMainLoops::sharedInstance().openForm(form("one.ydl"));
    ASSERT_TRUE(makeKey(controller->returnFormWindow()));
    EXPECT_EQ(enabled(formCommands + formMenu), formCommands + formMenu);
    EXPECT_EQ(enabled(always), always);
    EXPECT_FALSE(action("reloadForm")->isEnabled());   // not built: disabled over a form window too
    QMainWindow other;   // a window of the program with the menu bar that is no form window
    delegate->mainMenu().attach(&other);
    ASSERT_TRUE(makeKey(&other));
    EXPECT_EQ(enabled(formCommands + formMenu), QStringList{});
    EXPECT_EQ(enabled(always), always);

    // A window without the menu bar (Company Information) stands in front of the form window,
    // which its commands still reach; a sheet up over the form window holds them back.
    QWidget helper;
    ASSERT_TRUE(makeKey(&helper));
    EXPECT_EQ(enabled(formCommands + formMenu), formCommands + formMenu);
    // The sheet may delete itself when it closes; a QPointer turns null then instead of dangling.
    const QPointer<StartupSheet> gettingStarted = StartupSheet::beginOn(controller->returnFormWindow());
    // The sheet is first shown over the form window and the helper is then brought back in front,
    // so the key window is the same as before and only the sheet can explain the difference.
    ASSERT_TRUE(makeKey(gettingStarted));
    ASSERT_TRUE(makeKey(&helper));
    EXPECT_EQ(enabled(formCommands + formMenu), QStringList{});
    gettingStarted->close();
}

TEST_F(ShellDelegate, ItemsOfSubsystemsNotPluggedInAreDisabledAndOthersReachTheirService)
{
    // The filing history stands for a subsystem not plugged in until its hooks are set below.
    ShellServices::shared().showArchiveWindow = nullptr;
    ShellServices::shared().selectPortableFile = nullptr;
    ShellServices::shared().openPortableFile = nullptr;
    unplugCommandHooks();
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    // checkForProgramUpdates depends on no hook cleared here; it becomes available when the user
    // defaults name an updater program, as the test of the self-updater does.
    for (const char* name : {"handleArchivalHistoryMenuItem", "checkForProgramUpdates", "handleInsertPage", "saveForm",
                             "handleSaveToArchiveMenuItem", "handleSaveToPortableMenuItem", "handleMergeDatafile",
                             "editDocumentInformation", "handleOpenPortableFileMenuItem"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    for (const char* name : {"openForm", "handleCompanyInfoMenuItem", "openTestingWindow"})
        EXPECT_TRUE(action(name)->isEnabled()) << name;

    int shown = 0;
    ShellServices::shared().showArchiveWindow = [&shown] { ++shown; };
    // The chosen path and password must be handed on unchanged to openPortableFile, which the list
    // at the end checks.
    ShellServices::shared().selectPortableFile = [] {
        return std::optional<ShellServices::PortableFile>({"/tmp/f.zip", "pw"});
    };
    QStringList opened;
    ShellServices::shared().openPortableFile = [&opened](const QString& p, const QString& pw) { opened << p << pw; };
    // The items were disabled while the hooks were empty, so the menu is asked to look at the
    // hooks again before they are triggered.
    delegate->mainMenu().refreshEnabling();
    ASSERT_TRUE(action("handleArchivalHistoryMenuItem")->isEnabled());
    action("handleArchivalHistoryMenuItem")->trigger();
    action("handleOpenPortableFileMenuItem")->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(opened, (QStringList{"/tmp/f.zip", "pw"}));
}

TEST_F(ShellDelegate, EveryWindowCarriesTheSameMenuBar)
{
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    auto* controller = ZPRMainLoops::sharedInstance().openForm(form("one.ydl"));
    ASSERT_NE(controller, nullptr);
    const QList<QAction*> mainBar = delegate->window()->menuBar()->actions();
    // The lists hold pointers, so this requires the very same QAction objects in every bar, not
    // copies with equal titles. A change of title or enabling then shows in all windows at once.
    EXPECT_EQ(controller->returnFormWindow()->menuBar()->actions(), mainBar);
    EXPECT_EQ(mainBar, delegate->mainMenu().items());
    // Showing and hiding the delegate's window follows from events, so they are handled before its
    // visibility is checked, here and after the close.
    QApplication::processEvents();
    EXPECT_FALSE(delegate->window()->isVisible());   // the form window carries the menu now
    controller->returnFormWindow()->close();
    QApplication::processEvents();
    EXPECT_TRUE(delegate->window()->isVisible());
}

TEST_F(ShellDelegate, HoldingAltWhileAMenuIsOpenRetitlesTheUpdateItem)
{
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    bool alt = true;
    // Replaces the real keyboard state. The lambda holds `alt` by reference, so each row below can
    // press or release the key by setting the variable.
    delegate->setModifierSource([&alt] { return alt ? Qt::AltModifier : Qt::NoModifier; });
    QMenu* appMenu = delegate->mainMenu().menuAt(0);
    // The position is fixed as well as the name: the update item is the fourth entry of the first
    // menu.
    QAction* item = appMenu->actions().at(3);
    ASSERT_EQ(item, action("checkForProgramUpdates"));

    EXPECT_FALSE(delegate->updateMenuTimer()->isActive());
    appMenu->popup(QPoint(10, 10));
    EXPECT_TRUE(delegate->updateMenuTimer()->isActive());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(appMenu, &press);
    EXPECT_TRUE(appMenu->isVisible());   // pressing Alt leaves the menu open

    // Alt held from the start keeps the first title until it is released once.
    const std::pair<bool, const char*> ticks[] = {
        {true, "Check for updates..."}, {false, "Check for updates..."},
        {true, "Force update download..."}, {true, "Force update download..."},
        {false, "Check for updates..."},
    };
    for (const auto& [held, title] : ticks) {
        alt = held;
        // Called directly instead of waiting for the timer, so that each row is exactly one tick.
        delegate->updateMenu();
        EXPECT_EQ(item->text(), title);
    }
    appMenu->hide();
    EXPECT_FALSE(delegate->updateMenuTimer()->isActive());
}

TEST_F(ShellDelegate, TheUpdateItemStartsTheSelfUpdaterForcedWhileAltIsHeld)
{
    const QString log = folder + "/updater.log";
    // A small script serves as the updater and appends its arguments to a log, which is how the
    // command line becomes visible to the test.
    const QString updater = writeFile(folder + "/updater", "#!/bin/sh\necho \"$@\" >> '" + log.toUtf8() + "'\n");
    QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Set before the launch, so that the item is enabled when the menu is first brought up to
    // date.
    platform::UserDefaults::standard().setString("selfUpdaterPath", updater);
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    ASSERT_TRUE(action("checkForProgramUpdates")->isEnabled());
    delegate->setModifierSource([] { return Qt::AltModifier; });
    action("checkForProgramUpdates")->trigger();

    QElapsedTimer clock;
    clock.start();
    // The updater is a separate process, so its log is polled for up to ten seconds. No events are
    // handled meanwhile; the process must get by without the program's event loop.
    while (!QFileInfo::exists(log) && clock.elapsed() < 10000)
        QThread::msleep(20);
    // The shell creates the log before echo writes to it, so a file that exists may still be empty
    // for a moment.
    QThread::msleep(50);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().trimmed(), "--current-version " + QCoreApplication::applicationVersion().toUtf8() + " --force");
}

// A quit asked for while a launch step runs a modal window (a signal) ends the launch there, and
// the program does not go on to its main loop.
TEST_F(ShellDelegate, AQuitDuringALaunchStepEndsTheLaunchThere)
{
    recordLaunch();
    // Replaces the recorded hook, keeping its note in `calls`, so that the quit comes in the
    // middle of the launch with several steps still to run.
    ShellServices::shared().loadCompanyStore = [this] {
        calls << "companyStore";
        delegate->requestQuit();
        delegate->requestQuit();   // asked again, it ends the loop that runs then
    };
    EXPECT_FALSE(delegate->applicationDidFinishLaunching());
    EXPECT_TRUE(delegate->isQuitting());
    EXPECT_FALSE(delegate->launchFinished());
    // The steps after this one, from unfinishedWrites on, must not run once quitting has begun.
    EXPECT_EQ(calls.last(), "companyStore");
    EXPECT_EQ(calls.filter("readConfigFile").size(), 0);
}

TEST_F(ShellDelegate, QuittingStoresTheOpenFormsInOpeningOrderAndClosesTheirWindows)
{
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    const QString a = form("a.ydl");
    const QString b = form("b.ydl");
    ZPRMainLoops::sharedInstance().openForm(a);
    ZPRMainLoops::sharedInstance().openForm(b);
    delegate->requestQuit();
    EXPECT_TRUE(delegate->isQuitting());
    // Full paths are stored, in opening order, which is the list that the next launch restores
    // from.
    EXPECT_EQ(platform::UserDefaults::standard().stringList("listOfForms"), (QStringList{a, b}));
    // Stored first, then every window closes as its close box would close it.
    EXPECT_EQ(journal().filter("closeCleanup"), (QStringList{"a.ydl:closeCleanup", "b.ydl:closeCleanup"}));
    EXPECT_TRUE(ZPRMainLoops::sharedInstance().formWindows().empty());
}

// Close Window and Quit work from a window without the menu bar (the filing history) and from a
// sheet over a form window, which they cancel before they act on the window under it.
TEST_F(ShellDelegate, CloseAndQuitWorkFromTheHistoryWindowAndCancelASheetFirst)
{
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    // The command runs once the events after the key are handled: until `done`, or a while.
    const auto typeInto = [](QWidget* widget, Qt::Key key, const std::function<bool()>& done) {
        QTest::keyClick(widget, key, Qt::ControlModifier);
        QTest::qWaitFor(done, 3000);
    };
    ZPRArchiveWindow& history = ZPRArchiveWindow::sharedInstance();
    history.showArchiveWindow();
    ASSERT_TRUE(makeKey(&history));
    // Typed into the table, the child widget that would have the keyboard, so the shortcut has to
    // work from inside the window and not just on the window itself.
    typeInto(history.table(), Qt::Key_W, [&history] { return !history.isVisible(); });
    EXPECT_FALSE(history.isVisible());
    EXPECT_FALSE(delegate->isQuitting());

    auto& loops = ZPRMainLoops::sharedInstance();
    auto* one = loops.openForm(form("one.ydl"));
    ASSERT_TRUE(makeKey(one->returnFormWindow()));
    typeInto(one->returnFormWindow(), Qt::Key_W, [] { return !journal().filter("closeCleanup").isEmpty(); });
    EXPECT_EQ(journal().filter("closeCleanup"), QStringList{"one.ydl:closeCleanup"});
    EXPECT_FALSE(delegate->isQuitting());

    auto* two = loops.openForm(form("two.ydl"));
    ASSERT_TRUE(makeKey(two->returnFormWindow()));
    bool sheetWasUp = false;
    // The presenter calls this in place of running the dialog, so the code here plays the user
    // while showJumpToPage() is still waiting for its answer.
    presenter.answerDialog([&](QDialog& dialog) {
        sheetWasUp = dialog.isVisible() && qobject_cast<JumpToPageDialog*>(&dialog);
        // A sheet, as the program's presenter runs it, that has the keyboard.
        dialog.hide();
        // Qt applies a change of modality only when a window is shown anew, hence the hide()
        // before it; makeKey() shows the dialog again.
        dialog.setWindowModality(Qt::WindowModal);
        EXPECT_TRUE(makeKey(&dialog));
        // Typed while the sheet runs: nothing else runs before its run ends.
        QTest::keyClick(static_cast<JumpToPageDialog&>(dialog).jumpToPageTextField(), Qt::Key_Q, Qt::ControlModifier);
        // Cancelled at once; the quit waits until the sheet's run has ended.
        EXPECT_FALSE(dialog.isVisible());
        return dialog.result();
    });
    // The qualified call goes past the fake's override, which would only write a journal entry,
    // and runs the real operation with its dialog.
    two->ZPRFormWindowController::showJumpToPage();
    EXPECT_TRUE(sheetWasUp);
    // The sheet has ended but the quit is still only posted; it takes effect when the events are
    // handled in the wait that follows.
    EXPECT_FALSE(delegate->isQuitting());
    EXPECT_TRUE(QTest::qWaitFor([this] { return delegate->isQuitting(); }, 2000));
    // The journal has not been cleared since one.ydl was closed with Ctrl+W, so its entry comes
    // first and the quit adds only two.ydl.
    EXPECT_EQ(journal().filter("closeCleanup"), (QStringList{"one.ydl:closeCleanup", "two.ydl:closeCleanup"}));

    // Quit from the history window.
    delegate.reset();
    deliverDeferredDeletes();
    delegate = std::make_unique<ZPRAppDelegate>();
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    history.showArchiveWindow();
    ASSERT_TRUE(makeKey(&history));
    typeInto(history.table(), Qt::Key_Q, [this] { return delegate->isQuitting(); });
    EXPECT_TRUE(delegate->isQuitting());
}

// Ctrl+W closes the window it is pressed in: typed in a sheet or a small dialog, that one alone,
// and the form window under it stays open, with nothing of it cleaned up.
TEST_F(ShellDelegate, CtrlWInADialogOrSheetClosesItAloneAndTheFormWindowStays)
{
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    auto* one = ZPRMainLoops::sharedInstance().openForm(form("one.ydl"));
    QMainWindow* formWindow = one->returnFormWindow();
    // Waits first, because a command that wrongly reached the form window would run only later and
    // an immediate check would miss it.
    const auto formWindowStays = [&](const char* label) {
        SCOPED_TRACE(label);
        // Long enough for a command run after the sheet's loop to have come.
        QTest::qWait(200);
        EXPECT_TRUE(journal().filter("closeCleanup").isEmpty());
        EXPECT_TRUE(formWindow->isVisible());
        EXPECT_FALSE(delegate->isQuitting());
    };
    const auto pressCtrlWIn = [&](QWidget* window, const char* label) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(makeKey(window));
        // The key goes to the widget that has the focus, as real typing would, or to the window
        // itself when none has.
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([window] { return !window->isVisible(); }, 3000));
    };

    ASSERT_TRUE(makeKey(formWindow));
    const QPointer<StartupSheet> gettingStarted = StartupSheet::beginOn(formWindow);
    gettingStarted->show();
    pressCtrlWIn(gettingStarted, "Getting started");
    formWindowStays("Getting started");
    // Held a little long, the key repeats into the form window the sheet uncovered.
    ASSERT_TRUE(makeKey(formWindow));
    // The last argument marks the press as an auto-repeat. Three such presses without a release
    // must leave the form window open, even though an ordinary Ctrl+W there closes it.
    for (int repeat = 0; repeat < 3; ++repeat)
        QTest::simulateEvent(formWindow->focusWidget() ? formWindow->focusWidget() : formWindow, true, Qt::Key_W,
                             Qt::ControlModifier, QString(), true);
    formWindowStays("a held key");

    ZPRAboutWindowController::sharedInstance().showAboutWindow();
    QDialog& about = ZPRAboutWindowController::sharedInstance().aboutWindow();
    about.show();
    pressCtrlWIn(&about, "About");
    formWindowStays("About");

    ZPRTestWindowWindowController& accountIDTest = ZPRTestWindowWindowController::sharedInstance();
    accountIDTest.openWindow();
    accountIDTest.show();
    pressCtrlWIn(&accountIDTest, "Account ID Test");
    formWindowStays("Account ID Test");

    ASSERT_TRUE(makeKey(formWindow));
    bool closedByKey = false;
    presenter.answerDialog([&](QDialog& dialog) {
        dialog.hide();
        dialog.setWindowModality(Qt::WindowModal);
        EXPECT_TRUE(makeKey(&dialog));
        QTest::keyClick(static_cast<JumpToPageDialog&>(dialog).jumpToPageTextField(), Qt::Key_W, Qt::ControlModifier);
        // Read straight after the key press, with no events handled in between: the dialog must
        // close at once, not after its run.
        closedByKey = !dialog.isVisible();
        return dialog.result();
    });
    one->ZPRFormWindowController::showJumpToPage();
    EXPECT_TRUE(closedByKey);
    formWindowStays("Jump to Page");
}

// Ctrl+P typed in Company Information, a window without the menu bar that a W-2 hand-off opens
// in front of its form window, prints that form window once; while the Getting started sheet is
// up over the form window it prints nothing and leaves the sheet up.
TEST_F(ShellDelegate, CtrlPInCompanyInformationPrintsTheFormWindowBehindIt)
{
    ASSERT_TRUE(delegate->applicationDidFinishLaunching());
    auto* one = ZPRMainLoops::sharedInstance().openForm(form("one.ydl"));
    ASSERT_TRUE(makeKey(one->returnFormWindow()));
    QWidget& company = ZPRCompanyWizardWindowController::sharedInstance();
    // Makes Company Information the key window each time, so the command has to find its way from
    // there to the form window behind.
    const auto pressCtrlP = [&company] {
        EXPECT_TRUE(makeKey(&company));
        QTest::keyClick(company.focusWidget() ? company.focusWidget() : &company, Qt::Key_P, Qt::ControlModifier);
        QTest::qWait(200);   // the command runs once the key's events are handled
    };
    journal().clear();
    pressCtrlP();
    // An exact list, so a print that ran twice, once for each window, would fail too.
    EXPECT_EQ(journal(), QStringList{"one.ydl:handlePrint"});

    journal().clear();
    const QPointer<StartupSheet> gettingStarted = StartupSheet::beginOn(one->returnFormWindow());
    gettingStarted->show();
    pressCtrlP();
    EXPECT_EQ(journal(), QStringList{});
    // The pointer is tested first because it is null if the sheet was closed and deleted, which
    // would itself be a failure.
    EXPECT_TRUE(gettingStarted && gettingStarted->isVisible());
    gettingStarted->close();
    // The window is a shared instance that outlives this test, so it is hidden to keep it from
    // being in front in a later one.
    company.hide();
}

TEST_F(ShellDelegate, TheShippedFontsStandForTheFormsFontNames)
{
    EXPECT_EQ(FontInstaller::registerBundledFonts(), 12);
    // QFontInfo reports the font that was actually matched, whereas QFont::family() would only
    // repeat the name asked for.
    EXPECT_EQ(QFontInfo(QFont("Helvetica")).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(QFont("Times")).family(), "Liberation Serif");
    EXPECT_EQ(QFontInfo(QFont("Courier New")).family(), "Liberation Mono");
}

TEST_F(ShellDelegate, TheFontInstallerCopiesTheFontsRunsTheFontCacheAndQuitsWhenItSucceeds)
{
    const QString home = testing_support::tempHome();
    // Makes a script that just exits with the given status and names it as the installer. Each
    // status gets a file of its own, such as fc-cache-1.
    const auto installer = [this](int status) {
        const QString path = writeFile(folder + QStringLiteral("/fc-cache-%1").arg(status),
                                       QStringLiteral("#!/bin/sh\nexit %1\n").arg(status).toUtf8());
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        platform::UserDefaults::standard().setString("fontInstallerPath", path);
    };
    struct Case { const char* name; int status; QString error; bool quits; };
    // A status of -1 means a path where no program exists; the others are exit codes. The
    // successful row has to be last: it sets the delegate quitting, and the rows before it expect
    // that it is not.
    const Case cases[] = {
        {"missing", -1, "The font installer could not be found, please contact technical support.", false},
        {"fails", 1, "The fonts were not installed, please contact technical support.", false},
        {"succeeds", 0, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The alerts would otherwise add up over the rows, and the count below is for one row.
        presenter.clear();
        if (c.status < 0)
            platform::UserDefaults::standard().setString("fontInstallerPath", folder + "/none");
        else
            installer(c.status);
        delegate->installFonts();
        const auto alerts = presenter.alerts();
        // The announcement comes in every row and an error adds a second alert. The assertion
        // stops the test before an alert that is not there is indexed.
        ASSERT_EQ(alerts.size(), c.error.isEmpty() ? 1u : 2u);
        EXPECT_EQ(alerts[0].title, "Install fonts");
        EXPECT_EQ(alerts[0].text, "The font installer will now be launched to install your fonts. When complete, "
                                  "quit and restart the Tallisk application.");
        if (!c.error.isEmpty()) {
            EXPECT_EQ(alerts[1].title, "Install fonts error");
            EXPECT_EQ(alerts[1].text, c.error);
        }
        EXPECT_EQ(delegate->isQuitting(), c.quits);
    }
    // Success is more than an exit code of 0: the font files and the fontconfig rules must be in
    // the user's own folders.
    EXPECT_TRUE(QFileInfo::exists(home + "/.local/share/fonts/Tallisk/LiberationSans-Regular.ttf"));
    EXPECT_TRUE(QFileInfo::exists(home + "/.config/fontconfig/conf.d/30-tallisk-fonts.conf"));
}

} // namespace
