// The window manager: openings, the dropping of a set that could not be read, closing,
// key-window commands, reopening the previous run's forms and storing them at quit.
#include "tests/app/ShellFakes.h"

#include "app/ShellServices.h"
#include "base/DirectoryLocations.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "platform/UserDefaults.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QMainWindow>
#include <QMenuBar>

using namespace shell_test;

namespace {

// Exercises the shared window manager through real windows and files in a temporary folder. Most
// tests put fake controllers behind it, which note each call they receive in a common journal, so
// a test can tell which form window a command reached and in what order. The manager, the journal
// and the user defaults outlive a single test, so SetUp resets the folders and the manager before
// each one and TearDown drops the manager again. Paths returned by form() are compared with those
// the controllers report and those stored at quit.
class ShellMainLoops : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetUserFolders();
        ShellServices::resetShared();
        ZPRMainLoops::resetSharedInstance();
        // Must follow the reset of the shared manager, since that reset brings the program's own
        // controllers back.
        useFakeControllers();
        folder = testing_support::makeTempFolder(QStringLiteral("forms"));
    }
    void TearDown() override
    {
        ZPRMainLoops::resetSharedInstance();
        // A closed controller is destroyed only when deferred deletes run, so they are delivered
        // here, before the next test starts.
        deliverDeferredDeletes();
    }
    QString form(const QString& name) { return writeFile(folder + "/" + name); }
    // Asks for the instance on each call, because a test may reset it midway and a kept reference
    // would then dangle.
    ZPRMainLoops& loops() { return ZPRMainLoops::sharedInstance(); }
    QStringList openPaths()
    {
        QStringList paths;
        for (const auto& controller : loops().formWindows())
            paths << controller->returnPathToForm();
        return paths;
    }

    // As a fixture member it is built before SetUp and destroyed after TearDown, so it is there
    // for as long as the test's windows are.
    platform::ScriptedPresenter presenter;
    QString folder;
};

TEST_F(ShellMainLoops, ASetThatCannotBeReadIsDroppedAfterItsCloseCleanupAndNotStoredAtQuit)
{
    const QString good = form("941.ydl");
    // The answer is static, so it holds for each fake created until it is changed below; both ways
    // of opening have to drop their controller.
    FakeController::s_openAnswer = false;
    EXPECT_EQ(loops().newFormWindowFromPath(folder + "/missing.ydl", QString()), nullptr);
    EXPECT_EQ(loops().openFormFromArchive(folder + "/gone.ydl", false, QStringLiteral("A1")), nullptr);
    EXPECT_TRUE(loops().formWindows().empty());
    // Comparing the whole journal also proves that each dropped set was cleaned up exactly once,
    // in the order of the openings.
    EXPECT_EQ(journal(), (QStringList{"missing.ydl:closeCleanup", "gone.ydl:closeCleanup"}));

    FakeController::s_openAnswer = true;
    ASSERT_NE(loops().newFormWindowFromPath(good, QString()), nullptr);
    EXPECT_TRUE(loops().applicationShouldTerminate());
    EXPECT_EQ(platform::UserDefaults::standard().stringList("listOfForms"), QStringList{good});
}

TEST_F(ShellMainLoops, TheMinimalControllerOpensExistingFilesOnlyAndLeavesTheListWhenClosed)
{
    ZPRMainLoops::resetSharedInstance();   // back to the program's own controllers
    const QString path = form("W-2.ydl");
    EXPECT_EQ(loops().openForm(folder + "/nothing.ydl"), nullptr);
    ZPRFormWindowController* controller = loops().openForm(path);
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->returnFormWindow()->isVisible());
    EXPECT_EQ(controller->returnFormWindow()->windowTitle(), "W-2");

    // The QPointer turns null when the controller is destroyed, so the deletion can be checked
    // without touching a freed object.
    QPointer<ZPRFormWindowController> watch(controller);
    controller->returnFormWindow()->close();
    // The list is checked before deferred deletes run: closing takes the controller out at once,
    // while its destruction comes later.
    EXPECT_TRUE(loops().formWindows().empty());
    deliverDeferredDeletes();
    EXPECT_TRUE(watch.isNull());

    ZPRFormWindowController* archived = loops().openFormFromArchive(path, true, QStringLiteral("A1"));
    ASSERT_NE(archived, nullptr);
    EXPECT_EQ(archived->returnFormWindow()->windowTitle(), "W-2 ** Read Only **");
}

TEST_F(ShellMainLoops, AFormNameWithSpacesFallsBackToUnderscoresWhenOnlyThatFileExists)
{
    const QString underscored = form("My_Form.ydl");
    ASSERT_NE(loops().openForm(folder + "/My Form.ydl", QString()), nullptr);
    // The controller reports the path that was found, not the one asked for with a space.
    EXPECT_EQ(openPaths(), QStringList{underscored});
}

TEST_F(ShellMainLoops, TheOpenPanelOffersFormFilesAndOpensTheOneChosen)
{
    const QString path = form("941.ydl");
    EXPECT_EQ(loops().openForm(QString()), nullptr);   // cancelled
    // The answer is queued before the call; the call above had none queued, which counts as
    // cancelling.
    presenter.answerOpenPanel({path});
    EXPECT_NE(loops().openForm(QString()), nullptr);
    // The opened window may show windows of its own; the panels are what this test reads.
    std::vector<platform::ScriptedPresenter::Record> panels;
    for (const auto& record : presenter.records())
        if (record.kind == platform::ScriptedPresenter::Record::OpenPanelKind)
            panels.push_back(record);
    // Two panels are expected, the cancelled one and the answered one, so back() is the second.
    ASSERT_EQ(panels.size(), 2u);
    const auto& panel = panels.back();
    EXPECT_EQ(panel.kind, platform::ScriptedPresenter::Record::OpenPanelKind);
    EXPECT_EQ(panel.title, "Select the form to open");
    EXPECT_EQ(panel.text, "Select the form to open.");
    EXPECT_EQ(panel.fileTypes, (QStringList{"ydl", "YDL"}));
    // It starts in the installed forms' folder, which the user would not find by itself.
    EXPECT_EQ(panel.directory, *DirectoryLocations::applicationSupportDirectory() + "/Forms");
    EXPECT_EQ(openPaths(), QStringList{path});
}

TEST_F(ShellMainLoops, ThePreviousRunsFormsReopenInOrderOnlyWhenThePreferenceAsks)
{
    const QString a = form("a.ydl");
    const QString b = form("b.ydl");
    auto& defaults = platform::UserDefaults::standard();
    const QStringList stored{a, folder + "/deleted.ydl", b};
    defaults.setStringList("listOfForms", stored);

    // The preference is not set yet, so the stored list alone must open nothing.
    loops().lookForConfig();
    EXPECT_TRUE(openPaths().isEmpty());

    defaults.setInteger("restoreFormsFromPreviousSession", 1);
    loops().lookForConfig();
    EXPECT_EQ(openPaths(), (QStringList{a, b}));
    // Reopening skips the deleted file but leaves the stored list at three paths; only the quit
    // below rewrites it from the open windows, leaving two.
    EXPECT_EQ(defaults.stringList("listOfForms"), stored);

    loops().applicationShouldTerminate();
    EXPECT_EQ(defaults.stringList("listOfForms"), (QStringList{a, b}));
}

TEST_F(ShellMainLoops, QuittingWithNoFormOpenStoresAnEmptyList)
{
    // A stale entry is stored first, so an empty list afterwards proves that the quit overwrote
    // it.
    platform::UserDefaults::standard().setStringList("listOfForms", {"/x.ydl"});
    EXPECT_TRUE(loops().applicationShouldTerminate());
    // Tells a stored empty list from a key that was merely removed.
    EXPECT_TRUE(platform::UserDefaults::standard().contains("listOfForms"));
    EXPECT_TRUE(platform::UserDefaults::standard().stringList("listOfForms").isEmpty());
}

TEST_F(ShellMainLoops, CommandsReachOnlyTheKeyFormWindowAndNothingWithoutOne)
{
    unplugCommandHooks();
    auto* first = loops().openForm(form("first.ydl"));
    auto* second = loops().openForm(form("second.ydl"));
    ASSERT_TRUE(first && second);

    QMainWindow other;   // a window of the program with a menu bar that is no form window
    other.setMenuBar(new QMenuBar);
    ASSERT_TRUE(makeKey(&other));
    // Drops whatever opening and activating the windows noted, so that only the commands below
    // count.
    journal().clear();
    loops().printForm();
    loops().zoom(true);
    EXPECT_FALSE(loops().saveForm());
    EXPECT_FALSE(loops().frontWindowInEditMode());
    EXPECT_TRUE(journal().isEmpty());

    // A window without a menu bar in front (Company Information) leaves the commands to the
    // form window key last, not to the one opened last; a dialog in front or a sheet over that
    // form window leaves them to none.
    QWidget helper;
    // The second form was opened last, so a print that reaches the first one shows that the last
    // key window decides.
    ASSERT_TRUE(makeKey(first->returnFormWindow()));
    ASSERT_TRUE(makeKey(&helper));
    loops().printForm();
    EXPECT_EQ(journal(), QStringList{"first.ydl:handlePrint"});
    journal().clear();
    QDialog dialog;
    ASSERT_TRUE(makeKey(&dialog));
    loops().printForm();
    // Hidden before the sheet is tried, so that the sheet alone can hold back the next print.
    dialog.hide();
    QDialog sheet(first->returnFormWindow());
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    // The same helper let the print through to the first form above; only the sheet differs now.
    ASSERT_TRUE(makeKey(&helper));
    loops().printForm();
    // Covers both prints at once, the one under the dialog and the one under the sheet.
    EXPECT_TRUE(journal().isEmpty());
    sheet.hide();

    ASSERT_TRUE(makeKey(second->returnFormWindow()));
    loops().printForm();
    EXPECT_FALSE(loops().saveForm());   // no copy is saved while the command is not plugged in
    EXPECT_EQ(journal(), QStringList{"second.ydl:handlePrint"});
    journal().clear();
    // From here the same commands reach the controller: saveForm, which just returned false and
    // left no entry, now returns true and is noted.
    routeUnbuiltCommandsToTheController();
    loops().printForm();
    EXPECT_TRUE(loops().saveForm());
    loops().zoom(false);
    loops().saveToArchive();
    EXPECT_EQ(journal(), (QStringList{"second.ydl:handlePrint", "second.ydl:saveForm",
                                      "second.ydl:handleZoomOut", "second.ydl:saveToArchive:NO"}));
}

} // namespace
