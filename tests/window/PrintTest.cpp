// Printing a form window's pages: where a page lands on the sheet with the print offsets, the
// orientation of each sheet, the paused print's jobs, panels and prompts, and the archive after
// a print. Every print goes to PDF files, read back with the poppler tools.
#include "tests/window/PrintTestSupport.h"

#include "company/ZPRCompanyData.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "window/ProgressWindow.h"
#include "window/ZPRFormPrintView.h"
#include "window/ZPRPrintOverridesWindowController.h"
#include "window/ZPRPrintService.h"

#include <QDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>

#include <gtest/gtest.h>

using print_test::Host;
using print_test::PageSpec;

namespace {

// Prints small marked pages to PDF files and measures where the marks and sheets come out. addPage
// gives the host its pages, ZPRPrinting turns them into jobs, and the ZPRPdfPrintService alive at
// that moment takes the jobs and records them, although it is never passed to ZPRPrinting. A test
// therefore creates the service before it prints and keeps it until the files are read. The host
// also carries the stage and the archived flag that decide whether a finished print is archived.
const QString kPausedText = QStringLiteral("Please insert the next page of the form (generally, this means turn over "
                                           "the previous page and re-insert it,) and press OK.");

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Offsets and companies are both read from shared state, so a leftover of either would
        // shift the marks or change the archived company name.
        testing_support::resetUserFolders();
        ZPRPrintOverridesWindowController::resetSharedInstance();
        ZPRCompanyData::resetSharedInstance();
        folder = testing_support::makeTempFolder(QStringLiteral("print"));
    }
    void TearDown() override { ZPRPrintOverridesWindowController::resetSharedInstance(); }

    // The fixture owns the page and the host keeps a bare pointer to it. The visible count is
    // taken from the front of the list, so hidden pages have to be added after the visible ones.
    ZPRForm* addPage(const QString& markText, const PageSpec& spec = {}, bool visible = true)
    {
        owned.push_back(print_test::page(print_test::mark(markText, 200, 100), spec));
        host.pages.append(owned.back().get());
        if (visible)
            ++host.visible;
        return owned.back().get();
    }

    // Where the mark lands when the page draws itself unshifted onto a sheet of its own size.
    QPointF referencePosition(ZPRForm& page, const QString& markText)
    {
        const QString pdf = folder + QStringLiteral("/reference.pdf");
        {
            // The inner block matters: painter and writer are destroyed at its end, in that order,
            // which completes the file before pdfWord reads it.
            QPdfWriter writer(pdf);
            // At 72 dots per inch one painter unit is one point, the unit of the page size and of
            // the expected positions.
            writer.setResolution(72);
            writer.setPageSize(QPageSize(QSizeF(page.pageWidthInPoints(), page.pageHeightInPoints()), QPageSize::Point));
            writer.setPageMargins(QMarginsF());
            QPainter painter(&writer);
            page.setPrintMode(true, 0);
            page.draw(painter);
        }
        const auto word = print_test::pdfWord(pdf, markText);
        // This function returns a value, so it cannot use a fatal assertion. A missing mark fails
        // the test here and gives the origin as the reference.
        EXPECT_TRUE(word.has_value());
        return word ? QPointF(word->xMin, word->yMin) : QPointF();
    }

    QString folder;
    std::vector<std::unique_ptr<ZPRForm>> owned;
    Host host;
    platform::ScriptedPresenter presenter;
};

TEST_F(PrintTest, OffsetsMoveThePageFromItsPlaceAtTwentyAndTwentyFive)
{
    ZPRForm* page = addPage(QStringLiteral("OFFSETMARK"));
    // Measuring against the page's own drawing keeps the expected distances free of where the mark
    // sits within the page.
    const QPointF reference = referencePosition(*page, QStringLiteral("OFFSETMARK"));
    struct Case {
        float h, v;
    };
    // No offset, a positive pair with different values so that swapped axes would show, and a
    // negative pair.
    for (const Case c : {Case{0, 0}, Case{1, 0.5f}, Case{-0.25f, -0.25f}}) {
        ZPRPrintOverridesWindowController::sharedInstance().setHOffset(c.h);
        ZPRPrintOverridesWindowController::sharedInstance().setVOffset(c.v);
        // A new service and folder for each case, so that the first job is the one printed with
        // these offsets.
        ZPRPdfPrintService service(testing_support::makeTempFolder(QStringLiteral("jobs")));
        ZPRPrinting printing(host);
        ASSERT_TRUE(printing.handlePrint());
        ASSERT_EQ(service.jobs().size(), 1u);
        EXPECT_TRUE(service.jobs()[0].job.showPanel);
        const auto word = print_test::pdfWord(service.jobs()[0].path, QStringLiteral("OFFSETMARK"));
        ASSERT_TRUE(word.has_value()) << c.h << "," << c.v;
        // Offsets are inches and the sheet is measured in points. An h of 1 gives 20 + 72 = 92,
        // and -0.25 gives 20 - 18 = 2.
        EXPECT_NEAR(word->xMin - reference.x(), 20 + 72 * c.h, 0.5) << c.h;
        // The same sum from 25: 0.5 gives 61 and -0.25 gives 7.
        EXPECT_NEAR(word->yMin - reference.y(), 25 + 72 * c.v, 0.5) << c.v;
    }
}

TEST_F(PrintTest, APrinterSetToA4PrintsTheLetterPageOnLetterUnscaled)
{
    ZPRForm* page = addPage(QStringLiteral("PAPERMARK"));
    const QPointF reference = referencePosition(*page, QStringLiteral("PAPERMARK"));
    // As the print panel hands the printer over in a place whose default paper is A4.
    QPrinter printer(QPrinter::HighResolution);
    // PDF output makes the test independent of the printers installed on the machine.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder + QStringLiteral("/a4.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The view is used directly here, without a host or a service, because the printer's own paper
    // setting is what is being tested.
    ZPRFormPrintView view;
    view.setFormSet({page});
    view.setFormCount(1);
    ASSERT_TRUE(view.print(printer));
    // A4 would read about 595 x 842, so this size shows that the page replaced the printer's
    // paper.
    EXPECT_EQ(print_test::pdfSheetSizes(folder + QStringLiteral("/a4.pdf")), QStringList{"612 x 792"});
    const auto word = print_test::pdfWord(folder + QStringLiteral("/a4.pdf"), QStringLiteral("PAPERMARK"));
    ASSERT_TRUE(word.has_value());
    // The plain margins of 20 and 25 also rule out scaling, which would move the mark by a
    // different distance.
    EXPECT_NEAR(word->xMin - reference.x(), 20, 0.5);
    EXPECT_NEAR(word->yMin - reference.y(), 25, 0.5);
}

TEST_F(PrintTest, OffsetsTypedIntoTheDialogReachTheNextPrint)
{
    ZPRForm* page = addPage(QStringLiteral("DIALOGMARK"));
    const QPointF reference = referencePosition(*page, QStringLiteral("DIALOGMARK"));
    presenter.answerDialog([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(QStringLiteral("horizontalText"))->setText(QStringLiteral("1"));
        dialog.findChild<QLineEdit*>(QStringLiteral("verticalText"))->setText(QStringLiteral("0.5"));
        dialog.findChild<QPushButton*>(QStringLiteral("ok"))->click();
        return dialog.result();
    });
    // The dialog stores into the shared controller. Nothing below hands the offsets to the print,
    // which has to fetch them from there.
    ZPRPrintOverridesWindowController::sharedInstance().displayPrintOverrides();

    ZPRPdfPrintService service(folder);
    ZPRPrinting printing(host);
    ASSERT_TRUE(printing.handlePrint());
    const auto word = print_test::pdfWord(service.jobs()[0].path, QStringLiteral("DIALOGMARK"));
    ASSERT_TRUE(word.has_value());
    // One inch across gives 20 + 72 = 92, and half an inch down gives 25 + 36 = 61.
    EXPECT_NEAR(word->xMin - reference.x(), 92, 0.5);
    EXPECT_NEAR(word->yMin - reference.y(), 61, 0.5);
}

TEST_F(PrintTest, EverySheetTakesTheOrientationOfItsPage)
{
    addPage(QStringLiteral("TALL"));
    // Sizes are in inches: 11 x 8.5 becomes 792 x 612 points, wider than it is tall.
    addPage(QStringLiteral("WIDE"), {11, 8.5});
    addPage(QStringLiteral("SQUARE"), {8.5, 8.5});
    ZPRPdfPrintService service(folder);
    ZPRPrinting printing(host);
    ASSERT_TRUE(printing.handlePrint());
    // Pages of different shapes still share one job, since none of them pauses the print.
    ASSERT_EQ(service.jobs().size(), 1u);
    const QString pdf = service.jobs()[0].path;
    // Each sheet is its page's own size, whatever the printer's paper.
    EXPECT_EQ(print_test::pdfSheetSizes(pdf), QStringList({"612 x 792", "792 x 612", "612 x 612"}));
    // Each sheet carries its own page.
    EXPECT_TRUE(print_test::pdfWord(pdf, QStringLiteral("TALL"), 1));
    EXPECT_TRUE(print_test::pdfWord(pdf, QStringLiteral("WIDE"), 2));
    EXPECT_TRUE(print_test::pdfWord(pdf, QStringLiteral("SQUARE"), 3));
}

TEST_F(PrintTest, OnlyTheCountedPagesPrintAndTheCountStopsAtTheList)
{
    addPage(QStringLiteral("FIRST"));
    addPage(QStringLiteral("SECOND"));
    // This page is in the host's list but not in its visible count, so handlePrint gets three
    // pages and a count of two.
    addPage(QStringLiteral("HIDDEN"), {}, false);
    ZPRPdfPrintService service(folder);
    ZPRPrinting printing(host);
    ASSERT_TRUE(printing.handlePrint());
    EXPECT_EQ(print_test::pdfSheetSizes(service.jobs()[0].path).size(), 2);
    EXPECT_FALSE(print_test::pdfWord(service.jobs()[0].path, QStringLiteral("HIDDEN"), 2));

    // A count beyond the list prints the list.
    ASSERT_TRUE(printing.formPrint(host.pages, true, 7));
    // The count of 7 is cut to the three pages of the list. The hidden page prints as well,
    // because formPrint goes by the list and count it is given.
    EXPECT_EQ(print_test::pdfSheetSizes(service.jobs()[1].path).size(), 3);
    // Nothing to print starts no job.
    EXPECT_FALSE(printing.formPrint(host.pages, false, 0));
    // The refused call must not leave an empty job behind.
    EXPECT_EQ(service.jobs().size(), 2u);
}

TEST_F(PrintTest, PausedPrintIsOneJobPerPageWithThePanelAtTheStartAndAtEveryPause)
{
    addPage(QStringLiteral("PAGEONE"));
    addPage(QStringLiteral("PAGETWO"));
    // The third value of the page spec makes the print pause before this page.
    ZPRForm* square = addPage(QStringLiteral("PAGETHREE"), {8.5, 8.5, true});
    // A hidden optional page that pauses is not part of what the window prints.
    addPage(QStringLiteral("HIDDENPAUSE"), {8.5, 11, true}, false);

    ZPRPdfPrintService service(folder);
    std::vector<size_t> alertsAtPanel;
    // The answer notes how many alerts had been shown when a panel appeared, which fixes the order
    // of prompt and panel. It says yes so that the print goes on.
    service.panelAnswer = [&](int, const ZPRPrintService::Job&) {
        alertsAtPanel.push_back(presenter.alerts().size());
        return true;
    };
    ZPRPrinting printing(host);
    ASSERT_TRUE(printing.handlePrint());

    // One pausing page among the visible ones splits the whole print into jobs of one page,
    // including the pages before the pause.
    ASSERT_EQ(service.jobs().size(), 3u);
    EXPECT_TRUE(service.jobs()[0].job.showPanel);
    // The second page does not pause, so its job follows the first without asking again.
    EXPECT_FALSE(service.jobs()[1].job.showPanel);
    EXPECT_TRUE(service.jobs()[2].job.showPanel);
    // Two entries for three jobs: no panel was asked for page 2. The first panel came before any
    // alert, the second after one.
    EXPECT_EQ(alertsAtPanel, (std::vector<size_t>{0, 1}));   // the prompt came right before page 3
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].title, "Printing paused...");
    EXPECT_EQ(presenter.alerts()[0].text, kPausedText);
    EXPECT_EQ(presenter.alerts()[0].buttons, QStringList{"OK"});
    const char* marks[] = {"PAGEONE", "PAGETWO", "PAGETHREE"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(print_test::pdfSheetSizes(service.jobs()[i].path).size(), 1);
        EXPECT_TRUE(print_test::pdfWord(service.jobs()[i].path, QLatin1String(marks[i]))) << marks[i];
    }
    // The counter has moved past all three pages, and the hidden fourth is not counted.
    EXPECT_EQ(printing.specialPageCounter(), 3);

    // The square page prints on its own paper, centred between side margins of 100 points, shrunk to fit.
    EXPECT_EQ(print_test::pdfSheetSizes(service.jobs()[2].path), QStringList{"612 x 612"});
    // Two side margins of 100 leave 412 of the 612 points, a scale of about 0.673.
    const double scale = (612.0 - 200) / 612;
    const QPointF reference = referencePosition(*square, QStringLiteral("PAGETHREE"));
    const auto word = print_test::pdfWord(service.jobs()[2].path, QStringLiteral("PAGETHREE"));
    ASSERT_TRUE(word.has_value());
    // The margin of 100 and the usual 20 are added unscaled, and the page's own position is
    // shrunk. A mark 200 points in would land near 120 + 134.6 = 254.6.
    EXPECT_NEAR(word->xMin, 100 + 20 + scale * reference.x(), 1.0);
    EXPECT_NEAR(word->yMin, 25 + scale * reference.y(), 1.0);
}

TEST_F(PrintTest, CancelledPausedJobEndsThePrintAndTheNextPrintStartsOver)
{
    addPage(QStringLiteral("PAGEONE"));
    addPage(QStringLiteral("PAGETWO"), {8.5, 11, true});
    addPage(QStringLiteral("PAGETHREE"));
    ZPRPdfPrintService service(folder);
    // Refuses the second panel, the one shown at the pause before page two.
    service.panelAnswer = [](int number, const ZPRPrintService::Job&) { return number != 2; };
    // From stage 2 an ordinary finished print is archived, so the empty archive list at the end is
    // due to the pause.
    host.stage = 2;
    ZPRPrinting printing(host);
    EXPECT_FALSE(printing.handlePrint());
    ASSERT_EQ(service.jobs().size(), 2u);
    // A cancelled job is still recorded, marked as not printed, and page three gets no job at all.
    EXPECT_FALSE(service.jobs()[1].printed);
    // The counter stands at the one page that was printed.
    EXPECT_EQ(printing.specialPageCounter(), 1);

    // With no answer set, the panels are accepted.
    service.panelAnswer = nullptr;
    EXPECT_TRUE(printing.handlePrint());
    // Two jobs from the cancelled print and three from the new one, which begins again at page one
    // rather than at the page that was refused.
    ASSERT_EQ(service.jobs().size(), 5u);
    EXPECT_TRUE(service.jobs()[2].job.showPanel);
    EXPECT_TRUE(print_test::pdfWord(service.jobs()[2].path, QStringLiteral("PAGEONE")));
    // A paused print never archives the set.
    EXPECT_TRUE(host.archives.empty());
}

TEST_F(PrintTest, PausedWizardPrintPrintsTheWizardsCopies)
{
    // The window has a pausing page of its own, so a paused print that went back to the host's
    // pages would show up as the wrong mark.
    addPage(QStringLiteral("WINDOWPAGE"), {8.5, 11, true});
    std::vector<std::unique_ptr<ZPRForm>> copies;
    copies.push_back(print_test::page(print_test::mark(QStringLiteral("COPYB"), 200, 100)));
    copies.push_back(print_test::page(print_test::mark(QStringLiteral("COPYC"), 200, 100), {8.5, 11, true}));
    ZPRPdfPrintService service(folder);
    ZPRPrinting printing(host);
    // The copies are given as bare pointers and must outlive the call. The second one pauses,
    // which makes this a print of two jobs.
    ASSERT_TRUE(printing.formPrint({copies[0].get(), copies[1].get()}, true, 2));
    ASSERT_EQ(service.jobs().size(), 2u);
    EXPECT_TRUE(print_test::pdfWord(service.jobs()[0].path, QStringLiteral("COPYB")));
    EXPECT_TRUE(print_test::pdfWord(service.jobs()[1].path, QStringLiteral("COPYC")));
    EXPECT_EQ(copies[1]->printStage, 2);
}

TEST_F(PrintTest, ArchiveAfterPrintOnceForOtherSetsFromStageTwo)
{
    struct Case {
        bool w2;
        qint32 stage;
        bool archivedBefore;
        bool printed;
        size_t archives;
    };
    // Stages 0 and 1 archive nothing, 2 and 3 archive once. The last three rows start from a stage
    // that would archive and change one thing each: already archived, print refused, W-2 set.
    const Case cases[] = {
        {false, 0, false, true, 0}, {false, 1, false, true, 0}, {false, 2, false, true, 1},
        {false, 3, false, true, 1}, {false, 2, true, true, 0},  {false, 2, false, false, 0},
        {true, 2, false, true, 0},
    };
    // One page serves all cases. It must not pause, since a paused print is not archived.
    addPage(QStringLiteral("ARCHIVED"));
    for (const Case& c : cases) {
        host.w2 = c.w2;
        host.stage = c.stage;
        // An archiving case sets this flag on the shared host, so it has to be put back for the
        // case that follows.
        host.isArchived = c.archivedBefore;
        host.archives.clear();
        ZPRPdfPrintService service(testing_support::makeTempFolder(QStringLiteral("jobs")));
        service.panelAnswer = [&](int, const ZPRPrintService::Job&) { return c.printed; };
        ZPRPrinting printing(host);
        EXPECT_EQ(printing.handlePrint(), c.printed);
        // Stops the test on a mismatch, because the checks below read the first archive.
        ASSERT_EQ(host.archives.size(), c.archives) << c.w2 << " " << c.stage << " " << c.archivedBefore;
        if (c.archives) {
            EXPECT_EQ(host.archives[0].status, "Printed");
            // No company was stored in this test, so the lookup by EIN finds none and the fallback
            // name is used.
            EXPECT_EQ(host.archives[0].company, "Unknown company");
            EXPECT_TRUE(host.isArchived);
            // Printing again in the same window stores nothing more.
            printing.handlePrint();
            EXPECT_EQ(host.archives.size(), 1u);
        }
    }
}

TEST_F(PrintTest, AFailedArchiveLeavesTheSetUnarchivedSoTheNextPrintTriesAgain)
{
    addPage(QStringLiteral("ARCHIVED"));
    host.stage = 2;
    // The host records the attempt in archives but reports that writing failed.
    host.archiveWritten = false;
    ZPRPdfPrintService service(testing_support::makeTempFolder(QStringLiteral("jobs")));
    ZPRPrinting printing(host);
    // A failed archive does not turn a successful print into a failed one.
    ASSERT_TRUE(printing.handlePrint());
    EXPECT_EQ(host.archives.size(), 1u);
    // The flag follows the result of the write, not the attempt. Setting it too early would leave
    // the set without an archive for good.
    EXPECT_FALSE(host.isArchived);
    host.archiveWritten = true;
    ASSERT_TRUE(printing.handlePrint());
    EXPECT_EQ(host.archives.size(), 2u);
    EXPECT_TRUE(host.isArchived);
    ASSERT_TRUE(printing.handlePrint());
    // After the successful second attempt the third print makes none, so the count stays at two.
    EXPECT_EQ(host.archives.size(), 2u);
}

// A job shows the sheet it prints and its count while it prints; Cancel (or Esc) stops it once
// that sheet is done: the sheets printed stay, the print counts as not done and nothing is
// archived.
TEST_F(PrintTest, AJobShowsItsProgressAndCancelStopsItAfterTheSheetItPrints)
{
    // None of the five pages pauses, so they form one job with one progress count.
    for (int n = 1; n <= 5; ++n)
        addPage(QStringLiteral("SHEET%1").arg(n));
    host.stage = 2;   // a finished print would be archived
    const struct {
        int cancelAt;   // 0: never
        bool esc;
    } cases[] = {{0, false}, {2, false}, {4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cancelAt);
        // The uncancelled case archives the set. Without this reset the cancelled cases would find
        // no archive merely because the flag was already set.
        host.archives.clear();
        host.isArchived = false;
        presenter.clear();
        ZPRPdfPrintService service(testing_support::makeTempFolder(QStringLiteral("jobs")));
        QStringList shown;
        // Called from within handlePrint after a sheet is done, while the progress window is still
        // up. That makes it the place to read the text and to cancel.
        service.sheetPrinted = [&](const ZPRPdfPrintService::Record&, const ZPRForm&) {
            ProgressWindow* progress = ProgressWindow::current();
            ASSERT_NE(progress, nullptr);
            shown << progress->text();
            // The number of texts so far is also the number of the sheet, so a cancelAt of 2
            // cancels during the second call and 0 never matches.
            if (shown.size() != c.cancelAt)
                return;
            if (c.esc)
                testing_support::typeKey(progress, Qt::Key_Escape);
            else
                progress->cancelButton()->click();
        };
        ZPRPrinting printing(host);
        EXPECT_EQ(printing.handlePrint(), c.cancelAt == 0);
        // The sheet being printed when Cancel is pressed still counts: cancelling at 2 leaves two
        // sheets, at 4 four.
        const int printed = c.cancelAt == 0 ? 5 : c.cancelAt;
        QStringList expected;
        for (int n = 1; n <= printed; ++n)
            expected << QStringLiteral("Printing\nSheet %1 of 5").arg(n);
        EXPECT_EQ(shown, expected);
        ASSERT_EQ(service.jobs().size(), 1u);
        // The job stays recorded as not printed even though its file holds the finished sheets.
        EXPECT_EQ(service.jobs()[0].printed, c.cancelAt == 0);
        EXPECT_EQ(print_test::pdfSheetSizes(service.jobs()[0].path).size(), printed);
        EXPECT_EQ(host.archives.size(), c.cancelAt == 0 ? 1u : 0u);
        // The window has to be gone after a cancelled print as well as after a complete one.
        EXPECT_EQ(ProgressWindow::current(), nullptr);
        EXPECT_TRUE(std::any_of(presenter.records().cbegin(), presenter.records().cend(), [](const auto& record) {
            return record.kind == platform::ScriptedPresenter::Record::WindowKind && record.title == "Printing";
        }));
    }
}

TEST_F(PrintTest, ArchiveAfterPrintNamesTheStoredCompanyOfTheEIN)
{
    // This is the EIN the host starts with, since the first archive below finds the company
    // without setting einText.
    CompanyRecord company = ZPRCompanyData::newCompany(QStringLiteral("12-3456789"));
    company.setValue(QStringLiteral("name"), QStringLiteral("Kestrel Farms"));
    ZPRCompanyData::sharedInstance().addCompany(company, false);
    CompanyRecord nameless = ZPRCompanyData::newCompany(QStringLiteral("98-7654321"));
    // An empty name is tested apart from an unknown EIN: the record exists but has nothing to
    // show.
    nameless.setValue(QStringLiteral("name"), QString());
    ZPRCompanyData::sharedInstance().addCompany(nameless, false);
    host.stage = 2;
    ZPRPrinting printing(host);
    // Called directly, so neither pages nor a service are needed. Two direct calls give two
    // archives: the rule of one archive per set, seen with handlePrint, does not apply here.
    printing.archiveAfterPrint();
    host.einText = QStringLiteral("98-7654321");
    printing.archiveAfterPrint();
    ASSERT_EQ(host.archives.size(), 2u);
    EXPECT_EQ(host.archives[0].company, "Kestrel Farms");
    EXPECT_EQ(host.archives[1].company, "Unknown company");
    // Neither adding companies this way nor looking one up for the archive may change which
    // company is current.
    EXPECT_EQ(ZPRCompanyData::sharedInstance().currentCompany(), nullptr);
}

} // namespace
