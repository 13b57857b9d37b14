// The sample form library as the build scrambles it: every form opens without a complaint about
// its records, prints with its own title, and the copy layouts, transmittals and state forms
// that the program reads by fixed names are found in the installed Forms folder.
#include "tests/window/PageTestSupport.h"
#include "tests/window/WindowTestSupport.h"

#include "platform/Files.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPrintService.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

// The file name carries its ".ydl" ending. The tests cut four characters to get the stem shared
// with the form's .txt source and its kept PDF: "W-2.ydl" gives "W-2". An entry without a
// four-character ending would miss its source.
struct SampleForm {
    const char* file;
    // Compared with upper and lower case kept, after the page's white space is folded. Write it
    // with single spaces even where the printed page breaks the line.
    const char* title; // words of the printed page that pdftotext must find
};

// Every form source of resources/forms/src, with a title line of its page.
const SampleForm kSampleForms[] = {
    {"941_Form.ydl", "Employer's QUARTERLY Federal Tax Return"},
    {"941_Page_2.ydl", "Tell us about your deposit schedule"},
    {"Schedule_B.ydl", "Report of Tax Liability for Semiweekly Schedule Depositors"},
    {"941-V.ydl", "Payment Voucher"},
    {"W-2.ydl", "Copy A—For Social Security Administration"},
    {"W-2_SSA.ydl", "Copy A—For Social Security Administration"},
    {"W-2_EMPLOYER.ydl", "Copy D—For Employer"},
    {"W-2_STATE.ydl", "Copy 1—For State, City, or Local Tax Department"},
    {"W-2_EMPLOYEE.ydl", "Copy C—For EMPLOYEE'S RECORDS"},
    {"W-2_NOTICE.ydl", "Notice to Employee"},
    {"W-3_SSA.ydl", "Transmittal of Wage and Tax Statements"},
    {"OR_OQ_Form.ydl", "Oregon Quarterly Tax Report"},
    {"OR_132_Form.ydl", "Employee Detail Report"},
    {"OR_WR_EFile.ydl", "Oregon Annual Withholding Tax Reconciliation Report"},
    {"1099-NEC.ydl", "Nonemployee Compensation"},
    {"1099-NEC PAYER.ydl", "For Payer"},
    {"1099-NEC STATE.ydl", "For State Tax Department"},
    {"1099-NEC RECIPIENT.ydl", "For Recipient"},
    {"1099-NEC INSTRUCTIONS.ydl", "Instructions for Recipient"},
    {"1099-MISC.ydl", "Miscellaneous Information"},
    {"1099-MISC_PAYER.ydl", "For Payer"},
    {"1099-MISC_STATE.ydl", "For State Tax Department"},
    {"1099-MISC_RECIPIENT.ydl", "For Recipient"},
    {"1099-MISC_INSTRUCTIONS.ydl", "Instructions for Recipient"},
    {"1096_FEDERAL_FORM.ydl", "Annual Summary and Transmittal of"},
};

// The "-" sends the text to standard output, from where it is read as UTF-8. A tool that does not
// start or finish is not reported here: the result is then empty or partial, and the caller's
// search for the title fails instead.
QString pdfText(const QString& path)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// A title that wraps on the page comes out of pdftotext with line breaks or runs of spaces.
// "Annual Summary\n  and Transmittal of" becomes "Annual Summary and Transmittal of", so one plain
// search finds it.
QString folded(QString text) { return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")); }

} // namespace

// Checks the table against the source folder first, then opens and prints each form in a window of
// its own. An ASSERT that fails inside the loop ends the whole test, so the forms after it are not
// tried.
TEST(SampleForms, EveryFormOpensWithoutABrokenRecordAndPrintsItsTitle)
{
    window_test::startWindowTest();
    platform::ScriptedPresenter presenter;
    const QString sources = testing_support::sourceDir() + QStringLiteral("/resources/forms/src");
    const QStringList listed = [] {
        QStringList names;
        for (const SampleForm& form : kSampleForms)
            names << QString::fromUtf8(form.file).chopped(4);
        return names;
    }();
    // The check runs from the folder to the table: a new .txt source without an entry in
    // kSampleForms fails here. The other direction is covered below, where an entry without a
    // built form fails to open.
    for (const QString& source : QDir(sources).entryList({QStringLiteral("*.txt")}, QDir::Files))
        EXPECT_TRUE(listed.contains(source.chopped(4))) << "no case for " << source.toStdString();

    for (const SampleForm& form : kSampleForms) {
        SCOPED_TRACE(form.file);
        const QString folder = testing_support::makeTempFolder(QStringLiteral("sample-print"));
        // The service is not handed to the window. It has to exist before Print is triggered,
        // since the job is looked for in this object afterwards.
        ZPRPdfPrintService service(folder);
        // The log may already hold text from earlier forms, so its length is noted and just the
        // part added while this form opens must be empty.
        const qsizetype logBefore = window_test::systemLogText().size();
        ZPRFormWindowController window;
        ASSERT_TRUE(window.openWindowWithPath(QStringLiteral(TALLISK_SAMPLE_FORMS) + "/" + form.file, QString(), true, 0));
        EXPECT_EQ(window_test::systemLogText().mid(logBefore), QString());

        window.toolbarItem(ZPRFormWindowController::Item::Print)->trigger();
        // One form gives one job. Both checks are ASSERTs because the code below takes front(),
        // which an empty list does not have.
        ASSERT_EQ(service.jobs().size(), 1u);
        ASSERT_TRUE(service.jobs().front().printed);
        // Kept beside the test program for a look at the pages.
        const QString look = QStringLiteral(TALLISK_BINARY_DIR) + QStringLiteral("/sample-forms");
        QDir().mkpath(look);
        // QFile::copy does not overwrite an existing file, so the PDF of an earlier run is removed
        // first. Without this the folder would keep showing the old page.
        QFile::remove(look + "/" + QString::fromUtf8(form.file).chopped(4) + ".pdf");
        QFile::copy(service.jobs().front().path, look + "/" + QString::fromUtf8(form.file).chopped(4) + ".pdf");
        const QString words = folded(pdfText(service.jobs().front().path));
        EXPECT_TRUE(words.contains(QString::fromUtf8(form.title))) << words.left(600).toStdString();
    }
}

// The form type a page's document record gives it (column 11 of DCN).
QString documentFormType(const QString& path)
{
    // The file is dereferenced without a check, so the path must name a readable file. The first
    // DCN record decides, in upper or lower case, and value() gives an empty string for a record
    // shorter than twelve columns.
    for (const QStringList& record : FormFileCodec::readRecords(*platform::readWholeFile(path), FormFileCodec::defaultKey()))
        if (record.value(0).compare(QStringLiteral("DCN"), Qt::CaseInsensitive) == 0)
            return record.value(11);
    // A file without a DCN record gives an empty type, which matches none of the types expected
    // below.
    return QString();
}

// Each fixed name must lead to a file in the installed folder and that file must carry the form
// type listed for it, so a name that resolves to the wrong kind of form fails as well.
TEST(SampleForms, TheFixedCopyLayoutAndStateFormNamesResolveInTheFormsFolder)
{
    testing_support::resetUserFolders();
    const QString forms = testing_support::installSampleForms(QStringLiteral(TALLISK_SAMPLE_FORMS));
    // Most names are written with ".YDL" while the sample files end in ".ydl". They are spelt as
    // fixed names on purpose: "W-2_SSA.YDL" has to find "W-2_SSA.ydl" even where file names are
    // case-sensitive.
    const struct {
        const char* name;
        const char* formType;
    } kFixed[] = {
        {"W-2_EMPLOYER.YDL", "W2"}, {"W-2_SSA.YDL", "W2"}, {"W-2_STATE.YDL", "W2"}, {"W-2_EMPLOYEE.YDL", "W2"},
        {"W-2_NOTICE.YDL", "W2"}, {"W-3_SSA.YDL", "W2"}, {"1099-MISC_PAYER.YDL", "1099"}, {"1099-MISC.YDL", "1099"},
        {"1099-MISC_STATE.YDL", "1099"}, {"1099-MISC_RECIPIENT.YDL", "1099"}, {"1099-MISC_INSTRUCTIONS.YDL", "1099"},
        {"1099-NEC PAYER.YDL", "1099"}, {"1099-NEC.YDL", "1099"}, {"1099-NEC STATE.YDL", "1099"},
        {"1099-NEC RECIPIENT.YDL", "1099"}, {"1099-NEC INSTRUCTIONS.YDL", "1099"}, {"1096_FEDERAL_FORM.YDL", "1099"},
        {"OR_WR_EFile.ydl", "State"},
    };
    for (const auto& fixed : kFixed) {
        SCOPED_TRACE(fixed.name);
        const auto found = platform::findFileIgnoringCase(forms, QString::fromUtf8(fixed.name));
        // Has to stop the test when nothing is found, because the next line dereferences the
        // result.
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(documentFormType(*found), QString::fromUtf8(fixed.formType));
    }
    // The NEC page is known by its exact installed name.
    EXPECT_TRUE(QFileInfo::exists(forms + QStringLiteral("/1099-NEC.ydl")));
}
