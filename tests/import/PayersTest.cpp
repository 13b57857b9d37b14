// 1099 payers and recipients: TIN types, the payer in the company store, the recipients' records,
// their layout on 1099-MISC and 1099-NEC pages with continuation pages, and the pages a read adds.
#include "company/ZPRCompanyData.h"
#include "form/ZPRForm.h"
#include "company/CompanyWindowHooks.h"
#include "import/ZPRWQDSupport.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "tests/form/PageBuilder.h"
#include "tests/import/ImportTestSupport.h"

#include <QFile>
#include <QRegularExpression>

#include <map>

#include <gtest/gtest.h>

using import_test::readText;
using page_builder::field;

namespace {

QString fixture(const char* name) { return QStringLiteral(TALLISK_FIXTURES "/") + name; }

// A record line of the tag with the columns given by number, the others empty.
QString record(const char* tag, const std::map<int, QString>& columns)
{
    QStringList line{QString::fromLatin1(tag)};
    for (const auto& [column, value] : columns) {
        while (line.size() <= column)
            line.append(QString());
        line[column] = value;
    }
    return line.join(QLatin1Char('|')) + QLatin1Char('\n');
}

// A payer of that TIN, company name and TIN type code.
QString pyr(const QString& tin, const QString& company, const QString& code, std::map<int, QString> more = {})
{
    more.insert({{1, tin}, {2, company}, {23, code}});
    return record("PYR", more);
}

// "RCP|<tin>|<code>|<company>|<first>||<last>".
QString rcp(const QString& tin, const QString& code, const QString& company, const QString& first = {},
            const QString& last = {})
{
    return QStringLiteral("RCP|%1|%2|%3|%4||%5\n").arg(tin, code, company, first, last);
}

class Payers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_resources = import_test::makeResources(); }
    void SetUp() override
    {
        import_test::useResources(s_resources);
        QFile::remove(ZPRCompanyData::companiesPath());
        CompanyWindowHooks::Hooks hooks = installedHooks;
        hooks.openForNewCompany = [this] {
            wizardEINs.append(ZPRCompanyData::sharedInstance().currentEIN());
            return true;
        };
        CompanyWindowHooks::install(hooks);
        host.setPages(&pages);
        reader.setFormSet(&pages);
        reader.setWindowController(&host);
    }
    void TearDown() override
    {
        CompanyWindowHooks::install(installedHooks);
        import_test::restoreResources();
    }
    // Page 1 of the set from a fixture 1099 page.
    ZPRForm& startSet(const QString& path)
    {
        ZPRForm* first = host.loadPage(path);
        EXPECT_NE(first, nullptr);
        pages = {first};
        return *first;
    }
    bool read(const QString& lines) { return readText(reader, lines, &ein); }
    // True when this read wrote the company file.
    bool wroteStore(const QString& lines)
    {
        QFile::remove(ZPRCompanyData::companiesPath());
        EXPECT_TRUE(read(lines));
        return QFile::exists(ZPRCompanyData::companiesPath());
    }
    const CompanyRecord& current() const { return *ZPRCompanyData::sharedInstance().currentCompany(); }
    static QString row(ZPRForm& page, const char* name, qint64 row) { return field(page, name, row).returnContents(); }
    // The contents of the plain fields of the name, in page order.
    static QStringList plain(const ZPRForm& page, const QString& name)
    {
        QStringList contents;
        for (const auto& f : page.formFields)
            if (!f->isMatrix() && f->originalTitle == name)
                contents.append(f->returnContents());
        return contents;
    }

    static QString s_resources;
    platform::ScriptedPresenter presenter;
    import_test::PageHost host;
    ZPRFormArray pages;
    ZPRWQDSupport reader;
    QStringList wizardEINs;
    const CompanyWindowHooks::Hooks installedHooks = CompanyWindowHooks::installed();
    QString ein;
};
QString Payers::s_resources;

} // namespace

TEST_F(Payers, RecipientTINTypes)
{
    const struct { const char* tin; const char* code; qint64 type; } cases[] = {
        {"12-3456789", "0", 1},
        {"000000000", "0", 4},
        {"000-00-0000", "2", 4},
        {"912-34-5678", "0", 3},
        {"912345678", "2", 3},
        {"123-45-6789", "0", 2},
        // An ITIN begins with 9; a 9 in second place makes none.
        {"596-12-3456", "2", 2},
        {"12-3456789", "2", 1},   // an SSN code is checked against the text too
        {"12-3456789", "3", 3},   // other codes stay as written
        {"000000000", "1", 1},
        {"12", "0", 0},           // too short to tell
        {"", "", 0},
    };
    QString lines;
    for (const auto& c : cases)
        lines += rcp(c.tin, c.code, "Co");
    ASSERT_TRUE(read(lines));
    const QList<ZPRRecipient>& recipients = reader.rcpManager()->recipients();
    ASSERT_EQ(recipients.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < recipients.size(); ++i)
        EXPECT_EQ(recipients[i].tinType, cases[i].type) << cases[i].tin << " " << cases[i].code;
}

TEST_F(Payers, RecipientRecords)
{
    ASSERT_TRUE(read("RCP|987-65-4322|2|Coastline Rentals|Lee|Q|Chen||aka|5 Bay Rd||Carmel|CA|93921|A-17|x|X|||US|2|||"
                     "|X|lee@example.com|x|chen\n"
                     "RMG|1,200.50|2|3|4|5|6|7|8|X|10|11|12|13|14|15|OR|17|18\n"
                     "RNG|12,500.00||300.25|WA\n"
                     "RNS|1005|CA|10.00|123-4567-8|12500.00|ignored\n"
                     "RCP|111-22-3333|0||Ana||Lopez\n"
                     "RMG|abc\n"));
    const QList<ZPRRecipient>& recipients = reader.rcpManager()->recipients();
    ASSERT_EQ(recipients.size(), 2);
    const ZPRRecipient& lee = recipients[0];
    EXPECT_EQ(lee.fullName, "Lee Q Chen");
    EXPECT_EQ(lee.displayName(), "Lee Q Chen");   // the full name comes after the company name
    EXPECT_EQ(lee.additionalNames, "aka");
    EXPECT_EQ(lee.accountNumber, "A-17");
    EXPECT_TRUE(lee.secondTINNotice && lee.changed && lee.electronic1099 && lee.fatca);
    EXPECT_EQ(lee.recipientTypeCode, 2);
    EXPECT_EQ(lee.email, "lee@example.com");
    EXPECT_EQ(lee.sortText, "chen");
    EXPECT_EQ(lee.rents.toDouble(), 1200.5);
    EXPECT_EQ(lee.section409AIncome.toDouble(), 15);
    EXPECT_EQ(lee.fishPurchasedForResale.toDouble(), 18);
    // The RNG after the RMG replaces what both carry.
    EXPECT_TRUE(lee.RMGValid && lee.RNGValid && lee.RNSValid);
    EXPECT_EQ(lee.nonEmployeeCompensation.toDouble(), 12500);
    EXPECT_EQ(lee.federalWithheld.toDouble(), 300.25);
    EXPECT_FALSE(lee.directSales);
    EXPECT_EQ(lee.destinationState, "WA");
    ASSERT_EQ(lee.RNSRecords.size(), 1);
    EXPECT_EQ(lee.RNSRecords[0], (ZPRRNSRecord{{"RNSPIMID", "1005"}, {"RNSState", "CA"}, {"stateTaxWithheld", "10.00"},
                                               {"payersStateID", "123-4567-8"}, {"stateTaxableAmount", "12500.00"}}));
    const ZPRRecipient& ana = recipients[1];
    EXPECT_EQ(ana.displayName(), "Ana Lopez");
    EXPECT_EQ(ana.rents.toDouble(), 0);   // not a number
    EXPECT_TRUE(ana.RMGValid);
    EXPECT_FALSE(ana.RNSValid);
    // Every recipient has an identifier of its own, in upper case.
    const QRegularExpression uuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    EXPECT_TRUE(uuid.match(lee.entityID).hasMatch()) << lee.entityID.toStdString();
    EXPECT_NE(lee.entityID, ana.entityID);
}

// Payer TINs: written with "-" after two characters when they have none; the type from the code,
// else from the text; an EIN written like the company record's EINs.
TEST_F(Payers, PayerTINTypesInTheStore)
{
    const struct { const char* tin; const char* code; const char* stored; const char* type; } cases[] = {
        {"12 3456789", "1", "12-3456789", "EIN"},
        {"123456789", "0", "12-3456789", "EIN"},
        {"912-34-5678", "0", "912-34-5678", "ITIN"},
        {"596-12-3456", "0", "596-12-3456", "SSN"},
        {"912-34-5678", "2", "912-34-5678", "SSN"},
        {"123-45-6789", "3", "123-45-6789", "ITIN"},
        {"123-45-6789", "4", "123-45-6789", "SSN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tin);
        ZPRCompanyData::resetSharedInstance();
        QFile::remove(ZPRCompanyData::companiesPath());
        ASSERT_TRUE(read(pyr(c.tin, "Bluefin Bakery LLC", c.code)));
        EXPECT_EQ(ein, c.stored);
        EXPECT_EQ(current().text("ein"), c.stored);
        EXPECT_EQ(current().text("tinType"), c.type);
    }
}

TEST_F(Payers, PayerNamesAndTheCompanyStore)
{
    // A person: the full name is the stored name; the company column is ignored.
    EXPECT_FALSE(wroteStore(pyr("123-45-6789", "Ignored LLC", "2",
                                {{3, "Dana"}, {4, "Q"}, {5, "Reyes"}, {7, "agent"}, {8, "100 Harbor St"}, {9, "Unit 2"},
                                 {10, "Monterey"}, {11, "CA"}, {12, "93940"}, {13, "(831) 555-0100"}, {14, "rtn"},
                                 {15, "Owner"}, {16, "Dana Reyes"}, {17, "dana@example.com"}, {18, "831-555-0101"}})));
    EXPECT_EQ(wizardEINs, QStringList{"123-45-6789"});
    const CompanyRecord& person = current();
    const std::pair<const char*, const char*> stored[] = {
        {"tinType", "SSN"}, {"name", "Dana Q Reyes"}, {"address1", "100 Harbor St"}, {"address2", "Unit 2"},
        {"city", "Monterey"}, {"state", "CA"}, {"zipcode", "93940"}, {"phone", "(831) 555-0100"},
        {"fax", "831-555-0101"}, {"contactname", "Dana Reyes"}, {"contacttitle", "Owner"},
        {"contactemail", "dana@example.com"},
    };
    for (const auto& [key, value] : stored)
        EXPECT_EQ(person.text(key), value) << key;
    EXPECT_FALSE(person.contains("tradename"));
    const ZPRWQDPayer& payer = reader.pyrManager()->payers().at(0);
    EXPECT_EQ(payer.companyName, "");
    EXPECT_EQ(payer.transferAgent, "agent");
    EXPECT_EQ(payer.rtn, "rtn");
    EXPECT_TRUE(payer.companyChanged);

    // An EIN payer goes by its company name, or by the name column when it has one.
    EXPECT_FALSE(wroteStore(pyr("12-3456789", "Bluefin Bakery LLC", "1", {{3, "Dana"}, {5, "Reyes"}})));
    EXPECT_EQ(current().text("name"), "Bluefin Bakery LLC");
    EXPECT_EQ(current().text("tinType"), "EIN");
    EXPECT_EQ(reader.pyrManager()->payers().at(0).fullName, "");
    EXPECT_EQ(wizardEINs, (QStringList{"123-45-6789", "12-3456789"}));
    // Known now: the same values write nothing and open nothing; a changed one is written at once.
    EXPECT_FALSE(wroteStore(pyr("12 3456789", "Bluefin Bakery LLC", "1")));
    EXPECT_FALSE(reader.pyrManager()->payers().at(0).companyChanged);
    EXPECT_TRUE(wroteStore(pyr("12-3456789", "Bluefin Bakery LLC", "1", {{6, "Bluefin"}})));
    EXPECT_EQ(current().text("name"), "Bluefin");
    EXPECT_EQ(wizardEINs.size(), 2);
    EXPECT_EQ(ZPRCompanyData::sharedInstance().companies().size(), 2u);
    EXPECT_TRUE(presenter.records().empty());

    // The 1096 accessors, with "" past the end; the read's ein is the last CMP or PYR record's.
    ASSERT_TRUE(read(pyr("123-45-6789", "", "2", {{3, "Dana"}, {4, "Q"}, {5, "Reyes"}})
                     + record("CMP", {{1, "Harrow & Pine Woodworks LLC"}, {20, "934827150"}})
                     + pyr("12-3456789", "Bluefin Bakery LLC", "1")));
    EXPECT_EQ(ein, "12-3456789");
    const ZPRWQDPYRManager& payers = *reader.pyrManager();
    EXPECT_EQ(payers.tinType(0), "2");
    EXPECT_EQ(payers.firstName(0), "Dana");
    EXPECT_EQ(payers.middleName(0), "Q");
    EXPECT_EQ(payers.lastName(0), "Reyes");
    EXPECT_EQ(payers.tinType(1), "1");
    EXPECT_EQ(payers.tinType(2), "");
    EXPECT_EQ(payers.lastName(2), "");
    EXPECT_EQ(payers.firstName(-1), "");
}

// Five recipients on 1099-MISC pages of two slots: page 1 and two continuation pages appended
// behind the set, every slot with the first payer; the last slot stays empty.
TEST_F(Payers, MiscRecipientsTwoToAPage)
{
    ZPRForm& first = startSet(fixture("1099-MISC.ydl"));
    QString lines = pyr("12-3456789", "Bluefin Bakery LLC", "1") + pyr("98-7654321", "Second Payer Inc", "1");
    for (int i = 1; i <= 5; ++i)
        lines += rcp(QStringLiteral("111-22-333%1").arg(i), "2", QStringLiteral("Recipient %1").arg(i))
                 + QStringLiteral("RMG|%1,000.00\n").arg(i);
    ASSERT_TRUE(read(lines));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0], &first);
    EXPECT_EQ(host.inserted, (QList<std::pair<QString, qint64>>{{first.pathToForm, -1}, {first.pathToForm, -1}}));
    const QStringList names[] = {{"Recipient 1", "Recipient 2"}, {"Recipient 3", "Recipient 4"}, {"Recipient 5", ""}};
    const QStringList rents[] = {{"1000.00", "2000.00"}, {"3000.00", "4000.00"}, {"5000.00", ""}};
    for (qsizetype p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        ZPRForm& page = *pages[p];
        EXPECT_EQ(page.addedAfterTheFact, p > 0);
        EXPECT_EQ(page.includeInXMLHeader, p == 0);
        for (qint64 slot = 0; slot < 2; ++slot) {
            EXPECT_EQ(row(page, "RecptName1", slot), names[p][slot]);
            EXPECT_EQ(row(page, "Misc Rents", slot), rents[p][slot]);
        }
        const bool full = p < 2;
        EXPECT_EQ(plain(page, "PayerName1"), (QStringList{"Bluefin Bakery LLC", full ? "Bluefin Bakery LLC" : ""}));
        EXPECT_EQ(plain(page, "PayerEIN"), (QStringList{"12-3456789", full ? "12-3456789" : ""}));
        EXPECT_EQ(page.wqdSupportLink, &reader);
    }
    EXPECT_EQ(row(*pages[0], "RIN", 1), "111-22-3332");
    EXPECT_EQ(row(*pages[0], "EntityId", 0), reader.rcpManager()->recipients()[0].entityID);
    EXPECT_EQ(row(*pages[0], "CB_FATCA", 0), "0");
    EXPECT_TRUE(presenter.records().empty());
}

// Four recipients on 1099-NEC pages of three slots; the RNG amounts, the check boxes, the plain
// and matrix TIN fields, and three state rows: two on the recipient's statement, the third on a
// further statement of the recipient's, without the amounts, in the next slot.
TEST_F(Payers, NecRecipientsThreeToAPage)
{
    startSet(fixture("1099-NEC.ydl"));
    ASSERT_TRUE(read(pyr("12-3456789", "Bluefin Bakery LLC", "1", {{8, "100 Harbor St"}, {10, "Monterey"}, {12, "93940-1234"}})
                     + rcp("111-22-3331", "2", "", "Lee", "Chen") + "RNG|12,500.00|X|300\n"
                     + "RNS|1005|CA|10.00|CA-1|500.00\nRNS|1035|NY|20.00|NY-2|600.00\nRNS|1005|OR|30.00|OR-3|700.00\n"
                     + rcp("111-22-3332", "2", "Two") + rcp("111-22-3333", "2", "Three")
                     + record("RCP", {{1, "111-22-3334"}, {2, "2"}, {3, "Four"}, {15, "x"}})));
    ASSERT_EQ(pages.size(), 2);
    ZPRForm& one = *pages[0];
    ZPRForm& two = *pages[1];
    EXPECT_EQ(row(one, "RecptName1", 0), "Lee Chen");
    EXPECT_EQ(row(one, "RecptName1", 1), "Lee Chen");
    EXPECT_EQ(row(one, "RecptName1", 2), "Two");
    EXPECT_EQ(row(two, "RecptName1", 0), "Three");
    EXPECT_EQ(row(two, "RecptName1", 1), "Four");
    EXPECT_EQ(row(two, "RecptName1", 2), "");
    EXPECT_EQ(row(one, "NEC Nonemployee", 0), "12500.00");
    EXPECT_EQ(row(one, "NEC Federal Withheld", 0), "300.00");
    EXPECT_EQ(row(one, "NEC Nonemployee", 1), "");
    EXPECT_EQ(row(one, "NEC Federal Withheld", 1), "");
    EXPECT_EQ(row(one, "CB_Direct Sales", 0), "1");
    EXPECT_EQ(row(one, "CB_Direct Sales", 2), "0");
    EXPECT_EQ(row(two, "CB_2nd TIN", 1), "1");
    EXPECT_EQ(row(one, "1099 TinType", 0), "2");
    EXPECT_EQ(row(one, "1099 TinType", 1), "2");
    EXPECT_EQ(plain(one, "RIN"), (QStringList{"111-22-3331", "111-22-3331", "111-22-3332"}));
    EXPECT_EQ(plain(two, "RIN"), (QStringList{"111-22-3333", "111-22-3334", ""}));
    EXPECT_EQ(plain(one, "PayerCity"), QStringList(3, "Monterey"));
    // Matched on the stored name; the field keeps the first five digits, as its name asks.
    EXPECT_EQ(plain(two, "PayerZip[xxxxx00000]"), (QStringList{"93940", "93940", ""}));
    EXPECT_EQ(row(one, "NEC1 State", 0), "CA");
    EXPECT_EQ(row(one, "NEC1 State WH", 0), "10.00");
    EXPECT_EQ(row(one, "NEC1 State ID", 0), "CA-1");
    EXPECT_EQ(row(one, "NEC1 State Wages", 0), "500.00");
    EXPECT_EQ(row(one, "NEC2 State", 0), "NY");
    EXPECT_EQ(row(one, "NEC2 State Wages", 0), "600.00");
    EXPECT_EQ(row(one, "NEC1 State", 1), "OR");
    EXPECT_EQ(row(one, "NEC1 State WH", 1), "30.00");
    EXPECT_EQ(row(one, "NEC1 State ID", 1), "OR-3");
    EXPECT_EQ(row(one, "NEC1 State Wages", 1), "700.00");
    EXPECT_EQ(row(one, "NEC2 State", 1), "");
    EXPECT_EQ(row(one, "NEC1 State", 2), "");
}

// A continuation page whose form file is gone: the recipients meant for it are not placed, and
// the user is told which.
TEST_F(Payers, AnUnreadableContinuationPageStopsThePlacement)
{
    const QString folder = testing_support::makeTempFolder(QStringLiteral("forms"));
    const QString copy = folder + "/1099-MISC.ydl";
    ASSERT_TRUE(QFile::copy(fixture("1099-MISC.ydl"), copy));
    ZPRForm& first = startSet(copy);
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(read(rcp("1", "2", "One") + rcp("2", "2", "Two") + rcp("3", "2", "", "Cam", "Diaz") + rcp("4", "2", "Four")));
    EXPECT_EQ(pages, ZPRFormArray{&first});
    EXPECT_EQ(row(first, "RecptName1", 1), "Two");
    const auto alerts = presenter.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Not every recipient was placed!");
    EXPECT_EQ(alerts[0].text, "A page for more recipients could not be read, so these recipients are not on the form: "
                              "Cam Diaz, Four.");
}

// Only a 1099 set places recipients.
TEST_F(Payers, OtherSetsPlaceNoRecipients)
{
    auto other = page_builder::page(page_builder::matrix("RecptName1", 2));
    pages = {other.get()};
    ASSERT_TRUE(read(rcp("1", "2", "One") + rcp("2", "2", "Two") + rcp("3", "2", "Three")));
    EXPECT_EQ(pages.size(), 1);
    EXPECT_EQ(row(*other, "RecptName1", 0), "");
    EXPECT_TRUE(host.inserted.isEmpty());
}

// The pages a read adds for more matrix rows or recipients.
TEST_F(Payers, PageInsertion)
{
    auto plainPage = page_builder::page(page_builder::fld("CName"));
    ZPRForm& misc = startSet(fixture("1099-MISC.ydl"));
    field(misc, "PayerName1").setContents("Bluefin", true);
    ZPRForm* nextMatrix = host.loadPage(fixture("1099-NEC.ydl"));

    // The next matrix page of the set takes the rows; nothing is read.
    pages = {&misc, plainPage.get(), nextMatrix};
    EXPECT_EQ(reader.insertNewMatrixPage(misc), nextMatrix);
    EXPECT_TRUE(host.inserted.isEmpty());

    // No matrix page after it: a copy of the page right after it, with its contents, out of the header.
    pages = {&misc, plainPage.get()};
    ZPRForm* copy = reader.insertNewMatrixPage(misc);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(pages, (ZPRFormArray{&misc, copy, plainPage.get()}));
    EXPECT_EQ(host.inserted.last(), (std::pair<QString, qint64>{misc.pathToForm, 0}));
    EXPECT_EQ(plain(*copy, "PayerName1").value(0), "Bluefin");
    EXPECT_FALSE(copy->includeInXMLHeader);
    EXPECT_TRUE(copy->addedAfterTheFact);

    // The last page of the set: after it.
    pages = {plainPage.get(), &misc};
    copy = reader.insertNewMatrixPage(misc);
    EXPECT_EQ(pages, (ZPRFormArray{plainPage.get(), &misc, copy}));
    EXPECT_EQ(host.inserted.last().second, 1);

    // A page outside the set, and any page during a state-W-2 read: behind the set.
    pages = {plainPage.get(), nextMatrix};
    copy = reader.insertNewMatrixPage(misc);
    EXPECT_EQ(pages, (ZPRFormArray{plainPage.get(), nextMatrix, copy}));
    pages = {&misc, nextMatrix};
    reader.setFillingOutStateW2(true);
    copy = reader.insertNewMatrixPage(misc);
    EXPECT_EQ(pages, (ZPRFormArray{&misc, nextMatrix, copy}));
    EXPECT_EQ(host.inserted.last().second, -1);
    reader.setFillingOutStateW2(false);

    // A continuation page: behind the set, blank or a copy.
    pages = {&misc, plainPage.get()};
    ZPRForm* blank = reader.insertNewContinuationPage(misc, false);
    ZPRForm* cloned = reader.insertNewContinuationPage(misc, true);
    EXPECT_EQ(pages, (ZPRFormArray{&misc, plainPage.get(), blank, cloned}));
    EXPECT_EQ(plain(*blank, "PayerName1").value(0), "");
    EXPECT_EQ(plain(*cloned, "PayerName1").value(0), "Bluefin");
    EXPECT_FALSE(blank->includeInXMLHeader);

    // A page whose file cannot be read adds nothing.
    plainPage->setPathToForm(testing_support::makeTempFolder(QStringLiteral("none")) + "/gone.ydl");
    pages = {plainPage.get()};
    EXPECT_EQ(reader.insertNewMatrixPage(*plainPage), nullptr);
    EXPECT_EQ(reader.insertNewContinuationPage(*plainPage, true), nullptr);
    EXPECT_EQ(pages, ZPRFormArray{plainPage.get()});
}
