// The sample W-2 set processed through the program's own hooks: Process asks the option sheet,
// the print wizard prints every step to PDF with the W-3 at its end, and the print-only run is
// stored in the filing history as "Processed".
#include "app/ShellServices.h"
#include "company/ZPRCompanyData.h"
#include "company/ui/ZPRCompanyWizardWindowController.h"
#include "efile/ZPRArchiveManager.h"
#include "efile/ui/ZPREFileOptionsWindowController.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "window/FormWindowServices.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPrintService.h"
#include "window/ZPRW2PrintWindowController.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

int pdfPages(const QString& path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished(60000);
    const auto match = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))")).match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

void click(QDialog& dialog, const char* name) { dialog.findChild<QAbstractButton*>(name)->click(); }

} // namespace

TEST(W2ProcessingFlow, APrintOnlyRunPrintsEveryStepAndIsStoredAsProcessed)
{
    testing_support::resetUserFolders();
    ZPRCompanyData::resetSharedInstance();
    ZPRArchiveManager::resetSharedInstance();
    ZPRW3OptionsWindowController::resetSharedInstance();
    FormWindowServices::resetShared();
    ShellServices::resetShared();
    platform::ScriptedPresenter presenter;
    testing_support::installSampleForms(QStringLiteral(TALLISK_SAMPLE_FORMS));
    const QString folder = testing_support::makeTempFolder(QStringLiteral("w2flow"));
    const QString data = folder + "/Sample_W-2.wqd";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/Sample_W-2.wqd"), data));
    ZPRPdfPrintService service(folder);

    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS "/W-2.ydl"), data, false, 0));
    ZPRCompanyWizardWindowController::sharedInstance().setCanBeCancelled(true);
    window.handleCounts();
    const qint64 statements = window.statementsCount(), employees = window.employeeCount();
    const qsizetype pages = window.formSet().size();

    // The option sheet: print only.
    presenter.answerDialog([](QDialog& dialog) {
        click(dialog, "efilePrintOnlyOption");
        click(dialog, "okButton");
        return dialog.result();
    });
    // The wizard: Print and Next at every step; Print at the last step asks the W-3 options.
    QStringList titles;
    presenter.answerDialog([&](QDialog& dialog) {
        for (int guard = 0; dialog.isVisible() && guard < 8; ++guard) {
            titles << dialog.findChild<QLabel*>("stageLabel")->text();
            click(dialog, "printButton");
            click(dialog, "nextDoneButton");
        }
        return dialog.result();
    });
    presenter.answerDialog([](QDialog& dialog) {
        click(dialog, "payer941");
        dialog.findChild<QLineEdit*>("email")->setText("payroll@harrowpine.example");
        click(dialog, "continueButton");
        return dialog.result();
    });
    window.handleEFile();

    ASSERT_EQ(titles.size(), 6);
    EXPECT_EQ(titles.first(), "Print Employer Records copies");
    EXPECT_EQ(titles.last(), "Print Federal W3");
    // Each step's sheets: four statements a sheet, the set's own pages, four a sheet, one a
    // statement, a notice per employee, the W-3. A step without statements prints nothing (the
    // sample set's W-2 statements may not be filled yet).
    std::vector<int> expected;
    const qint64 federal = statements > 0 ? qint64(pages) : 0;
    for (qint64 sheets : {(statements + 3) / 4, federal, (statements + 3) / 4, statements, employees, qint64(1)})
        if (sheets > 0)
            expected.push_back(int(sheets));
    std::vector<int> printed;
    for (const auto& job : service.jobs())
        printed.push_back(pdfPages(job.path));
    EXPECT_EQ(printed, expected);

    const auto& history = ZPRArchiveManager::sharedInstance().history();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].status, "Processed");
    EXPECT_EQ(window.efilerOption(), 0);
}
