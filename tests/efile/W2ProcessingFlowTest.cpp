// The sample W-2 set processed through the program's own hooks: Process asks the option sheet,
// the print wizard prints every step to PDF with the W-3 at its end, and the print-only run is
// stored in the filing history as "Processed". The sample 1099-NEC set likewise, from its first
// review stage to the 1096. The transmittals carry, to the cent, the totals this test adds from
// the data files. The filing header the window's e-filer writes for the W-2 set counts the
// employees of each of its states.
#include "tests/efile/FilingFixture.h"

#include "app/ShellServices.h"
#include "company/ZPRCompanyData.h"
#include "company/ZPRStateList.h"
#include "company/ZPRStateListDATSupport.h"
#include "company/ui/ZPRCompanyWizardWindowController.h"
#include "efile/ZPRArchiveManager.h"
#include "efile/ui/ZPREFileOptionsWindowController.h"
#include "platform/Clock.h"
#include "platform/Decimal.h"
#include "platform/Files.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "tests/efile/WindowRunFixture.h"
#include "window/FormWindowServices.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPrintService.h"
#include "window/ZPRStatusWindow.h"
#include "window/ZPRW2PrintWindowController.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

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

// The print wizard's answer: Print and Next at every step, each step's title noted.
std::function<int(QDialog&)> printEveryStep(QStringList& titles)
{
    return [&titles](QDialog& dialog) {
        for (int guard = 0; dialog.isVisible() && guard < 8; ++guard) {
            titles << dialog.findChild<QLabel*>("stageLabel")->text();
            click(dialog, "printButton");
            click(dialog, "nextDoneButton");
        }
        return dialog.result();
    };
}

QString pdfText(const QString& path)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    text.waitForFinished(60000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// An amount as a printed page may space it: its digits, then the cents after an optional point.
QRegularExpression amountPattern(const platform::Decimal& amount)
{
    const QString text = amount.toFixed(2);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return QRegularExpression(QStringLiteral("(^|[^0-9.,])%1\\s*\\.?\\s*%2($|[^0-9])")
                                  .arg(QRegularExpression::escape(text.left(point)), text.mid(point + 1)));
}

// The employees of a data file with at least one state item (ESI record) of each state, read
// from the file's own lines: an ESI record belongs to the EMP record above it.
QMap<QString, int> employeesTaxedByState(const QString& path)
{
    QMap<QString, QSet<QString>> employees;
    QString employee;
    for (const QString& line : QString::fromUtf8(filing_fixture::fileBytes(path)).split(QLatin1Char('\n'))) {
        const QStringList columns = line.trimmed().split(QLatin1Char('\t'));
        if (columns.value(0) == QLatin1String("EMP"))
            employee = columns.value(5);
        else if (columns.value(0) == QLatin1String("ESI") && !employee.isEmpty())
            employees[columns.value(1).toUpper()].insert(employee);
    }
    QMap<QString, int> counts;
    for (auto it = employees.cbegin(); it != employees.cend(); ++it)
        counts[it.key()] = int(it.value().size());
    return counts;
}

// The build number is the build's own; the rest of the header is the golden file's.
QByteArray withoutBuildNumber(QByteArray header)
{
    static const QRegularExpression build(QStringLiteral("<(BuildNumber|KestrinVersion)>[^<]*<"));
    return QString::fromLatin1(header).replace(build, QStringLiteral("<\\1>#<")).toLatin1();
}

} // namespace

TEST(W2ProcessingFlow, APrintOnlyRunPrintsEveryStepAndIsStoredAsProcessed)
{
    window_run::reset();
    platform::ScriptedPresenter presenter;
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
    presenter.answerDialog(printEveryStep(titles));
    presenter.answerDialog([](QDialog& dialog) {
        click(dialog, "payer941");
        dialog.findChild<QLineEdit*>("email")->setText("payroll@harrowpine.example");
        click(dialog, "continueButton");
        return dialog.result();
    });
    window.handleEFile();

    ASSERT_EQ(titles.size(), 6);
    EXPECT_EQ(titles.first(), "Print Employer Records copies");
    EXPECT_EQ(titles.last(), "Print Federal W-3");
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

    // The W-3 of the last step: each box the sum of that box over the employees' records of the
    // year, to the cent: the pay checks (GEN columns 9 federal wages, 10 federal withholding,
    // 5 social security wages, 6 its tax, 7 Medicare wages, 8 Medicare tax and 23 additional
    // Medicare tax), the 401(k) item for box 12 and the Oregon withholding item (taxable wages
    // and tax) for boxes 16 and 17.
    struct Box {
        const char* box;
        QString tag, taxType;
        std::vector<int> columns;
    };
    const std::vector<Box> boxes = {{"1", "GEN", "", {9}},   {"2", "GEN", "", {10}},       {"3", "GEN", "", {5}},
                              {"4", "GEN", "", {6}},   {"5", "GEN", "", {7}},        {"6", "GEN", "", {8, 23}},
                              {"12", "ESI", "3304", {7}}, {"16", "ESI", "1037", {5}}, {"17", "ESI", "1037", {7}}};
    std::vector<platform::Decimal> totals(boxes.size());
    QMap<QString, QString> taxTypes;
    for (const QString& line : QString::fromUtf8(*platform::readWholeFile(data)).split(QStringLiteral("\r\n"))) {
        const QStringList record = line.split(QLatin1Char('\t'));
        if (record[0] == "PIM")
            taxTypes[record.value(2)] = record.value(4);
        for (size_t box = 0; box < boxes.size(); ++box)
            if (record[0] == boxes[box].tag && (boxes[box].taxType.isEmpty() || taxTypes.value(record.value(3)) == boxes[box].taxType))
                for (int column : boxes[box].columns)
                    if (!record.value(column).isEmpty())
                        totals[box] = totals[box] + platform::Decimal::fromString(record[column]);
    }
    ASSERT_FALSE(service.jobs().empty());
    const QString w3 = pdfText(service.jobs().back().path);
    for (size_t box = 0; box < boxes.size(); ++box)
        EXPECT_TRUE(w3.contains(amountPattern(totals[box])))
            << "box " << boxes[box].box << ": " << totals[box].toFixed(2).toStdString() << "\n" << w3.toStdString();

    const auto& history = ZPRArchiveManager::sharedInstance().history();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].status, "Processed");
    EXPECT_EQ(window.efilerOption(), 0);
}

TEST(W2ProcessingFlow, TheSample1099NecSetPassesEveryStageAndPrintsThe1096)
{
    window_run::reset();
    platform::ScriptedPresenter presenter;
    const QString folder = testing_support::makeTempFolder(QStringLiteral("flow1099"));
    const QString data = folder + "/Sample_1099-NEC.wqd";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/Sample_1099-NEC.wqd"), data));
    ZPRPdfPrintService service(folder);

    // The data file's own totals: box 1 and box 4 of each recipient (RNG columns 1 and 3).
    platform::Decimal compensation, withheld;
    qint64 recipients = 0;
    for (const QString& line : QString::fromUtf8(*platform::readWholeFile(data)).split(QStringLiteral("\r\n"))) {
        const QStringList record = line.split(QLatin1Char('\t'));
        const auto amount = [&](int column) {
            const QString text = QString(record.value(column)).remove(QLatin1Char(','));
            return text.isEmpty() ? platform::Decimal::zero() : platform::Decimal::fromString(text);
        };
        if (record[0] == "RCP")
            ++recipients;
        else if (record[0] == "RNG") {
            compensation = compensation + amount(1);
            withheld = withheld + amount(3);
        }
    }
    ASSERT_EQ(recipients, 4);
    ASSERT_NE(compensation, compensation.rounded(0));   // the sample carries cents

    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS "/1099-NEC.ydl"), data, false, 0));
    ZPRStatusWindow* status = window.statusWindow();
    ASSERT_NE(status, nullptr);

    // The review: every page viewed, and nothing required is missing, so each Next Stage goes on.
    for (qint64 page = 1; page <= window.maxPages(); ++page)
        window.jumpToPage(page);
    presenter.clear();
    status->handleAccept();
    EXPECT_EQ(presenter.alertTitles(), QStringList{});
    ASSERT_EQ(status->stage(), 1);
    presenter.answerDialog([](QDialog&) { return int(QDialog::Accepted); });   // the agreement
    status->handleAccept();
    ASSERT_EQ(status->stage(), 2);
    EXPECT_EQ(status->labelText(), "Final step: Click the Process button to print and/or efile your 1099s.");

    // Process: print every copy; the wizard prints every step, the 1096 at its end after its options.
    presenter.answerDialog([](QDialog& dialog) {
        click(dialog, "printYourOwn");
        click(dialog, "continueButton");
        return dialog.result();
    });
    QStringList titles;
    presenter.answerDialog(printEveryStep(titles));
    presenter.answerDialog([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("contactField")->setText("Lena Marsh Okafor");
        dialog.findChild<QLineEdit*>("emailField")->setText("payroll@harrowpine.example");
        dialog.findChild<QLineEdit*>("phoneField")->setText("5035550142");
        dialog.findChild<QLineEdit*>("einField")->setText("93-4827150");
        click(dialog, "continueButton");
        return dialog.result();
    });
    window.handleEFile();

    ASSERT_FALSE(titles.isEmpty()) << presenter.alertTitles().join(", ").toStdString();
    EXPECT_EQ(titles.last(), "Print Federal 1096");
    ASSERT_FALSE(service.jobs().empty());
    const QString ten96 = pdfText(service.jobs().back().path);
    EXPECT_TRUE(ten96.contains(amountPattern(compensation))) << compensation.toFixed(2).toStdString() << "\n" << ten96.toStdString();
    EXPECT_TRUE(ten96.contains(amountPattern(withheld))) << withheld.toFixed(2).toStdString() << "\n" << ten96.toStdString();
    EXPECT_TRUE(ten96.contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(recipients)))) << ten96.toStdString();
    // Every copy and the 1096 printed: the paper filing is in the history as processed.
    const auto& history = ZPRArchiveManager::sharedInstance().history();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].status, "Processed");
}

// Print only, then Next at each of the six steps and Done: nothing prints, the W-3 options are
// never asked, and the history does not hold the year as processed.
TEST(W2ProcessingFlow, APrintOnlyRunPassedWithNextOnlyIsNotStoredAsProcessed)
{
    window_run::reset();
    platform::ScriptedPresenter presenter;
    const QString folder = testing_support::makeTempFolder(QStringLiteral("w2next"));
    const QString data = folder + "/Sample_W-2.wqd";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/Sample_W-2.wqd"), data));
    ZPRPdfPrintService service(folder);
    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS "/W-2.ydl"), data, false, 0));
    ZPRCompanyWizardWindowController::sharedInstance().setCanBeCancelled(true);

    presenter.answerDialog([](QDialog& dialog) {
        click(dialog, "efilePrintOnlyOption");
        click(dialog, "okButton");
        return dialog.result();
    });
    QStringList titles;
    presenter.answerDialog([&titles](QDialog& dialog) {
        for (int guard = 0; dialog.isVisible() && guard < 8; ++guard) {
            titles << dialog.findChild<QLabel*>("stageLabel")->text();
            click(dialog, "nextDoneButton");
        }
        return dialog.result();
    });
    window.handleEFile();

    EXPECT_EQ(titles.size(), 6);
    EXPECT_TRUE(service.jobs().empty());
    const auto dialogs = std::count_if(presenter.records().cbegin(), presenter.records().cend(), [](const auto& record) {
        return record.kind == platform::ScriptedPresenter::Record::DialogKind;
    });
    EXPECT_EQ(dialogs, 2) << "no W-3 options were asked";
    for (const HistoryEntry& entry : ZPRArchiveManager::sharedInstance().history())
        EXPECT_NE(entry.status, "Processed");
}

// The state list names no state form for Oregon, the state of the set's statements (Texas,
// whose one employee pays only its unemployment tax, is on no statement). The header the window's
// e-filer writes counts the employees taxed in Oregon, as the data file has them.
TEST(W2ProcessingFlow, TheHeaderCountsTheEmployeesOfAStateWithoutItsStateForm)
{
    testing_support::resetUserFolders();
    ZPRCompanyData::resetSharedInstance();
    ZPRStateListDATSupport::resetSharedInstance();
    ZPRStateList oregon;
    oregon.formState = "OR";
    oregon.formA = "None";
    ZPRStateListDATSupport::sharedInstance().setStateList({oregon});
    FormWindowServices::resetShared();
    ShellServices::resetShared();
    platform::ScriptedPresenter presenter;
    platform::setNowForTests(QDateTime(QDate(2027, 1, 20), QTime(9, 30)));   // the filing season of the data's year
    testing_support::installSampleForms(QStringLiteral(TALLISK_SAMPLE_FORMS));
    const QString folder = testing_support::makeTempFolder(QStringLiteral("w2header"));
    const QString data = folder + "/Sample_W-2.wqd";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/Sample_W-2.wqd"), data));
    const QMap<QString, int> taxed = employeesTaxedByState(data);
    ASSERT_EQ(taxed.keys(), (QStringList{"OR", "TX"}));

    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS "/W-2.ydl"), data, false, 0));
    EXPECT_FALSE(window.processStateList());   // no form to add
    ASSERT_EQ(window.stateStrings(), QStringList{"OR"});
    window.setupEFiler();
    ASSERT_NE(window.efiler(), nullptr);
    ASSERT_TRUE(window.efiler()->writeHeader(folder + "/header.xml"));

    const QByteArray header = filing_fixture::fileBytes(folder + "/header.xml");
    const QByteArray item = "<ExtendedName>OR_EMPCOUNT</ExtendedName>\r\t\t\t\t<ExtendedValue>"
                            + QByteArray::number(taxed.value("OR")) + "</ExtendedValue>";
    EXPECT_TRUE(header.contains(item)) << item.toStdString();
    EXPECT_FALSE(header.contains("TX_EMPCOUNT"));
    // With TALLISK_WRITE_GOLDEN set the golden file is written, to be read over before it is kept.
    if (qEnvironmentVariableIsSet("TALLISK_WRITE_GOLDEN")) {
        QFile copy(QStringLiteral(TALLISK_FIXTURES "/header_w2_states.xml"));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(header);
        return;
    }
    EXPECT_EQ(withoutBuildNumber(header), withoutBuildNumber(filing_fixture::golden("header_w2_states.xml")));
    ZPRStateListDATSupport::resetSharedInstance();
    FormWindowServices::resetShared();
}
