// The sample sets opened with their sample payroll data and printed as a payroll office prints
// them: the set from the window's Print item, and for W-2 and 1099 sets every copy of the print
// wizard. Every printed value must lie inside its field's rectangle, clear of the captions and of
// the box lines (PrintedBoxes.h reads the PDFs back). A set or copy is a row of the table.
#include "app/ShellServices.h"
#include "company/ZPRCompanyData.h"
#include "company/ui/ZPRCompanyWizardWindowController.h"
#include "tests/window/PrintedBoxes.h"
#include "tests/window/ProcessingTestSupport.h"
#include "window/ZPRFormTextView.h"
#include "window/ZPRFormView.h"
#include "window/ZPRFieldControl.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPageControls.h"

#include <QAction>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using printed_boxes::Recorder;
using printed_boxes::Report;

// What is printed: the set itself (step -1), a copy step of the wizard (0 to 4), or the
// transmittal (5: W-3 or 1096). A case whose layout is still being mended runs only when asked
// (--gtest_also_run_disabled_tests).
struct PrintCase {
    const char* name;
    const char* form;
    const char* data;
    int step;
    bool laidOut = true;       // false: disabled until its form's layout is right
    bool values = true;        // false: a page of plain text, with no values
    bool captionsClear = true; // false: its captions are still being moved off the rules
};

// Test names and messages show the case by its name.
void PrintTo(const PrintCase& c, std::ostream* out) { *out << c.name; }

class PrintingSets : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetUserFolders();
        ZPRCompanyData::resetSharedInstance();
        ShellServices::resetShared();
        FormWindowServices::shared().optionSheets = [this] { return static_cast<EFileOptionSheets*>(&m_sheets); };
        m_forms = testing_support::installSampleForms(QStringLiteral(TALLISK_SAMPLE_FORMS));
        m_pdf = std::make_unique<ZPRPdfPrintService>(testing_support::makeTempFolder(QStringLiteral("printed")));
        m_recorder = std::make_unique<Recorder>(*m_pdf);
    }
    void TearDown() override
    {
        m_window.reset();
        m_recorder.reset();
        m_pdf.reset();
        ZPRCompanyWizardWindowController::sharedInstance().setCanBeCancelled(true);
        FormWindowServices::resetShared();
    }

    // Opens the case's set with its data (each line edited by `edit`, when given) and prints what
    // the case prints.
    void print(const PrintCase& c, const std::function<QString(const QString&)>& edit = {},
               const std::function<void(ZPRFormWindowController&)>& prepare = {})
    {
        const QString data = testing_support::makeTempFolder(QStringLiteral("data")) + "/" + c.data;
        ASSERT_TRUE(QFile::copy(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/") + c.data, data));
        if (edit) {
            QFile file(data);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            file.close();
            // Each line is edited without its CR, which it keeps, so the file's line ends stay as they were.
            for (QString& line : lines) {
                const bool cr = line.endsWith(QLatin1Char('\r'));
                line = edit(cr ? line.chopped(1) : line) + (cr ? QStringLiteral("\r") : QString());
            }
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(lines.join(QLatin1Char('\n')).toUtf8());
        }
        m_window = std::make_unique<ZPRFormWindowController>();
        ASSERT_TRUE(m_window->openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS) + "/" + c.form, data, false, 0));
        ZPRFormWindowController& window = *m_window;
        if (prepare)
            prepare(window);
        if (c.step < 0) {
            window.toolbarItem(ZPRFormWindowController::Item::Print)->trigger();
        } else {
            window.handleCounts();
            const bool ten99 = window.is1099();
            const QStringList files = ten99 ? window.ten99StepFiles() : ZPRFormWindowController::w2StepFiles();
            if (c.step == 5 && ten99)
                window.prepare1096(files[5], nullptr);
            else if (c.step == 5)
                window.prepareW3(files[5], nullptr);
            else if (ten99)
                window.prepare1099(files[c.step], c.step);
            else
                window.prepareW2(files[c.step], c.step, 0);
        }
        ASSERT_FALSE(m_recorder->jobs.empty()) << "nothing printed";
    }

    // The set's pages shown one after another in the window, each caption's letters found in a
    // grab of its view: they stand within a point of where they printed.
    void expectCaptionsOnScreenWhereTheyPrinted(const Report& report)
    {
        ASSERT_EQ(m_recorder->jobs.size(), 1u);
        const printed_boxes::Job& job = m_recorder->jobs.front();
        ZPRFormView& view = *m_window->formView();
        constexpr double kScale = 4;
        int compared = 0;
        for (int n = 1; n <= int(job.sheets.size()); ++n) {
            const printed_boxes::Sheet& sheet = job.sheets[size_t(n - 1)];
            m_window->jumpToPage(n);
            ASSERT_EQ(view.currentForm()->fileName, sheet.page);
            view.setScale(kScale);
            const ZPRForm& page = *view.currentForm();
            for (ZPRFormTextView* textView : view.findChildren<ZPRFormTextView*>()) {
                const ZPRFormText* text = textView->formTextObject();
                const auto printed = std::find_if(report.captions.begin(), report.captions.end(), [&](const auto& p) {
                    return p.sheet == n && p.complete && p.index >= 0 && p.index < int(page.formTexts.size())
                           && page.formTexts[size_t(p.index)].get() == text;
                });
                // An inverted caption's black ground is no letter of it; a mark without a letter
                // or digit (a dash, a point) is read back with a box of no use here.
                if (!text || text->hideOnEntryScreen || text->invertedText || printed == report.captions.end()
                    || !text->text.contains(QRegularExpression(QStringLiteral("[A-Za-z0-9]"))))
                    continue;
                QImage grab(textView->size(), QImage::Format_ARGB32_Premultiplied);
                grab.fill(Qt::transparent);
                textView->render(&grab, {}, {}, QWidget::DrawChildren);
                QRect pixels;
                for (int y = 0; y < grab.height(); ++y)
                    for (int x = 0; x < grab.width(); ++x)
                        if (qAlpha(grab.pixel(x, y)) > 96)
                            pixels |= QRect(x, y, 1, 1);
                if (pixels.isEmpty())
                    continue;
                const QRectF onScreen(pixels.translated(textView->pos()));
                const QRectF screen(onScreen.topLeft() / kScale, onScreen.size() / kScale);
                const QRectF paper = printed->ink.translated(-sheet.shift);
                ++compared;
                const double off = std::max({std::abs(screen.left() - paper.left()), std::abs(screen.top() - paper.top()),
                                             std::abs(screen.right() - paper.right()), std::abs(screen.bottom() - paper.bottom())});
                EXPECT_LE(off, 1.0) << sheet.page.toStdString() << " \"" << text->text.toStdString() << "\" on screen "
                                    << screen.left() << "," << screen.top() << "-" << screen.right() << "," << screen.bottom()
                                    << " printed " << paper.left() << "," << paper.top() << "-" << paper.right() << ","
                                    << paper.bottom();
            }
            view.setScale(1);
        }
        EXPECT_GT(compared, 0);
    }

    platform::ScriptedPresenter m_presenter;
    processing_test::Sheets m_sheets;
    QString m_forms;
    std::unique_ptr<ZPRPdfPrintService> m_pdf;
    std::unique_ptr<Recorder> m_recorder;
    std::unique_ptr<ZPRFormWindowController> m_window;
};

class PrintedBoxes : public PrintingSets, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintedBoxes, EveryValueStandsInItsFieldClearOfCaptionsAndLines)
{
    const PrintCase& c = GetParam();
    print(c);
    if (HasFatalFailure())
        return;
    // TALLISK_KEEP_PRINTS names a folder that keeps the printed PDFs, to be looked at.
    if (const QString keep = qEnvironmentVariable("TALLISK_KEEP_PRINTS"); !keep.isEmpty())
        for (size_t n = 0; n < m_recorder->jobs.size(); ++n)
            QFile::copy(m_recorder->jobs[n].path, QStringLiteral("%1/%2-%3.pdf").arg(keep, c.name).arg(n + 1));
    const Report report = printed_boxes::check(m_recorder->jobs);
    SCOPED_TRACE(std::string(c.name) + ": " + report.summary().toStdString());
    if (c.values)
        EXPECT_GT(report.values, 0);
    EXPECT_TRUE(report.paper.isEmpty());
    EXPECT_EQ(report.count("outside"), 0);
    EXPECT_EQ(report.count("caption"), 0);
    EXPECT_EQ(report.count("line"), 0);
    EXPECT_EQ(report.count("unplaced"), 0);
    EXPECT_GT(report.captionWords, 0);
    if (c.captionsClear)
        EXPECT_EQ(report.count("caption on line"), 0);
    EXPECT_EQ(report.count("caption on caption"), 0);
    // With the default offsets every sheet keeps a quarter inch clear along its edges.
    for (const printed_boxes::Job& job : m_recorder->jobs) {
        const QStringList edge = printed_boxes::nearTheEdge(job.path, int(job.sheets.size()));
        EXPECT_TRUE(edge.isEmpty()) << edge.join(QLatin1Char('\n')).toStdString();
    }
    if (c.step < 0)
        expectCaptionsOnScreenWhereTheyPrinted(report);
}

// The sets and copies; a row is added here for each set or copy whose layout is right.
const PrintCase kCases[] = {
    {"Form941", "941_Form.ydl", "Sample_941.wqd", -1},
    {"OregonQuarterly", "OR_OQ_Form.ydl", "Sample_OR_OQ.wqd", -1},
    {"W2Set", "W-2.ydl", "Sample_W-2.wqd", -1},
    {"W2EmployerCopies", "W-2.ydl", "Sample_W-2.wqd", 0},
    {"W2FederalCopies", "W-2.ydl", "Sample_W-2.wqd", 1},
    {"W2StateCopies", "W-2.ydl", "Sample_W-2.wqd", 2},
    {"W2EmployeeCopies", "W-2.ydl", "Sample_W-2.wqd", 3},
    {"W2Notice", "W-2.ydl", "Sample_W-2.wqd", 4, true, false},
    {"W3", "W-2.ydl", "Sample_W-2.wqd", 5},
    {"Nec1099Set", "1099-NEC.ydl", "Sample_1099-NEC.wqd", -1},
    {"Nec1099PayerCopies", "1099-NEC.ydl", "Sample_1099-NEC.wqd", 0},
    {"Nec1099FederalCopies", "1099-NEC.ydl", "Sample_1099-NEC.wqd", 1},
    {"Nec1099StateCopies", "1099-NEC.ydl", "Sample_1099-NEC.wqd", 2},
    {"Nec1099RecipientCopies", "1099-NEC.ydl", "Sample_1099-NEC.wqd", 3},
    {"Nec1099Instructions", "1099-NEC.ydl", "Sample_1099-NEC.wqd", 4, true, false},
    {"Form1096", "1099-NEC.ydl", "Sample_1099-NEC.wqd", 5},
    {"Misc1099Set", "1099-MISC.ydl", "Sample_1099-MISC.wqd", -1},
    {"Misc1099PayerCopies", "1099-MISC.ydl", "Sample_1099-MISC.wqd", 0, true, true, false},
    {"Misc1099FederalCopies", "1099-MISC.ydl", "Sample_1099-MISC.wqd", 1},
    {"Misc1099StateCopies", "1099-MISC.ydl", "Sample_1099-MISC.wqd", 2, true, true, false},
    {"Misc1099RecipientCopies", "1099-MISC.ydl", "Sample_1099-MISC.wqd", 3},
    {"Misc1099Instructions", "1099-MISC.ydl", "Sample_1099-MISC.wqd", 4, true, false},
    {"Form1096Misc", "1099-MISC.ydl", "Sample_1099-MISC.wqd", 5},
};

std::vector<PrintCase> cases(bool laidOut)
{
    std::vector<PrintCase> chosen;
    for (const PrintCase& c : kCases)
        if (c.laidOut == laidOut)
            chosen.push_back(c);
    return chosen;
}

std::string caseName(const ::testing::TestParamInfo<PrintCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(SampleSets, PrintedBoxes, ::testing::ValuesIn(cases(true)), caseName);
// The cases whose layout is still being mended: run with --gtest_also_run_disabled_tests.
INSTANTIATE_TEST_SUITE_P(DISABLED_SampleSets, PrintedBoxes, ::testing::ValuesIn(cases(false)), caseName);

// Schedule B draws no cell for a day its month lacks (31 April, 29 February of a common year),
// in every quarter of a leap and a common year, and draws the cells of the days the month has.
class ScheduleBDays : public PrintingSets {};

TEST_F(ScheduleBDays, NoCellForADayTheMonthLacks)
{
    for (const int year : {2024, 2026})
        for (int quarter = 1; quarter <= 4; ++quarter) {
            SCOPED_TRACE(QStringLiteral("%1 quarter %2").arg(year).arg(quarter).toStdString());
            const QDate first(year, 3 * quarter - 2, 1);
            const QDate last = first.addMonths(3).addDays(-1);
            // The sample's third quarter made this one: its dates move by whole months, a day past
            // the end of its new month to that month's last.
            const auto toQuarter = [&](const QString& line) {
                if (line.startsWith(QLatin1String("DAT\t")))
                    return QStringLiteral("DAT\t%1\t%2\t0\t%3\t%4").arg(year).arg(quarter)
                        .arg(first.toString(QStringLiteral("MM/dd/yyyy")), last.toString(QStringLiteral("MM/dd/yyyy")));
                static const QRegularExpression date(QStringLiteral(R"((\d\d)/(\d\d)/2026)"));
                QString moved = line;
                QRegularExpressionMatch m;
                for (qsizetype at = 0; (m = date.match(moved, at)).hasMatch(); at = m.capturedStart() + 10) {
                    const QDate month = first.addMonths(std::clamp(m.captured(1).toInt() - 7, 0, 2));
                    const QDate day(month.year(), month.month(), std::min(m.captured(2).toInt(), month.daysInMonth()));
                    moved.replace(m.capturedStart(), 10, day.toString(QStringLiteral("MM/dd/yyyy")));
                }
                return moved;
            };
            m_recorder->jobs.clear();
            // Schedule B is a page of the set beside line 16's semiweekly box, which the clerk ticks.
            const auto semiweekly = [](ZPRFormWindowController& window) {
                for (qint64 n = 1; n <= window.formSet().size(); ++n)
                    if (window.formSet()[n - 1]->fileName == "941_Page_2.ydl")
                        for (const auto& field : window.formSet()[n - 1]->returnFormFields())
                            if (field->originalTitle == "CB_Semiweekly Depositor" && !field->isChecked()) {
                                window.jumpToPage(n);
                                window.pageControls()->fieldControl(*field)->click();
                            }
            };
            print({"ScheduleB", "941_Form.ydl", "Sample_941.wqd", -1}, toQuarter, semiweekly);
            if (HasFatalFailure())
                return;
            const printed_boxes::Job& job = m_recorder->jobs.front();
            const auto sheet = std::find_if(job.sheets.begin(), job.sheets.end(),
                                            [](const printed_boxes::Sheet& s) { return s.page == "Schedule_B.ydl"; });
            ASSERT_NE(sheet, job.sheets.end());
            const int n = int(sheet - job.sheets.begin()) + 1;
            const QString stem = QStringLiteral("%1-schedule-b").arg(job.path);
            print_test::runTool(QStringLiteral("pdftoppm"), {"-r", "144", "-gray", "-f", QString::number(n), "-l",
                                                             QString::number(n), "-singlefile", "-png", job.path, stem});
            const QImage image = QImage(stem + ".png").convertToFormat(QImage::Format_Grayscale8);
            ASSERT_FALSE(image.isNull());
            const ZPRForm* page = nullptr;
            for (ZPRForm* p : m_window->formSet())
                if (p->fileName == "Schedule_B.ydl")
                    page = p;
            ASSERT_TRUE(page);
            // Where a day's cell stands: from its day number to the right of its field, on the sheet.
            const auto cellOf = [&](const ZPRFormField& field, int day) {
                const QRectF frame = PageCoords{page->pageHeightInPoints()}.toQt(
                    field.frameRect.x(), field.frameRect.y(), field.frameRect.width(), field.frameRect.height());
                QRectF number;
                for (const auto& text : page->formTexts)
                    if (const QRectF box = text->viewFrame(); text->text == QString::number(day)
                        && std::abs(box.center().y() - frame.center().y()) < 6 && box.right() <= frame.left() + 2
                        && (number.isNull() || box.left() > number.left()))
                        number = box;
                return number.isNull() ? QRectF() : (frame | number).translated(sheet->shift);
            };
            // Ink darker than the records-copy watermark's grey outlines, which cross the cells.
            const auto inked = [&](const QRectF& area) {
                for (int y = int(area.top() * 2); y < int(area.bottom() * 2); ++y)
                    for (int x = int(area.left() * 2); x < int(area.right() * 2); ++x)
                        if (x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 150)
                            return true;
                return false;
            };
            int absent = 0;
            for (int m = 0; m < 3; ++m) {
                const QDate month = first.addMonths(m);
                for (int day = 28; day <= 31; ++day) {
                    const QString name = QStringLiteral("9410%1-%2").arg(m + 1).arg(day);
                    const ZPRFormField* field = nullptr;
                    for (const auto& f : page->returnFormFields())
                        if (f->originalTitle == name)
                            field = f.get();
                    ASSERT_TRUE(field) << name.toStdString();
                    const QRectF cell = cellOf(*field, day);
                    ASSERT_FALSE(cell.isNull()) << name.toStdString();
                    if (day > month.daysInMonth()) {
                        ++absent;
                        // Not a rule, a number or a shade inside it (its neighbours' rules and the
                        // amount of the day above stand at its edge).
                        EXPECT_FALSE(inked(cell.adjusted(1.5, 2.5, -1.5, -2.5))) << name.toStdString();
                    } else {
                        EXPECT_TRUE(inked(cell.adjusted(1.5, 2.5, -1.5, -2.5))) << name.toStdString();
                    }
                }
            }
            const int expected = quarter == 1 ? (QDate::isLeapYear(year) ? 2 : 3) : quarter == 2 ? 2 : 1;
            EXPECT_EQ(absent, expected);
        }
}

} // namespace
