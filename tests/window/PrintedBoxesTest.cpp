// The sample sets opened with their sample payroll data and printed as a payroll office prints
// them: the set from the window's Print item, and for W-2 and 1099 sets every copy of the print
// wizard. Every printed value must lie inside its field's rectangle, clear of the captions and of
// the box lines (PrintedBoxes.h reads the PDFs back). A set or copy is a row of the table.
#include "app/ShellServices.h"
#include "company/ZPRCompanyData.h"
#include "company/ui/ZPRCompanyWizardWindowController.h"
#include "tests/window/PrintedBoxes.h"
#include "tests/window/ProcessingTestSupport.h"
#include "window/ZPRFormWindowController.h"

#include <QAction>
#include <QFile>

#include <gtest/gtest.h>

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
};

// Test names and messages show the case by its name.
void PrintTo(const PrintCase& c, std::ostream* out) { *out << c.name; }

class PrintedBoxes : public ::testing::TestWithParam<PrintCase> {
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

    // Opens the case's set with its data and prints what the case prints.
    void print(const PrintCase& c)
    {
        const QString data = testing_support::makeTempFolder(QStringLiteral("data")) + "/" + c.data;
        ASSERT_TRUE(QFile::copy(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/") + c.data, data));
        m_window = std::make_unique<ZPRFormWindowController>();
        ASSERT_TRUE(m_window->openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS) + "/" + c.form, data, false, 0));
        ZPRFormWindowController& window = *m_window;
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

    platform::ScriptedPresenter m_presenter;
    processing_test::Sheets m_sheets;
    QString m_forms;
    std::unique_ptr<ZPRPdfPrintService> m_pdf;
    std::unique_ptr<Recorder> m_recorder;
    std::unique_ptr<ZPRFormWindowController> m_window;
};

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
    {"Misc1099PayerCopies", "1099-MISC.ydl", "Sample_1099-MISC.wqd", 0},
    {"Misc1099FederalCopies", "1099-MISC.ydl", "Sample_1099-MISC.wqd", 1},
    {"Misc1099StateCopies", "1099-MISC.ydl", "Sample_1099-MISC.wqd", 2},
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

} // namespace
