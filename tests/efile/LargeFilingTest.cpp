// A W-2 set of a few thousand employees e-filed through its window, the program's own hooks and
// a stand-in upload client: once the W-3 options are answered, the W-3's fill, the counts, the
// filing contents, the payload and the history's archive are written behind a progress window,
// and the program's events are handled all the while, as a timer that ticks at every turn of the
// loop shows: in every step, and in the contents and the packing also once they are under way.
#include "app/ShellServices.h"
#include "bench/HandOffData.h"
#include "company/ZPRCompanyData.h"
#include "company/ui/ZPRCompanyWizardWindowController.h"
#include "efile/ZPRArchiveManager.h"
#include "efile/ZPREFiling.h"
#include "efile/ui/ZPREFileOptionsWindowController.h"
#include "platform/Files.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "tests/efile/WindowRunFixture.h"
#include "window/FormWindowServices.h"
#include "window/ProgressWindow.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPrintService.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QTimer>

#include <gtest/gtest.h>

#ifdef TALLISK_SAMPLE_FORMS

namespace {

void click(QDialog& dialog, const char* name) { dialog.findChild<QAbstractButton*>(name)->click(); }

TEST(LargeFiling, TheEndOfAnEFileShowsItsStepsAndHandlesEventsThroughout)
{
    window_run::reset();
    platform::ScriptedPresenter presenter;
    const QString folder = testing_support::makeTempFolder(QStringLiteral("large"));
    const QString data = folder + "/large.wqd";
    constexpr int kEmployees = 2000;
    ASSERT_TRUE(platform::writeFileAtomically(data, hand_off_data::payrollData(kEmployees, false)));
    const QString client = folder + "/sendwick";
    ASSERT_TRUE(QFile::copy(QStringLiteral(SENDWICK_STANDIN), client));
    QFile::setPermissions(client, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(platform::writeFileAtomically(client + ".script", "status KFID = K777, Invoice = 1.00\nexit 0\n"));
    platform::UserDefaults::standard().setString(ZPREFiling::kSendwickPathSetting, client);
    ZPRPdfPrintService service(folder);

    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS "/W-2.ydl"), data, false, 0));
    ZPRCompanyWizardWindowController::sharedInstance().setCanBeCancelled(true);
    window.handleCounts();
    ASSERT_EQ(window.employeeCount(), kEmployees);

    // The federal filing; the wizard passed with Next; the W-3 options.
    presenter.answerDialog([](QDialog& dialog) {
        click(dialog, "efileFederalOption");
        click(dialog, "okButton");
        return dialog.result();
    });
    presenter.answerDialog([](QDialog& dialog) {
        for (int guard = 0; dialog.isVisible() && guard < 8; ++guard)
            click(dialog, "nextDoneButton");
        return dialog.result();
    });
    bool optionsAnswered = false;
    presenter.answerDialog([&optionsAnswered](QDialog& dialog) {
        click(dialog, "payer941");
        dialog.findChild<QLineEdit*>("email")->setText("payroll@harrowpine.example");
        click(dialog, "continueButton");
        optionsAnswered = true;
        return dialog.result();
    });
    // Each turn of the loop after the options, noted with the step the progress window shows.
    QMap<QString, int> turns;
    // Turns of a counted step after its first unit: the step handles events as it works, not
    // only when it starts.
    QMap<QString, int> turnsUnderWay;
    int turnsWithout = 0;
    // Turns while the history's archive is half written: the zip itself handles events.
    int turnsInArchiveZip = 0;
    const QDir historyFolder(ZPRArchiveManager::pathToHistoryDir());
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!optionsAnswered)
            return;
        if (const ProgressWindow* progress = ProgressWindow::current()) {
            ++turns[progress->text()];
            if (const QProgressBar* bar = progress->findChild<QProgressBar*>(); bar && bar->value() > 0)
                ++turnsUnderWay[progress->text()];
            if (!historyFolder.entryList({"*.zip.partial-*"}, QDir::Files | QDir::Hidden).isEmpty())
                ++turnsInArchiveZip;
        } else
            ++turnsWithout;
    });
    tick.start();
    window.handleEFile();
    tick.stop();

    const auto& history = ZPRArchiveManager::sharedInstance().history();
    ASSERT_EQ(history.size(), 1) << presenter.alertTitles().join(", ").toStdString();
    EXPECT_EQ(history[0].status, "EFiled");
    EXPECT_EQ(ProgressWindow::current(), nullptr);
    for (const char* step : {"Filling the W-3...", "Counting the filing...", "Writing the filing header...", "Writing the filing contents...", "Packing the filing...",
                             "Storing the filing in the Filing History..."})
        EXPECT_GT(turns.value(QLatin1String(step)), 0) << step << " handled no event";
    for (const char* step : {"Writing the filing contents...", "Packing the filing..."})
        EXPECT_GT(turnsUnderWay.value(QLatin1String(step)), 0) << step << " handled events only as it began";
    EXPECT_GT(turnsInArchiveZip, 0);
    const bool shown = std::any_of(presenter.records().cbegin(), presenter.records().cend(), [](const auto& record) {
        return record.kind == platform::ScriptedPresenter::Record::WindowKind && record.title == "E-Filing";
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(presenter.alertTitles().contains("The return was e-filed."));
}

} // namespace

#endif
