// The filing header and contents files as the e-filer writes them: golden files of a quarterly
// set, a W-2 set and a contents set of two reports with a transmittal page, the rules of their
// lines, the per-state employee counts the payroll-data reader gives, the form check, and
// failures to write.
#include "tests/efile/FilingFixture.h"

#include "company/ZPRCompanyData.h"
#include "employees/ZPRWQDEmployeeManager.h"
#include "import/ZPRWQDSupport.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "platform/TextEncoding.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace filing_fixture;

namespace {

// Five employees: two taxed by "N&J", then three by NY, one of whom lives in CA, so that CA
// has a resident but no employee taxed there. The "N&J" ones come first in the file, so neither
// the file's order nor the alphabet's gives the state list's order.
const QByteArray kPayrollData = "VER\t3.02\tBrightledger\tBrightledger Payroll 7\r\n"
                                "EMP\tAda\t\t\t\t\t\t\t\t\tN&J\r\nGEN\t04/15/2024\r\nESI\tN&J\t04/15/2024\r\n"
                                "EMP\tBo\t\t\t\t\t\t\t\t\tN&J\r\nGEN\t04/15/2024\r\nESI\tN&J\t04/15/2024\r\n"
                                "EMP\tCy\t\t\t\t\t\t\t\t\tNY\r\nGEN\t04/15/2024\r\nESI\tNY\t04/15/2024\r\n"
                                "EMP\tDi\t\t\t\t\t\t\t\t\tNY\r\nGEN\t04/15/2024\r\nESI\tNY\t04/15/2024\r\n"
                                "EMP\tEd\t\t\t\t\t\t\t\t\tCA\r\nGEN\t04/15/2024\r\nESI\tNY\t04/15/2024\r\n";

class EFiling : public ::testing::Test {
protected:
    void SetUp() override
    {
        storeFilingCompany();
        platform::setNowForTests(QDateTime(QDate(2024, 7, 15), QTime(9, 30)));
        folder = testing_support::makeTempFolder(QStringLiteral("efile"));
    }
    void TearDown() override { ZPRCompanyData::resetSharedInstance(); }

    // The e-filer as the form window sets it up for the set.
    void setUp(ZPREFiling& efiler, const PageSet& set)
    {
        efiler.setVersions(QStringLiteral("2.7.1"), QStringLiteral("145"));
        efiler.setFormSet(set.pages);
        efiler.setEin(QStringLiteral("12-3456789"));
        efiler.setVendorCode(QStringLiteral("ZEL318"));
        efiler.setFormTitle(set.pages.first()->returnFormTitle());
        efiler.setFormState(QStringLiteral("FE"));
        efiler.setFormType(set.pages.first()->returnFormType());
    }

    // Compares the file with the golden one byte for byte. With TALLISK_WRITE_GOLDEN set the
    // golden file is written instead, to be read over before it is kept.
    void expectGolden(const QString& written, const QString& name)
    {
        const QByteArray actual = fileBytes(written);
        EXPECT_FALSE(actual.contains('\n')) << name.toStdString();
        if (qEnvironmentVariableIsSet("TALLISK_WRITE_GOLDEN")) {
            QFile copy(QStringLiteral(TALLISK_FIXTURES "/") + name);
            ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
            copy.write(actual);
            return;
        }
        EXPECT_EQ(actual, golden(name)) << name.toStdString();
    }

    // The reader of a form window that has read kPayrollData, with the program's employee list.
    // It fills a set of its own, so the filing's pages keep the values of their golden files.
    ZPRWQDSupport& payrollData()
    {
        if (!reader) {
            ZPRWQDEmployeeManager::install();   // as the program's start does
            reader = std::make_unique<ZPRWQDSupport>();
            reader->setFormSet(&readerPages);
            const QString path = QDir(folder).filePath(QStringLiteral("payroll.wqd"));
            EXPECT_TRUE(platform::writeFileAtomically(path, kPayrollData));
            QString ein;
            EXPECT_TRUE(reader->readWQD(path, readerPages, nullptr, nullptr, ein));
        }
        return *reader;
    }

    QString folder;
    platform::ScriptedPresenter presenter;
    ZPRFormArray readerPages;
    std::unique_ptr<ZPRWQDSupport> reader;
};

TEST_F(EFiling, HeaderOfAQuarterlyForm)
{
    PageSet set = quarterlySet();
    ZPREFiling efiler;
    setUp(efiler, set);
    efiler.setWqdSupport(&payrollData());
    efiler.setStateStrings({QStringLiteral("NY"), QStringLiteral("CA"), QStringLiteral("N&J")});
    efiler.setWQDDates(2024, 2, 4, 2);
    efiler.setFirstDate(QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    efiler.setLastDate(QDateTime(QDate(2000, 6, 30), QTime(0, 0)));   // the year 2000 stands for none
    efiler.setSignatureResult(2);
    efiler.setCounts(7, 3, 0);
    EXPECT_EQ(efiler.employeesCount(), 7);   // a 941 carries its employees too
    EXPECT_EQ(efiler.internalTitle(), "941 & Schedule B");

    EXPECT_TRUE(efiler.writeHeader(folder + "/header.xml"));
    expectGolden(folder + "/header.xml", "header_941.xml");
    EXPECT_EQ(efiler.sourceProgram(), "Unknown");
    EXPECT_TRUE(presenter.records().empty());
}

TEST_F(EFiling, HeaderOfAW2FormWithoutAYear)
{
    PageSet set = w2Set();
    ZPREFiling efiler;
    setUp(efiler, set);
    efiler.setVersions(QStringLiteral("5"), QStringLiteral("145"));
    efiler.setSourceProgram(QStringLiteral("Payroll <Pro>"));
    efiler.setWqdSupport(&payrollData());
    efiler.setStateStrings({QStringLiteral("NY")});
    efiler.setEfileCenterOption(1);   // NY has employees, but this option writes no state items
    efiler.setWQDDates(-1, 0, 0, 0);
    efiler.setFirstDate(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    efiler.setCounts(2, 1, 2);
    page_builder::field(*set.pages[0], "Check_Amount").setContents(QString(), true);

    EXPECT_TRUE(efiler.writeHeader(folder + "/header.xml"));
    expectGolden(folder + "/header.xml", "header_w2.xml");
    EXPECT_EQ(efiler.year(), 2023);   // nothing names a year: kept for the filing
    // With a report period on page 1, its year stands in for the missing one.
    set.pages[0]->setReportStart(QDate(2025, 1, 1));
    efiler.setWQDDates(-1, 0, 0, 0);
    EXPECT_TRUE(efiler.writeHeader(folder + "/header.xml"));
    const QString text = QString::fromLatin1(fileBytes(folder + "/header.xml"));
    EXPECT_TRUE(text.contains("<FilingFirstDate>01/01/2025</FilingFirstDate>"));
    EXPECT_TRUE(text.contains("<FilingLastDate>12/31/2025</FilingLastDate>"));
    EXPECT_TRUE(text.contains("<FormLastDate>12/31/2025</FormLastDate>"));
    EXPECT_EQ(efiler.year(), 2025);
}

TEST_F(EFiling, PerStateEmployeeCountsAreTheReadersInTheStateListsOrder)
{
    const struct {
        const char* what;
        QStringList states;
        qint64 option;
        bool withReader;
        QStringList items;   // name and value of each per-state item, in header order
    } cases[] = {
        {"list order, CA has no taxed employee", {"NY", "CA", "N&J"}, 0, true, {"NY=3", "N&amp;J=2"}},
        {"the other order, another option", {"N&J", "CA", "NY"}, 2, true, {"N&amp;J=2", "NY=3"}},
        {"option 1", {"NY", "N&J"}, 1, true, {}},
        {"no reader", {"NY", "N&J"}, 0, false, {}},
    };
    static const QRegularExpression item(
        QStringLiteral("<ExtendedName>([^<]*)_EMPCOUNT</ExtendedName>\r\t+<ExtendedValue>([^<]*)</ExtendedValue>"));
    PageSet set = w2Set();
    for (const auto& c : cases) {
        ZPREFiling efiler;
        setUp(efiler, set);
        efiler.setWqdSupport(c.withReader ? &payrollData() : nullptr);
        efiler.setStateStrings(c.states);
        efiler.setEfileCenterOption(c.option);
        ASSERT_TRUE(efiler.writeHeader(folder + "/header.xml")) << c.what;
        QStringList written;
        for (const auto& match : item.globalMatch(QString::fromLatin1(fileBytes(folder + "/header.xml"))))
            written << match.captured(1) + "=" + match.captured(2);
        EXPECT_EQ(written, c.items) << c.what;
    }
    EXPECT_TRUE(presenter.records().empty());
}

TEST_F(EFiling, ContentsOfTwoReportsAndATransmittalPage)
{
    PageSet set = contentsSet(true);
    auto transmittal = transmittalPage(true);
    ZPREFiling efiler;
    setUp(efiler, set);
    efiler.setFormState(QStringLiteral("F&E"));
    efiler.setOptionalForm(transmittal.get());
    EXPECT_TRUE(efiler.writeContents(folder + "/efile_content.xml"));
    expectGolden(folder + "/efile_content.xml", "contents_two_reports.xml");
    EXPECT_TRUE(efiler.body().isEmpty());
    EXPECT_TRUE(presenter.records().empty());
}

TEST_F(EFiling, VersionsAndFormItems)
{
    const struct {
        std::optional<QString> version;
        const char* major;
        const char* minor;
    } versions[] = {{QStringLiteral("2.7.1"), "2", "7"}, {QStringLiteral("5"), "5", "1"}, {std::nullopt, "4", "1"}};
    PageSet set = quarterlySet();
    for (const auto& v : versions) {
        ZPREFiling efiler;
        setUp(efiler, set);
        efiler.setVersions(v.version, QStringLiteral("9"));
        ASSERT_TRUE(efiler.writeHeader(folder + "/h.xml"));
        const QString text = QString::fromLatin1(fileBytes(folder + "/h.xml"));
        EXPECT_TRUE(text.contains(QStringLiteral("<MajorVersion>%1</MajorVersion>").arg(v.major))) << v.major;
        EXPECT_TRUE(text.contains(QStringLiteral("<MinorVersion>%1</MinorVersion>").arg(v.minor))) << v.minor;
    }

    const struct {
        const char* fileName;
        const char* formName;
        const char* formItem;
    } names[] = {{"Form 941.ydl", "Form_941", "Form_941"},
                 {"Schedule.B.ydl", "Schedule.B", "ScheduleB"},
                 {"NoExtension", "NoExtension", "NoExtension"},
                 {"a b.c d.YDL", "a_b.c_d", "a_bc_d"}};
    for (const auto& n : names) {
        EXPECT_EQ(ZPREFiling::formNameOfFile(n.fileName), n.formName);
        EXPECT_EQ(ZPREFiling::formItemOfFile(n.fileName), n.formItem);
    }
}

TEST_F(EFiling, TheFirstIncludedPageMustBeTheWindowsForm)
{
    PageSet set = quarterlySet();
    set.pages[0]->setIncludeInXMLHeader(false);   // not considered: the check falls on page 2
    set.pages[1]->secondaryTitle = QStringLiteral("Form 940");
    ZPREFiling efiler;
    setUp(efiler, set);
    efiler.setFormTitle(QStringLiteral("Form 941"));
    EXPECT_FALSE(efiler.writeHeader(folder + "/header.xml"));
    EXPECT_TRUE(efiler.abortEFile());
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].title, "Efiling Error!");
    EXPECT_EQ(presenter.alerts()[0].text,
              "There was an error generating your efile. Found \"Form 940\", expected \"Form 941\". Please close the form "
              "window for \"Form 940\" before trying to efile again. If you continue to see this warning, please "
              "contact Technical Support.");
    EXPECT_EQ(presenter.alerts()[0].buttons, QStringList{"OK"});
    // The header is still whole XML: the filing block ends early, every element is closed.
    const QString text = platform::fromMacRoman(fileBytes(folder + "/header.xml"));
    EXPECT_TRUE(text.endsWith("\t\t\t\t<ExtendedValue>0</ExtendedValue>\r\t\t\t</ExtendedData>\r\t\t</Filing>\r\t</Filings>\r</Batch>\r"))
        << text.right(120).toStdString();
    EXPECT_FALSE(text.contains("<ExtendedName>FORM</ExtendedName>"));
}

TEST_F(EFiling, FilesThatCannotBeWrittenAnswerNoAfterAnAlert)
{
    PageSet set = quarterlySet();
    ZPREFiling efiler;
    setUp(efiler, set);
    const QString missing = folder + "/no such folder/header.xml";
    EXPECT_FALSE(efiler.writeHeader(missing));
    EXPECT_FALSE(efiler.writeContents(folder + "/no such folder/efile_content.xml"));
    ASSERT_EQ(presenter.alerts().size(), 2u);
    for (const auto& alert : presenter.alerts()) {
        EXPECT_EQ(alert.text, "No recovery suggestion exists for this error.");
        EXPECT_EQ(alert.buttons, QStringList{"OK"});
    }

    // A company name Mac OS Roman cannot hold stops the header.
    presenter.clear();
    ZPRCompanyData::sharedInstance().companyForEIN("12-3456789", false)->setValue("name", QStringLiteral("\u4E2D\u6587 Ltd"));
    EXPECT_FALSE(efiler.writeHeader(folder + "/header.xml"));
    EXPECT_EQ(presenter.alerts().size(), 1u);
    EXPECT_FALSE(QFile::exists(folder + "/header.xml"));

    // A block that cannot be appended ends the contents with an alert.
    presenter.clear();
    efiler.addToBlock(QStringLiteral("<KesnReports>"));
    EXPECT_FALSE(efiler.flushAndEmptyBlock(folder));   // a folder takes no block
    EXPECT_EQ(presenter.alerts().size(), 1u);
    EXPECT_TRUE(efiler.body().isEmpty());
}

TEST_F(EFiling, CompanyMissingFromTheStoreGivesEmptyBlocks)
{
    PageSet set = quarterlySet();
    ZPREFiling efiler;
    setUp(efiler, set);
    efiler.setEin(QStringLiteral("99-0000000"));
    ASSERT_TRUE(efiler.writeHeader(folder + "/header.xml"));
    const QString text = platform::fromMacRoman(fileBytes(folder + "/header.xml"));
    for (const char* line : {"\t\t<SenderName></SenderName>\r", "\t\t\t\t<PreparerName></PreparerName>\r",
                             "\t\t\t\t<TaxPayerEmail></TaxPayerEmail>\r"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line;
}

} // namespace
