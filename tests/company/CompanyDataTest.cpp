// The company store: Companies.plist round trip, EIN lookup, the current company, account-ID
// lists, and a file that does not read kept aside.
#include "company/ZPRCompanyData.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"
#include "tests/company/RefDataFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Puts the company store through its shared instance and the Companies.plist in a freshly reset
// user folder. A test that needs the store loaded calls initialize() itself, so it can first put a
// file or a folder in the store's place. Records are then changed in memory, written, and read
// back through a new instance, which shows what the disk really holds. Alerts raised on the way
// end up in the fixture's presenter, and log lines in a LogWatch made before the call under test.
class CompanyStore : public ::testing::Test {
protected:
    // The instance is dropped as well as the folders, so no company of an earlier test stays in
    // memory. The loop over unreadable files calls this again for each case.
    void SetUp() override
    {
        testing_support::resetUserFolders();
        ZPRCompanyData::resetSharedInstance();
    }
    static ZPRCompanyData& store() { return ZPRCompanyData::sharedInstance(); }
    // Drops the instance before loading, so what comes back can only stem from the file. Pointers
    // to records of the earlier instance must not be used afterwards.
    static ZPRCompanyData& reloaded()
    {
        ZPRCompanyData::resetSharedInstance();
        store().initialize();
        return store();
    }
    // A failed ASSERT leaves only this helper, so a caller that must stop wraps the call in
    // ASSERT_NO_FATAL_FAILURE. The file is closed on return, which puts the bytes on disk before
    // initialize() reads them.
    static void writeFile(const QByteArray& bytes)
    {
        QFile file(ZPRCompanyData::companiesPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Gives bare file names without the folder, so a caller that opens one puts the path in front.
    static QStringList asideFiles()
    {
        return QDir(QFileInfo(ZPRCompanyData::companiesPath()).absolutePath())
            .entryList({"Companies-unreadable-*.plist"}, QDir::Files);
    }

    // Records add up until clear(), so a test that counts alerts over several cases clears between
    // them.
    platform::ScriptedPresenter presenter;
};

CompanyRecord company(const QString& ein, const QString& name)
{
    CompanyRecord record = ZPRCompanyData::newCompany(ein);
    record.setValue("name", name);
    return record;
}

} // namespace

TEST_F(CompanyStore, FirstLaunchHasNoCompanies)
{
    store().initialize();
    EXPECT_TRUE(store().companies().empty());
    EXPECT_EQ(store().currentEIN(), "");
    EXPECT_EQ(store().currentCompany(), nullptr);
    // 0 is also the answer for a company whose type is neither ITIN nor SSN, so it does not tell
    // that a company is open.
    EXPECT_EQ(store().returnTINType(), 0);
    EXPECT_TRUE(store().getStateIDs().isEmpty());
    // The raw getter gives null where the text getter gives an empty list; callers have to check
    // before they use it.
    EXPECT_EQ(store().getStateIDsRaw(), nullptr);
    store().addStateAccountID({{"state", "CA"}});   // nothing happens without a current company
    // A missing file is a normal start, not an unreadable one, so nothing is put aside.
    EXPECT_TRUE(asideFiles().isEmpty());
}

TEST_F(CompanyStore, WrittenCompaniesReadBackInOrderWithTheirAccountIDs)
{
    store().initialize();
    // The name holds the characters XML reserves. The pointer returned is to the stored record, so
    // the contact name set through it below is written too.
    CompanyRecord* bakery = store().addCompany(company("12-3456789", "Bluefin Bakery & Sons <LLC> \"Ltd\""), true);
    store().addStateAccountID({{"state", "CA"}, {"taxname", "CA Withholding"}, {"accountID", "123-4567-8"}});
    // Same state and account ID as the entry before, with only the tax name different: the two
    // must come back as separate entries.
    store().addStateAccountID({{"state", "CA"}, {"taxname", "CA SUI"}, {"accountID", "123-4567-8"}});
    store().addLocalAccountID({{"state", "OR"}, {"prefabTaxName", "TriMet Transit"}, {"accountID", "1234567-8"}});
    bakery->setValue("contactname", "Dana Reyes – Café");
    // Built without newCompany, so it holds just its EIN; keys that were never set must not appear
    // on reading.
    CompanyRecord bare;
    bare.setValue("ein", "ab-7654321");
    bare.stateAccountIDs.emplace();   // an empty list stays a list
    store().addCompany(bare, false);
    store().addCompany(company("98-7654321", "Harbor Tools"), false);
    ASSERT_TRUE(store().writeCompanies());

    QFile file(ZPRCompanyData::companiesPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    EXPECT_TRUE(xml.startsWith("<?xml")) << xml.left(60).constData();
    EXPECT_TRUE(xml.contains("<plist version=\"1.0\">"));
    EXPECT_TRUE(xml.contains("&amp;")) << "texts are escaped";
    // Masked to the two read bits, so the check is only that neither the group nor others may read
    // the file.
    EXPECT_EQ(QFile::permissions(ZPRCompanyData::companiesPath()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());

    // Copies of the records, not pointers, since reloaded() drops the instance that owns them.
    std::vector<CompanyRecord> written;
    for (const auto& record : store().companies())
        written.push_back(*record);
    ZPRCompanyData& again = reloaded();
    ASSERT_EQ(again.companies().size(), written.size());
    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(*again.companies()[i], written[i]) << i;
    EXPECT_EQ(again.currentCompany(), nullptr);   // initialize clears it
    // Index 2 is Harbor Tools, which was never given a list: unset stays unset, just as the empty
    // list of the record before it stays empty.
    EXPECT_FALSE(again.companies()[2]->localAccountIDs);
}

TEST_F(CompanyStore, EINLookupIgnoresCaseButNotHyphensOrBlanks)
{
    store().initialize();
    store().addCompany(company("ab-1234567", "First"), false);
    // Equal to the first EIN but for its case. Both are stored, and the lookup gives the one added
    // first.
    store().addCompany(company("AB-1234567", "Duplicate"), false);
    store().addCompany(company("12-3456789", "Second"), false);
    // Has no EIN key at all; the lookup of "" below must not take it for a match.
    CompanyRecord noEIN;
    noEIN.setValue("name", "No EIN");
    store().addCompany(noEIN, false);

    // The second argument says whether the company found becomes the current one. With false the
    // current company stays null, as checked below.
    ASSERT_NE(store().companyForEIN("AB-1234567", false), nullptr);
    EXPECT_EQ(store().companyForEIN("AB-1234567", false)->text("name"), "First");
    for (const char* other : {"ab1234567", "ab-1234567 ", "ab 1234567", ""})
        EXPECT_EQ(store().companyForEIN(other, true), nullptr) << other;
    EXPECT_EQ(store().currentCompany(), nullptr);

    store().companyForEIN("ab-1234567", true);
    store().companyForEIN("12-3456789", true);
    EXPECT_EQ(store().currentEIN(), "12-3456789");
    store().companyForEIN("99-0000000", true);   // not found: the current company stays
    EXPECT_EQ(store().currentEIN(), "12-3456789");

    // A record the store does not own is refused as current, so the store keeps no pointer to this
    // local one.
    CompanyRecord outsider = company("55-5555555", "Not stored");
    store().setCurrentCompany(&outsider);
    EXPECT_EQ(store().currentEIN(), "12-3456789");
}

TEST_F(CompanyStore, TINTypeIsCaseSensitive)
{
    store().initialize();
    const struct { const char* type; int number; } cases[] = {
        {"ITIN", 1}, {"SSN", 2}, {"itin", 0}, {"ssn", 0}, {"EIN", 0}, {"", 0},
    };
    CompanyRecord* record = store().addCompany(company("1", "x"), true);
    for (const auto& c : cases) {
        record->setValue("tinType", c.type);
        EXPECT_EQ(store().returnTINType(), c.number) << c.type;
    }
    // A missing key counts like an empty text.
    record->values.remove("tinType");
    EXPECT_EQ(store().returnTINType(), 0);
}

TEST_F(CompanyStore, NewCompanyHoldsTheTwentySixKeysAndNoLists)
{
    const CompanyRecord record = ZPRCompanyData::newCompany("12-3456789");
    EXPECT_EQ(record.values.size(), 26);
    EXPECT_EQ(record.text("ein"), "12-3456789");
    EXPECT_EQ(record.value("address1"), QString(""));
    EXPECT_EQ(record.value("address2"), QString(""));
    // These keys are absent from a new record, which is not the same as address1, present with an
    // empty text.
    for (const char* missing : {"tradename", "extension", "contactphone", "contactextension", "contactaddress",
                                "tin35Field", "lastName35Field", "contactPhone35Field"})
        EXPECT_FALSE(record.contains(missing)) << missing;
    EXPECT_FALSE(record.stateAccountIDs);
    EXPECT_FALSE(record.localAccountIDs);
    EXPECT_EQ(CompanyRecord::companyKeys().size(), 16);
    EXPECT_EQ(CompanyRecord::preparerKeys().size(), 20);
}

TEST_F(CompanyStore, AccountIDListsOfTheCurrentCompany)
{
    store().initialize();
    CompanyRecord* record = store().addCompany(company("12-3456789", "Bluefin"), true);
    store().addStateAccountID({{"state", "CA"}, {"taxname", "CA Withholding"}, {"accountID", "123-4567-8"}});
    // A new company has no list; the first entry added creates it.
    ASSERT_TRUE(record->stateAccountIDs);
    EXPECT_EQ(store().getStateIDs(), QStringList{"CA, CA Withholding -- 123-4567-8"});
    // The line is built from state, prefabTaxName and accountID. This entry has only taxName, so
    // the middle stays empty and two blanks meet before the dashes.
    store().addLocalAccountID({{"state", "NY"}, {"taxName", "Yonkers"}, {"accountID", "Y-1"}});
    EXPECT_EQ(store().getLocalIDs(), QStringList{"NY,  -- Y-1"});   // no prefabTaxName

    store().getStateIDsRaw()->append({{"state", "NY"}, {"taxname", "NY SUI"}, {"accountID", "1234567"}});
    EXPECT_EQ(record->stateAccountIDs->size(), 2);   // the raw list is the record's own
    // With two entries the valid rows are 0 and 1, so 2 and -1 lie just outside on either side and
    // are ignored.
    store().removeStateID(2);
    store().removeStateID(-1);
    EXPECT_EQ(store().getStateIDs().size(), 2);
    store().removeStateID(0);
    EXPECT_EQ(store().getStateIDs(), QStringList{"NY, NY SUI -- 1234567"});
    // Removing the last entry leaves an empty list, not an unset one, so the raw getter still
    // gives a pointer.
    store().removeLocalID(0);
    EXPECT_TRUE(store().getLocalIDs().isEmpty());
    EXPECT_NE(store().getLocalIDsRaw(), nullptr);
}

TEST_F(CompanyStore, AFileThatDoesNotReadIsKeptAsideBeforeANewOneIsWritten)
{
    // The first two are not complete XML; the last two are, but have the wrong shape. One entry
    // that is not a dict makes the whole file unreadable, even beside a good one.
    const struct { const char* label; QByteArray bytes; } cases[] = {
        {"not XML", "this is not a property list\n"},
        {"truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict><key>ein</key>"},
        {"not a list", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ein</key><string>1</string></dict></plist>"},
        {"a stranger in the list",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict/><string>x</string></array></plist>"},
    };
    for (const auto& c : cases) {
        SetUp();
        ASSERT_NO_FATAL_FAILURE(writeFile(c.bytes));
        refdata_fixture::LogWatch log;
        store().initialize();
        EXPECT_TRUE(store().companies().empty()) << c.label;
        const QStringList aside = asideFiles();
        // Stops here unless there is exactly one, as first() is used below.
        ASSERT_EQ(aside.size(), 1) << c.label;
        EXPECT_TRUE(log.added().contains("Companies.plist could not be read (")) << qPrintable(log.added());
        EXPECT_TRUE(log.added().contains("it was kept as ")) << c.label;
        EXPECT_TRUE(log.added().contains(aside.first())) << c.label;
        EXPECT_EQ(presenter.alertTitles(), QStringList{"Company list not read!"}) << c.label;
        presenter.clear();

        store().addCompany(company("12-3456789", "New"), true);
        EXPECT_TRUE(store().writeCompanies()) << c.label;
        QFile kept(QFileInfo(ZPRCompanyData::companiesPath()).absolutePath() + "/" + aside.first());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The kept copy has to equal the original byte for byte, even after a new store was
        // written.
        EXPECT_EQ(kept.readAll(), c.bytes) << c.label;
        EXPECT_EQ(reloaded().companies().size(), 1u) << c.label;
    }
}

TEST_F(CompanyStore, NumbersAndFlagsReadAsTexts)
{
    // The integer reads as "123456789" and the true flag as "1". The state entry lacks its tax
    // name and account ID, so its line is only "CA,  -- ".
    writeFile("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><dict>"
              "<key>ein</key><integer>123456789</integer><key>thirdPartyFiler</key><true/>"
              "<key>stateAccountIDs</key><array><dict><key>state</key><string>CA</string></dict></array>"
              "</dict></array></plist>");
    store().initialize();
    ASSERT_EQ(store().companies().size(), 1u);
    EXPECT_EQ(store().companies()[0]->text("ein"), "123456789");
    EXPECT_EQ(store().companies()[0]->text("thirdPartyFiler"), "1");
    ASSERT_NE(store().companyForEIN("123456789", true), nullptr);
    EXPECT_EQ(store().getStateIDs(), QStringList{"CA,  -- "});
}

TEST_F(CompanyStore, AFailedWriteIsReportedAndLeavesTheEarlierFile)
{
    store().initialize();
    store().addCompany(company("12-3456789", "Kept"), true);
    ASSERT_TRUE(store().writeCompanies());
    // A folder in the file's place makes the write fail.
    const QString path = ZPRCompanyData::companiesPath();
    // The file has to go first, or no folder could be made under its name.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    refdata_fixture::LogWatch log;
    EXPECT_FALSE(store().writeCompanies());
    EXPECT_TRUE(log.added().contains("Companies.plist was not written: ")) << qPrintable(log.added());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(CompanyStore, AnUnreadableFileIsNeverOverwritten)
{
    ASSERT_TRUE(QDir().mkpath(ZPRCompanyData::companiesPath()));   // exists, but cannot be read as a file
    refdata_fixture::LogWatch log;
    store().initialize();
    EXPECT_TRUE(log.added().contains("Companies.plist could not be read")) << qPrintable(log.added());
    EXPECT_EQ(presenter.alertTitles(), QStringList{"Company list not read!"});
    store().addCompany(company("12-3456789", "New"), true);
    // The company added in memory does not change the answer: while the path cannot be read as a
    // file, the write is refused and the folder stays.
    EXPECT_FALSE(store().writeCompanies());
    EXPECT_TRUE(QFileInfo(ZPRCompanyData::companiesPath()).isDir());
}
