// Merging a second payroll-data file into an open set: the pages the first read added go (with
// their places among the matrix pages), the second file's pages come, the EIN stays, and the
// page shown stays among the pages left. A set reopened from an archive fills from a merged file
// as the set opened from its form with that file does.
#include "tests/form/PageBuilder.h"

#include "app/ShellServices.h"
#include "company/ZPRCompanyData.h"
#include "platform/Clock.h"

#include "form/FormFileCodec.h"
#include "form/ZPRForm.h"
#include "platform/Files.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "window/FormWindowServices.h"
#include "window/ZPRFormView.h"
#include "window/ZPRFormWindowController.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

namespace {

QString formText()
{
    QStringList pgv = {"PGV"};
    for (int i = 1; i <= 38; ++i)
        pgv << (i == 16 || i == 17 ? "None" : "0");
    return "VER\t10\nPGP\t8.50\t11.00\t72\t72\t1\n" + pgv.join('\t') + "\nDCN\tOne\tOne Page\t\t\t\t1\t0\t010125\t010125\tXXXXXX\t"
           + "Federal\tFE\n" + page_builder::fld("Name") + "\n" + page_builder::matrix("Wages*", 2) + "\n";
}

// A data file of the test's own: one employee name a line. The reader fills the first page with
// the first name and adds a continuation page for every further one, as the real reader does.
class LineReader : public PayrollDataReader {
public:
    struct Seen { QStringList paths; bool merging = false; };
    explicit LineReader(Seen& seen) : m_seen(seen) {}

    ZPRWQDSupport* wqdSupport() override { return nullptr; }
    void setIncludeAll(bool) override {}
    void setFormWindow(QWidget*) override {}
    QString vendorCode() const override { return {}; }
    void setVendorCode(const QString&) override {}
    void setEmployeesAreSortedBySSN(bool) override {}
    void setUIWagesFrom(qint32) override {}
    void setFormSet(ZPRFormArray*) override {}
    void setAnnualReportQuarterNumber(qint64) override {}
    void setFillingOutStateW2(bool) override {}
    void setMerging(bool merging) override { m_seen.merging = merging; }
    void setStateStrings(const QStringList*) override {}
    void setWindowController(ZPRFormWindowController* window) override { m_window = window; }
    void setFirstDate(const std::optional<QDateTime>&) override {}
    void setLastDate(const std::optional<QDateTime>&) override {}
    void setProperDatesFromQuarterSelect(qint64, ZPRFormArray&) override {}
    bool readWQD(const QString& path, ZPRFormArray& formSet, const ZPRFormArray*, ZPRWQDEfilerLink*, QString& ein) override
    {
        m_seen.paths << path;
        ein = QStringLiteral("98-7654321");
        const QStringList names = QString::fromUtf8(*platform::readWholeFile(path)).split('\n', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < names.size(); ++i) {
            ZPRForm* page = formSet.first();
            if (i > 0 && !m_window->readFormFile(false, &page, QString(), ZPRFormWindowController::kAppendPage, false))
                return false;
            page_builder::field(*page, "Name").setContents(names[i], true);
        }
        return true;
    }

private:
    Seen& m_seen;
    ZPRFormWindowController* m_window = nullptr;
};

TEST(MergeDataFile, TheSecondFilesPagesReplaceThePagesTheFirstAdded)
{
    testing_support::resetUserFolders();
    platform::ScriptedPresenter presenter;
    FormWindowServices::resetShared();
    LineReader::Seen seen;
    FormWindowServices::shared().makePayrollDataReader = [&seen] { return std::make_unique<LineReader>(seen); };
    const QString folder = testing_support::makeTempFolder(QStringLiteral("merge"));
    platform::writeFileAtomically(folder + "/Quarter Form.ydl", *FormFileCodec::encode(formText(), FormFileCodec::defaultKey()));
    platform::writeFileAtomically(folder + "/first.wqd", "Ann\nBob\nCy\n");
    platform::writeFileAtomically(folder + "/second.WQD", "Dee\nEd\n");
    platform::writeFileAtomically(folder + "/third.WQX", "Fay\n");

    ZPRFormWindowController window;
    ASSERT_TRUE(window.openWindowWithPath(folder + "/Quarter Form.ydl", folder + "/first.wqd", true, 0));
    ASSERT_EQ(window.maxPages(), 3);
    ASSERT_EQ(window.matrixSet().size(), 3);
    window.jumpToPage(3);   // a page the merge drops
    const QString einBefore = window.ein();

    presenter.answerOpenPanel({folder + "/second.WQD"});
    window.handleMergeDatafile();
    const auto opened = presenter.records().back();
    EXPECT_EQ(opened.title, "Select the additional data file to merge");
    EXPECT_EQ(opened.fileTypes, (QStringList{"wqd", "wqx"}));
    EXPECT_EQ(seen.paths.back(), folder + "/second.WQD");
    EXPECT_TRUE(seen.merging);
    EXPECT_EQ(window.ein(), einBefore);
    EXPECT_EQ(window.maxPages(), 2);
    ASSERT_EQ(window.formSet().size(), 2);
    EXPECT_EQ(page_builder::field(*window.formSet()[0], "Name").contents, "Dee");
    EXPECT_EQ(page_builder::field(*window.formSet()[1], "Name").contents, "Ed");
    EXPECT_EQ(window.matrixSet(), window.formSet());
    EXPECT_GE(window.pageOn(), 1);
    EXPECT_LE(window.pageOn(), 2);
    EXPECT_TRUE(window.formSet().mid(0, window.maxPages()).contains(window.formView()->currentForm()));
    EXPECT_EQ(window.pageCounterText(), QString("Page %1 of 2").arg(window.pageOn()));

    // A WQX file is converted first; the converted plain file is read.
    FormWindowServices::shared().convertWQXFromMerge = [&](const QString& path) -> std::optional<QString> {
        EXPECT_EQ(path, folder + "/third.WQX");
        return folder + "/first.wqd";
    };
    presenter.answerOpenPanel({folder + "/third.WQX"});
    window.handleMergeDatafile();
    EXPECT_EQ(seen.paths.back(), folder + "/first.wqd");
    EXPECT_EQ(window.maxPages(), 3);

    // A cancelled panel changes nothing.
    window.handleMergeDatafile();
    EXPECT_EQ(seen.paths.size(), 3);
    FormWindowServices::resetShared();
}

// The sample 941 set, archived after an open with a data file that held no payroll data, is
// reopened from the archive and the sample data merged into it: every page then holds what the
// set opened from its form with the sample data holds.
TEST(MergeDataFile, AnArchivedSampleSetFillsAsTheSetOpenedFromItsForm)
{
    testing_support::resetUserFolders();
    ZPRCompanyData::resetSharedInstance();
    FormWindowServices::resetShared();
    ShellServices::resetShared();   // the program's own reader, e-filer and archive hooks
    platform::ScriptedPresenter presenter;
    platform::setNowForTests(QDateTime(QDate(2026, 4, 20), QTime(9, 30)));
    const QString forms = testing_support::installSampleForms(QStringLiteral(TALLISK_SAMPLE_FORMS));
    const QString folder = testing_support::makeTempFolder(QStringLiteral("merge-archived"));
    const QString data = folder + "/Sample_941.wqd";
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALLISK_SOURCE_DIR "/resources/samples/Sample_941.wqd"), data));
    ASSERT_TRUE(platform::writeFileAtomically(folder + "/version-only.wqd", "VER\t3.02\tBrightledger\tLedgerly 4\r\n"));

    ZPRFormWindowController fromForm;
    ASSERT_TRUE(fromForm.openWindowWithPath(forms + "/941_Form.ydl", data, false, 0));

    // The archive: the set's form files, its header and its contents.
    const QString archive = testing_support::makeTempFolder(QStringLiteral("archive"));
    {
        ZPRFormWindowController unfilled;
        ASSERT_TRUE(unfilled.openWindowWithPath(forms + "/941_Form.ydl", folder + "/version-only.wqd", false, 0));
        QSet<QString> copied;
        for (const ZPRForm* page : unfilled.formSet())
            if (!copied.contains(page->fileName) && QFile::copy(forms + "/" + page->fileName, archive + "/" + page->fileName))
                copied.insert(page->fileName);
        unfilled.setupEFiler();
        ASSERT_TRUE(unfilled.efiler()->writeHeader(archive + "/header.xml"));
        ASSERT_TRUE(unfilled.efiler()->writeContents(archive + "/efile_content.xml"));
    }
    ZPRFormWindowController archived;
    ASSERT_TRUE(archived.openFromArchive(archive + "/941_Form.ydl", false, 0, QStringLiteral("A1")));
    const QString companyField = QStringLiteral("CName");
    ASSERT_NE(page_builder::values(*archived.formSet().first()), page_builder::values(*fromForm.formSet().first()));

    presenter.answerOpenPanel({data});
    archived.handleMergeDatafile();
    ASSERT_EQ(archived.formSet().size(), fromForm.formSet().size());
    for (qsizetype i = 0; i < fromForm.formSet().size(); ++i) {
        SCOPED_TRACE(fromForm.formSet()[i]->fileName.toStdString());
        EXPECT_EQ(page_builder::values(*archived.formSet()[i]), page_builder::values(*fromForm.formSet()[i]));
    }
    // What the data file says, read from it here: the company's name on page 1.
    EXPECT_EQ(archived.formSet().first()->returnNamedFieldContents(companyField), "Harrow & Pine Woodworks LLC");
    FormWindowServices::resetShared();
}

} // namespace
