// The readers of an archived filing: the header makes the filing's company current (or creates
// it), the contents put every value back on its page, and both read what the e-filer wrote.
#include "tests/efile/FilingFixture.h"

#include "company/ZPRCompanyData.h"
#include "efile/ZPRArchiveContentsParser.h"
#include "efile/ZPRArchiveHeaderParser.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "platform/SystemLog.h"
#include "platform/TextEncoding.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace filing_fixture;

namespace {

class ArchiveReaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZPRCompanyData::resetSharedInstance();
        platform::setNowForTests(QDateTime(QDate(2024, 7, 15), QTime(9, 30)));
        folder = testing_support::makeTempFolder(QStringLiteral("archive"));
    }
    void TearDown() override { ZPRCompanyData::resetSharedInstance(); }

    QString writeHeader(const QString& text)
    {
        const QString path = folder + QStringLiteral("/header.xml");
        platform::writeFileAtomically(path, platform::toMacRoman(text));
        return path;
    }

    // The reader's way of adding a page: one more copy of the source's kind, placed at index.
    ZPRArchiveContentsParser::InsertPage inserter(PageSet& set)
    {
        return [&set, this](ZPRForm& source, qsizetype index) -> ZPRForm* {
            inserted.append(QStringLiteral("%1@%2").arg(source.fileName).arg(index));
            return insertCopy(set, source, index);
        };
    }

    QString folder;
    QStringList inserted;
    platform::ScriptedPresenter presenter;
};

QString header(const QString& filing)
{
    return QStringLiteral("<Batch>\r\t<Vendor>\r\t\t<VendorCode>  PWB563 </VendorCode>\r\t\t<VendorApp>Books</VendorApp>\r"
                          "\t</Vendor>\r\t<Sender>\r\t\t<SenderName>Prep &amp; Co</SenderName>\r\t\t<SenderEIN>98-7654321</SenderEIN>\r"
                          "\t\t<SenderCity>\r\t\t\tTroy\r\t\t</SenderCity>\r\t</Sender>\r\t<Filings>\r\t\t<Filing>\r%1"
                          "\t\t\t<FilingFirstDate>04/01/2024</FilingFirstDate>\r\t\t\t<FilingLastDate>06/30/2024</FilingLastDate>\r"
                          "\t\t\t<TaxPayer>\r\t\t\t\t<TaxPayerName>Caf\u00E9 Rouge</TaxPayerName>\r"
                          "\t\t\t\t<TaxPayerEIN>12-3456789</TaxPayerEIN>\r\t\t\t\t<TaxPayerCity>Albany</TaxPayerCity>\r"
                          "\t\t\t</TaxPayer>\r\t\t</Filing>\r\t</Filings>\r</Batch>\r")
        .arg(filing);
}

// The preparer flag decides whose values the new company takes.
TEST_F(ArchiveReaders, AHeaderOfAnUnknownCompanyCreatesIt)
{
    const struct {
        const char* flagLine;
        const char* thirdPartyFiler;
        const char* name;
        const char* city;
        const char* preparerName;
    } cases[] = {
        {"", "X", "Caf\u00E9 Rouge", "Albany", "Prep & Co"},
        {"\t\t\t<Preparer>\r\t\t\t\t<PreparerIsTaxpayer></PreparerIsTaxpayer>\r\t\t\t</Preparer>\r", "X", "Caf\u00E9 Rouge", "Albany", "Prep & Co"},
        {"\t\t\t<Preparer>\r\t\t\t\t<PreparerIsTaxpayer>1</PreparerIsTaxpayer>\r\t\t\t</Preparer>\r", "X", "Caf\u00E9 Rouge", "Albany", "Prep & Co"},
        {"\t\t\t<Preparer>\r\t\t\t\t<PreparerIsTaxpayer>0</PreparerIsTaxpayer>\r\t\t\t</Preparer>\r", "", "Prep & Co", "Troy", nullptr},
    };
    for (const auto& c : cases) {
        ZPRCompanyData::resetSharedInstance();
        ZPRArchiveHeaderParser parser;
        ASSERT_TRUE(parser.checkHeaderFile(writeHeader(header(QString::fromUtf8(c.flagLine)))));
        EXPECT_EQ(parser.vendorCode(), "PWB563");
        EXPECT_EQ(parser.vendorApp(), "Books");
        EXPECT_EQ(parser.ein(), "12-3456789");
        EXPECT_EQ(parser.firstDate(), "04/01/2024");
        EXPECT_EQ(parser.lastDate(), "06/30/2024");
        EXPECT_FALSE(parser.parsedCompany().contains("Sender"));   // only innermost elements count

        const ZPRCompanyData& store = ZPRCompanyData::sharedInstance();
        ASSERT_EQ(store.companies().size(), 1u) << c.flagLine;
        const CompanyRecord* company = store.currentCompany();
        ASSERT_EQ(company, store.companies().front().get());
        EXPECT_EQ(company->text("thirdPartyFiler"), c.thirdPartyFiler);
        EXPECT_EQ(company->text("name"), QString::fromUtf8(c.name));
        EXPECT_EQ(company->text("city"), c.city);
        EXPECT_EQ(company->text("contactemail"), "");
        EXPECT_EQ(company->text("companyName35Field"), c.preparerName ? c.preparerName : "");
        if (c.preparerName) {
            EXPECT_EQ(company->text("ein35Field"), "98-7654321");
            EXPECT_EQ(company->text("city35Field"), "Troy");
        }
    }
}

TEST_F(ArchiveReaders, AHeaderOfAKnownCompanyOnlyMakesItCurrent)
{
    storeFilingCompany();
    ZPRCompanyData& store = ZPRCompanyData::sharedInstance();
    store.addCompany(ZPRCompanyData::newCompany(QStringLiteral("55-5555555")), true);
    const CompanyRecord before = *store.companies().front();
    ZPRArchiveHeaderParser parser;
    ASSERT_TRUE(parser.checkHeaderFile(writeHeader(header(QString()))));
    EXPECT_EQ(store.companies().size(), 2u);
    EXPECT_EQ(store.currentCompany(), store.companies().front().get());
    EXPECT_EQ(*store.currentCompany(), before);
}

TEST_F(ArchiveReaders, AHeaderWithoutAnEINCreatesNoCompany)
{
    storeFilingCompany();
    ZPRCompanyData& store = ZPRCompanyData::sharedInstance();
    store.addCompany(ZPRCompanyData::returnEmptyCompany(), false);   // a stored record without EIN stays unused
    QString text = header(QString());
    text.remove(QStringLiteral("<TaxPayerEIN>12-3456789</TaxPayerEIN>"));
    ZPRArchiveHeaderParser parser;
    EXPECT_TRUE(parser.checkHeaderFile(writeHeader(text)));
    EXPECT_EQ(parser.ein(), "");
    EXPECT_EQ(parser.vendorCode(), "PWB563");
    EXPECT_EQ(store.companies().size(), 2u);
    EXPECT_EQ(store.currentCompany(), nullptr);
    EXPECT_TRUE(QString::fromUtf8(platform::readWholeFile(platform::systemLogPath()).value_or(""))
                    .contains("names no taxpayer EIN; no company was made current."));
}

TEST_F(ArchiveReaders, BrokenOrHostileHeadersKeepWhatWasRead)
{
    ZPRArchiveHeaderParser missing;
    EXPECT_FALSE(missing.checkHeaderFile(folder + "/none.xml"));
    EXPECT_TRUE(ZPRCompanyData::sharedInstance().companies().empty());

    // An external entity is never fetched; the text breaks off where the reader stops.
    platform::writeFileAtomically(folder + "/secret.txt", "SECRET");
    ZPRArchiveHeaderParser hostile;
    EXPECT_TRUE(hostile.parseWithFile(writeHeader(
        QStringLiteral("<!DOCTYPE Batch [<!ENTITY x SYSTEM \"file://%1/secret.txt\">]>\r<Batch>\r\t<VendorCode>V1</VendorCode>\r"
                       "\t<VendorApp>&x;</VendorApp>\r\t<TaxPayerEIN>12-3456789</TaxPayerEIN>\r</Batch>\r").arg(folder))));
    EXPECT_EQ(hostile.vendorCode(), "V1");
    EXPECT_FALSE(hostile.vendorApp().contains("SECRET"));

    ZPRArchiveHeaderParser cut;
    EXPECT_TRUE(cut.parseWithFile(writeHeader(QStringLiteral("<Batch>\r<VendorCode>V2</VendorCode>\r<TaxPayerEIN>12-34"))));
    EXPECT_EQ(cut.vendorCode(), "V2");
    EXPECT_EQ(cut.ein(), "");
}

// What the e-filer writes, the readers give back: the company from the header, and every value
// on its page from the contents, pages the chain lacks inserted as copies of the page before.
TEST_F(ArchiveReaders, WriteThenReadRestoresTheFiling)
{
    storeFilingCompany();
    PageSet filed = contentsSet(true);
    auto filedTransmittal = transmittalPage(true);
    filed.pages.append(filedTransmittal.get());   // the transmittal is filed as the set's last page here
    ZPREFiling efiler;
    efiler.setFormSet(filed.pages);
    efiler.setEin(QStringLiteral("12-3456789"));
    efiler.setFormTitle(filed.pages.first()->returnFormTitle());
    efiler.setFirstDate(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    efiler.setLastDate(QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
    efiler.setVendorCode(QStringLiteral("ZEL318"));
    ASSERT_TRUE(efiler.writeHeader(folder + "/header.xml"));
    ASSERT_TRUE(efiler.writeContents(folder + "/efile_content.xml"));

    ZPRCompanyData::resetSharedInstance();
    ZPRArchiveHeaderParser header;
    ASSERT_TRUE(header.checkHeaderFile(folder + "/header.xml"));
    EXPECT_EQ(header.ein(), "12-3456789");
    EXPECT_EQ(header.vendorCode(), "ZEL318");
    EXPECT_EQ(header.firstDate(), "01/01/2024");
    const CompanyRecord* company = ZPRCompanyData::sharedInstance().currentCompany();
    ASSERT_NE(company, nullptr);
    EXPECT_EQ(company->text("name"), "Smith & Sons \u00E9");
    EXPECT_EQ(company->text("address1"), "12 Main St\nSuite 4");
    EXPECT_EQ(company->text("companyName35Field"), "Smith & Sons \u00E9");
    EXPECT_EQ(company->text("thirdPartyFiler"), "X");

    // The chain gives each form once.
    PageSet reopened;
    for (const PageKind* kind : {&kWageDetail, &kEmployeePage, &kStateForm, &kTransmittal})
        reopened.add(*kind);
    ZPRArchiveContentsParser contents;
    contents.setFormSet(&reopened.pages, inserter(reopened));
    ASSERT_TRUE(contents.parseWithFile(folder + "/efile_content.xml"));
    EXPECT_EQ(inserted, QStringList{"Emp Page.ydl@2"});
    ASSERT_EQ(reopened.pages.size(), filed.pages.size());
    for (qsizetype i = 0; i < filed.pages.size(); ++i) {
        EXPECT_EQ(reopened.pages[i]->fileName, filed.pages[i]->fileName);
        QStringList expected = page_builder::values(*filed.pages[i]);
        if (i == 0)   // the rows from the first empty employee name on are not filed
            expected.replaceInStrings(QRegularExpression("^(\\w+\\*)\\[3\\]=.*$"), "\\1[3]=");
        EXPECT_EQ(page_builder::values(*reopened.pages[i]), expected) << i;
    }
}


} // namespace

namespace {

// An archived page that matches no page at the front of the set is passed over; the next one
// still finds its page, and a page beyond the set comes as a copy of the last.
TEST_F(ArchiveReaders, UnmatchedPagesAreInsertedOrPassedOver)
{
    PageSet reopened;
    reopened.add(kStateForm);
    const QString path = folder + "/efile_content.xml";
    platform::writeFileAtomically(path, QByteArrayLiteral(
        "<KesnReports>\r<KesnReport>\r"
        "<RptPage PageNum=\"1\" FrmPage=\"Gone Form\" >\r<RptField Name=\"Rate\" ItemNum=\"0\" Value=\"9.9\" />\r</RptPage>\r"
        "<RptPage PageNum=\"1\" FrmPage=\"state.form\" >\r<RptField Name=\"Rate\" ItemNum=\"0\" Value=\"3.4\" />\r"
        "<RptField Name=\"Wages*\" ItemNum=\"2\" Value=\"20.00\" />\r</RptPage>\r"
        "<RptPage PageNum=\"2\" FrmPage=\"State.Form\" >\r<RptField Name=\"Wages*\" ItemNum=\"3\" Value=\"30.00\" />\r</RptPage>\r"
        "</KesnReport>\r</KesnReports>\r"));
    ZPRArchiveContentsParser contents;
    contents.setFormSet(&reopened.pages, inserter(reopened));
    ASSERT_TRUE(contents.parseWithFile(path));
    EXPECT_EQ(inserted, QStringList{"State.Form.ydl@1"});
    ASSERT_EQ(reopened.pages.size(), 2);
    EXPECT_EQ(page_builder::values(*reopened.pages[0]),
              (QStringList{"Rate[0]=3.4", "ENameL*[0]=", "ENameL*[1]=", "Wages*[0]=", "Wages*[1]=20.00"}));
    // The second page's rows follow the two of the first.
    EXPECT_EQ(page_builder::values(*reopened.pages[1]),
              (QStringList{"Rate[0]=", "ENameL*[0]=", "ENameL*[1]=", "Wages*[0]=30.00", "Wages*[1]="}));
    EXPECT_TRUE(QString::fromUtf8(platform::readWholeFile(platform::systemLogPath()).value_or(""))
                    .contains("The archived page \"Gone Form\" matches no page of the set; its values are not restored."));
}

} // namespace

// An item number so far below zero that the rows of the pages before cannot be taken from it
// stays as it was written.
TEST_F(ArchiveReaders, AnItemNumberBeyondTheRowsStaysAsWritten)
{
    PageSet reopened = contentsSet(false);
    ZPRArchiveContentsParser contents;
    contents.setFormSet(&reopened.pages, inserter(reopened));
    ASSERT_TRUE(contents.parse("<KesnReports><KesnReport><RptPage PageNum=\"1\" FrmPage=\"Wage_Detail\">"
                               "<RptField Name=\"ENameL*\" ItemNum=\"1\" Value=\"Adams\"/></RptPage>"
                               "</KesnReport></KesnReports>"));
    ASSERT_NE(contents.normalizeItemNum("5"), "5");   // the rows of the matrix page are taken off
    EXPECT_EQ(contents.normalizeItemNum("-9223372036854775808"), "-9223372036854775808");
}
