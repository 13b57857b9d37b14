// The form window and the filing history through the program's own hooks: a print at stage 2
// stores one "Printed" filing, which the history window reopens read-only, without a status
// window, and whose unpacked files go when the window closes.
#include "tests/efile/FilingFixture.h"

#include "app/ShellServices.h"
#include "app/ZPRMainLoops.h"
#include "efile/ZPRArchiveManager.h"
#include "efile/ui/ZPRArchiveWindow.h"
#include "form/FormFileCodec.h"
#include "form/ZPRForm.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "window/FormWindowServices.h"
#include "window/ReviewStages.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPrintService.h"
#include "window/ZPRStatusWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>

#include <gtest/gtest.h>

using namespace filing_fixture;

namespace {

// Makes the plain text of a one-page form with a single field, "Name". The test encodes it before
// writing, as the window opens encoded form files. The "One" in the DCN line is the form name
// expected in the history later.
QString formText()
{
    QStringList pgv = {"PGV"};
    // Values 16 and 17 are words and the other 36 are zeros, so the position in this line counts.
    for (int i = 1; i <= 38; ++i)
        pgv << (i == 16 || i == 17 ? "None" : "0");
    return "VER\t10\nPGP\t8.50\t11.00\t72\t72\t1\n" + pgv.join('\t') + "\nDCN\tOne\tOne Page\t\t\t\t1\t0\t010125\t010125\tXXXXXX\t"
           + "Federal\tFE\n" + page_builder::fld("Name") + "\n";
}

TEST(ArchiveFlow, APrintAtStageTwoIsStoredOnceAndReopensReadOnly)
{
    testing_support::resetUserFolders();
    platform::ScriptedPresenter presenter;
    // The shared objects are dropped before first use, so that hooks and history from an earlier
    // test cannot add entries to the count below.
    ShellServices::resetShared();   // the program's hooks
    ZPRArchiveManager::resetSharedInstance();
    storeFilingCompany();
    // The clock is fixed because the history entry carries the time of filing: 9:30 on 5 January
    // gives "01/05/2025 09:30:00".
    platform::setNowForTests(QDateTime(QDate(2025, 1, 5), QTime(9, 30)));
    const QString folder = testing_support::makeTempFolder(QStringLiteral("flow"));
    platform::writeFileAtomically(folder + "/Quarter Form.ydl", *FormFileCodec::encode(formText(), FormFileCodec::defaultKey()));
    platform::writeFileAtomically(folder + "/data.wqd", "VER\t3.02\tBrightledger\tLedgerly 4\r\n");
    // Created before the window and outside its block, so it is there for both print calls and its
    // job list can be read after them.
    ZPRPdfPrintService service(folder);

    {
        // The block ends the life of this window before the history is opened, so the reopened
        // window gets its contents from the stored filing and not from this one.
        ZPRFormWindowController window;
        ASSERT_TRUE(window.openWindowWithPath(folder + "/Quarter Form.ydl", folder + "/data.wqd", false, 0));
        // The ampersand tests that the value survives being stored and unpacked unchanged.
        page_builder::field(*window.formSet()[0], "Name").setContents(QStringLiteral("Ann & Co"), true);
        ASSERT_NE(window.statusWindow(), nullptr);
        ReviewStages& stages = window.statusWindow()->stages();
        // The callback answers each check of the review with yes, so next can advance without a
        // user; agree then completes the step to stage 2. The stages belong to the status window,
        // which is why it was checked for null first.
        stages.next([](ReviewStages::Check) { return true; });
        stages.agree();
        ASSERT_EQ(window.currentStage(), 2);
        window.handlePrint();
        window.handlePrint();   // printed again: still one entry
        // Both prints reach the print service, so the single history entry comes from the filing
        // step and not from a print that was dropped.
        ASSERT_EQ(service.jobs().size(), 2u);
    }
    const auto& history = ZPRArchiveManager::sharedInstance().history();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].status, "Printed");
    EXPECT_EQ(history[0].date, "01/05/2025 09:30:00");
    EXPECT_EQ(history[0].formname, "One");

    // Double-clicking a printed filing reopens it read-only in a window of the window manager.
    ZPRArchiveWindow::sharedInstance().archiveDoubleClick(0);
    auto& loops = ZPRMainLoops::sharedInstance();
    ASSERT_EQ(loops.formWindows().size(), 1u);
    ZPRFormWindowController& reopened = *loops.formWindows().front();
    EXPECT_TRUE(reopened.formIsReadOnly());
    EXPECT_EQ(reopened.archiveName(), ZPRArchiveManager::archiveNameOf(history[0].zipfile));
    EXPECT_EQ(reopened.statusWindow(), nullptr);
    ASSERT_EQ(reopened.formSet().size(), 1);
    EXPECT_EQ(page_builder::values(*reopened.formSet()[0]), QStringList{"Name[0]=Ann & Co"});
    EXPECT_TRUE(reopened.formSet()[0]->readOnly);
    // Copied now, because closing the window removes it from the manager and the reference must
    // not be used after that.
    const QString restoreFolder = reopened.pathToArchive();
    EXPECT_TRUE(QFileInfo::exists(restoreFolder + "/header.xml"));

    reopened.returnFormWindow()->close();
    EXPECT_TRUE(loops.formWindows().empty());
    // The unpacked files belong to the open window; the stored filing itself is not what is
    // checked here.
    EXPECT_FALSE(QFileInfo::exists(restoreFolder));
    EXPECT_TRUE(presenter.alerts().empty()) << presenter.alertTitles().join(", ").toStdString();
    // Leaves no window, history or service behind for the tests that follow.
    ZPRMainLoops::resetSharedInstance();
    ZPRArchiveManager::resetSharedInstance();
    FormWindowServices::resetShared();
}

} // namespace
