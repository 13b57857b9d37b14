/*
 * Checks how the dictionary is read, stored, loaded, offered in pop-ups and downloaded. Loading
 * prefers the store file at storePath; without a usable one, the manager fills itself in memory
 * from the XML seed or the text seed. The manager, the store, the settings and the store file are
 * shared by the whole process, so a test that loads calls freshDictionary first, then puts its
 * files in place, and only then asks for the manager. The download tests add a local HTTPS server
 * and check that a bad answer leaves the last good store as it was.
 */
#include "designer/WQDSeed.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"
#include "tests/designer/DesignerTestSupport.h"
#include "tests/servers/TestHttpsServer.h"

#include <gtest/gtest.h>

using namespace designer_tests;
using test_servers::TestCertificate;
using test_servers::TestHttpsServer;

namespace {

// The readers accept loose text and fall back to false, 0 or type 0 instead of failing.
TEST(DictionaryValues, SeedAttributeTexts)
{
    struct B { const char* text; bool value; };
    // Leading spaces, a sign and zeros are skipped, and the next character decides: a digit from 1
    // to 9, a y or a t means true. " +0001" gets to the 1, while " 0x1" stops at the x and is
    // false.
    for (const B b : {B{" +0001", true}, B{"y", true}, B{"T", true}, B{"yes", true}, B{"-9", true}, B{"0", false},
                      B{"", false}, B{"no", false}, B{"false", false}, B{"000", false}, B{" 0x1", false}})
        EXPECT_EQ(WQDSeed::readBoolean(QString::fromLatin1(b.text)), b.value) << b.text;
    EXPECT_FALSE(WQDSeed::readBoolean(QString()));
    // The leading digits count and the rest is dropped, so "12abc" gives 12 and a text without
    // digits gives 0.
    EXPECT_EQ(WQDSeed::readNumber("12abc"), 12);
    EXPECT_EQ(WQDSeed::readNumber("x"), 0);
    EXPECT_EQ(WQDSeed::readNumber(QString()), 0);
    // Reading ends at the second point, so "12.3.4" becomes 12.3.
    EXPECT_EQ(WQDSeed::readDecimal("12.3.4").toString(), "12.3");
    EXPECT_EQ(WQDSeed::readDecimal("2.62").toString(), "2.62");
    EXPECT_EQ(WQDSeed::readDecimal("abc").toString(), "0");
    struct T { const char* word; qint16 type; };
    // Case does not matter, and both "Int" and "INTEGER" give 3. An unknown or empty word gives 0,
    // which is distinct from the 5 for "n/a".
    for (const T t : {T{"char", 1}, T{"DATE", 2}, T{"Int", 3}, T{"INTEGER", 3}, T{"decimal", 4}, T{"n/a", 5},
                      T{"TEXT", 0}, T{"", 0}})
        EXPECT_EQ(WQDSeed::typeFromWord(QString::fromLatin1(t.word)), t.type) << t.word;
}

TEST(DictionaryStore, RoundTripKeepsEveryAttributeAndDefaultsFillTheRest)
{
    const auto data = platform::readWholeFile(fixture("store/WQDItems.xml"));
    ASSERT_TRUE(data);
    const auto store = WQDStore::parse(*data);
    ASSERT_TRUE(store);
    ASSERT_EQ(store->items.size(), 4);
    ASSERT_EQ(store->lines.size(), 2);
    ASSERT_EQ(store->misc.size(), 1);
    // This item shows the defaults: published is true and required is false unless the file says
    // otherwise. The third item, with published false, proves that a default does not override a
    // written value.
    const WQDItem& sparse = *store->items.at(0);
    EXPECT_EQ(sparse.tag, "emp");
    EXPECT_EQ(sparse.lineID, 0);
    EXPECT_TRUE(sparse.published);
    EXPECT_FALSE(sparse.required);
    EXPECT_EQ(sparse.version.toString(), "2.62");
    EXPECT_EQ(store->items.at(1)->version.toString(), "3.1");
    EXPECT_FALSE(store->items.at(2)->published);
    EXPECT_TRUE(store->items.at(3)->depracated);

    const QByteArray written = WQDStore::serialize(*store);
    const auto again = WQDStore::parse(written);
    ASSERT_TRUE(again);
    // Equal bytes show that a second pass changes nothing, but they would not reveal an attribute
    // that serialize leaves out both times. The values read back are therefore checked one by one
    // below.
    EXPECT_EQ(WQDStore::serialize(*again), written);
    const WQDItem& ssn = *again->items.at(1);
    EXPECT_EQ(ssn.recordID, 1500);
    EXPECT_EQ(ssn.lineID, 7);
    EXPECT_EQ(ssn.desc, "Social security number");
    EXPECT_EQ(ssn.format, "[SSN]");
    EXPECT_TRUE(ssn.required);
    // This version is kept as text, so its trailing zero must survive, unlike in an item's decimal
    // version.
    EXPECT_EQ(again->misc.at(0).version, "3.10");
    EXPECT_EQ(again->lines.at(0)->count, 12);
    EXPECT_TRUE(again->lines.at(0)->required);

    // The inputs are a cut-off file, a wrong root element, an unknown format version, a web page
    // and nothing at all. Each must give no store and also an error text.
    for (const char* bad : {"<WQDStore formatVersion=\"1\"><WQDItem tag=", "<WQDDefinition/>",
                            "<WQDStore formatVersion=\"2\"/>", "<html><body>Sign in</body></html>", ""}) {
        QString error;
        EXPECT_FALSE(WQDStore::parse(QByteArray(bad), &error)) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
}

TEST(DictionaryLoading, AStoredDictionaryLoadsReadOnlyAndSortedByTagThenColumn)
{
    freshDictionary(QStringLiteral("seed"));
    installStore();
    // The bytes are kept to prove at the end that neither loading nor the two save calls touched
    // the file.
    const QByteArray before = *platform::readWholeFile(storePath());
    WQDManager& manager = WQDManager::sharedInstance(false);
    // The file begins with the "emp" item, yet it comes last here, so this order is the manager's
    // sorting and not the file's.
    EXPECT_EQ(tagsAndColumns(manager.wqdItems), (QStringList{"CMP/2", "EMP/1", "EMP/2", "emp/3"}));
    EXPECT_FALSE(manager.dirty);
    EXPECT_TRUE(WQDStore::sharedManager().openReadOnly());
    EXPECT_EQ(manager.HEADER_VersionNumber, "3.10");
    EXPECT_EQ(manager.wqdTags.size(), 2);
    EXPECT_EQ(manager.returnWQDItemAtIndex(3)->tag, "emp");
    // The list has four items, so 3 is the last valid index. One past the end and a negative index
    // both give null instead of reading outside the list.
    EXPECT_EQ(manager.returnWQDItemAtIndex(4), nullptr);
    EXPECT_EQ(manager.returnWQDItemAtIndex(-1), nullptr);
    // The argument has no effect once the manager exists: the same object comes back and displayUI
    // stays false.
    EXPECT_EQ(&WQDManager::sharedInstance(true), &manager);
    EXPECT_FALSE(manager.displayUI);
    // The manager reports success although nothing is written, while a direct save on the
    // read-only store is refused.
    EXPECT_TRUE(manager.saveWQDItems());
    EXPECT_FALSE(WQDStore::sharedManager().save({}));
    EXPECT_EQ(*platform::readWholeFile(storePath()), before);
}

TEST(DictionaryLoading, TheXMLSeedFillsAnEmptyDictionaryInMemory)
{
    freshDictionary(QStringLiteral("seed"));
    WQDManager& manager = WQDManager::sharedInstance(false);
    // Seeded items exist only in memory, which the dirty flag records. Loading by itself must not
    // create the store file.
    EXPECT_TRUE(manager.dirty);
    EXPECT_FALSE(QFileInfo::exists(storePath()));
    // Columns are compared as numbers, so 4 comes before 12, where a text order would turn them
    // round.
    EXPECT_EQ(tagsAndColumns(manager.wqdItems), (QStringList{"EMP/3", "EMP/4", "EMP/12", "VER/1", "VER/2"}));
    ASSERT_EQ(manager.wqdTags.size(), 2);
    // Lines are ordered by code descending, so VER comes before EMP although the items run the
    // other way.
    const WQDLine& ver = *manager.wqdTags.at(0);
    EXPECT_EQ(ver.code, "VER");
    EXPECT_TRUE(ver.required);
    EXPECT_EQ(manager.wqdTags.at(1)->count, 3);
    EXPECT_EQ(manager.wqdTags.at(1)->parentID, 4);

    // Finds an item by tag and column, so the checks do not depend on list positions. No match
    // gives a null pointer, which is why some results are asserted before they are used.
    auto byColumn = [&](const char* tag, int column) {
        for (const WQDItemPtr& item : manager.wqdItems)
            if (item->tag == QLatin1String(tag) && item->column == column)
                return item;
        return WQDItemPtr();
    };
    const WQDItemPtr vendor = byColumn("VER", 2);
    ASSERT_TRUE(vendor);
    EXPECT_EQ(vendor->recordID, 1000);                      // file order numbers the items
    EXPECT_EQ(vendor->type, WQDTypes::CHAR);
    EXPECT_TRUE(vendor->required);
    EXPECT_EQ(vendor->min, "1");
    EXPECT_EQ(vendor->lineID, 4);
    EXPECT_EQ(vendor->version.toString(), "2.62");
    const WQDItemPtr hours = byColumn("EMP", 12);
    ASSERT_TRUE(hours);
    // Numbering runs on from one line to the next and does not restart at each tag, so this EMP
    // item follows the 1000 of the VER item.
    EXPECT_EQ(hours->recordID, 1002);
    EXPECT_EQ(hours->type, WQDTypes::INT);
    EXPECT_TRUE(hours->required);
    const WQDItemPtr middle = byColumn("EMP", 3);
    EXPECT_TRUE(middle->depracated);
    EXPECT_FALSE(middle->required);
    EXPECT_EQ(middle->type, WQDTypes::NA);
    EXPECT_EQ(byColumn("EMP", 4)->type, WQDTypes::INT);     // "INTEGER", as the publisher writes it
    EXPECT_FALSE(byColumn("VER", 1)->depracated);
    EXPECT_EQ(manager.HEADER_CreationDate, "01/15/2020");
}

// Each block starts with its own freshDictionary call, so the manager is loaded anew and nothing
// carries over from the block before.
TEST(DictionaryLoading, SeedEdgeCases)
{
    {
        SCOPED_TRACE("a field before any line");
        freshDictionary(QStringLiteral("seed-field-first"));
        WQDManager& manager = WQDManager::sharedInstance(false);
        ASSERT_EQ(manager.wqdItems.size(), 2);
        // An item takes its tag from the line before it. With no line yet the tag stays empty, and
        // an empty tag sorts first.
        EXPECT_TRUE(manager.wqdItems.at(0)->tag.isEmpty());
        EXPECT_EQ(manager.wqdItems.at(0)->type, WQDTypes::DATE);
        EXPECT_EQ(manager.wqdItems.at(1)->type, 0);
        EXPECT_EQ(manager.wqdItems.at(1)->version.toString(), "12.3");
    }
    {
        SCOPED_TRACE("the text seed alone");
        freshDictionary(QStringLiteral("text"));
        WQDManager& manager = WQDManager::sharedInstance(false);
        ASSERT_EQ(manager.wqdItems.size(), 2);
        // Record 1000 was read first but is second here, because CMP sorts before EMP. Record
        // numbers follow the file, list positions follow the sorting.
        const WQDItem& unused = *manager.wqdItems.at(1);
        EXPECT_EQ(unused.tag, "EMP");
        EXPECT_EQ(unused.column, 3);
        EXPECT_EQ(unused.name, "Unused");
        EXPECT_EQ(unused.nameShort, "Unused");
        EXPECT_TRUE(unused.unused);
        EXPECT_EQ(unused.type, WQDTypes::CHAR);
        EXPECT_EQ(unused.format, "[1 - 30]");
        EXPECT_TRUE(unused.required);
        EXPECT_TRUE(unused.depracated);
        EXPECT_EQ(unused.recordID, 1000);
        EXPECT_EQ(unused.lineID, 0);
        // A record with little in it still becomes an item, with an empty name, type 0 and
        // required false.
        const WQDItem& padded = *manager.wqdItems.at(0);
        EXPECT_EQ(padded.tag, "CMP");
        EXPECT_EQ(padded.column, 7);
        EXPECT_TRUE(padded.name.isEmpty());
        EXPECT_EQ(padded.type, 0);
        EXPECT_FALSE(padded.required);
        EXPECT_EQ(padded.recordID, 1001);
        // The text seed makes items but no lines, which is also why the item above has lineID 0.
        EXPECT_TRUE(manager.wqdTags.isEmpty());
    }
    {
        SCOPED_TRACE("a broken XML seed keeps what it made, then the text seed adds its own");
        freshDictionary(QStringLiteral("broken-seed"));
        WQDManager& manager = WQDManager::sharedInstance(false);
        EXPECT_EQ(tagsAndColumns(manager.wqdItems), (QStringList{"DAT/1", "VER/1"}));
        // The text seed adds no lines, so this one was made from the XML before the error.
        EXPECT_EQ(manager.wqdTags.size(), 1);
    }
    {
        SCOPED_TRACE("an empty text seed is a file that could not be read");
        freshDictionary(QStringLiteral("empty-text"));
        // The log may hold text from earlier runs. Its size is noted before loading, and only what
        // was added after that point is searched.
        const qint64 logStart = QFileInfo(platform::systemLogPath()).size();
        WQDManager& manager = WQDManager::sharedInstance(false);
        EXPECT_TRUE(manager.wqdItems.isEmpty());
        const QString logged = QString::fromUtf8(platform::readWholeFile(platform::systemLogPath()).value_or(QByteArray()).mid(logStart));
        EXPECT_TRUE(logged.contains(QStringLiteral("Error reading file '%1'\n").arg(fixture("empty-text/WQDFormat.txt"))))
            << logged.toStdString();
    }
    {
        SCOPED_TRACE("no seed at all");
        freshDictionary();
        WQDManager& manager = WQDManager::sharedInstance(false);
        EXPECT_TRUE(manager.wqdItems.isEmpty());
        // Even with nothing loaded the manager counts as dirty, since no store stands behind it.
        EXPECT_TRUE(manager.dirty);
    }
    {
        SCOPED_TRACE("a damaged store falls back to the seed");
        freshDictionary(QStringLiteral("text"));
        // The store's folder may not exist yet, and the damaged file could not be written without
        // it.
        QDir().mkpath(QFileInfo(storePath()).absolutePath());
        ASSERT_TRUE(platform::writeFileAtomically(storePath(), "<WQDStore formatVersion=\"1\"><WQDItem"));
        // Two items is what the text seed gives, so nothing from the damaged store was used.
        EXPECT_EQ(WQDManager::sharedInstance(false).wqdItems.size(), 2);
    }
}

TEST(DictionaryPopups, TagAndColumnChoicesForTheFieldEditor)
{
    freshDictionary();
    installStore();
    WQDManager& manager = WQDManager::sharedInstance(false);
    // Tags as fetched: by code descending.
    auto tags = manager.createPopupOfTags(QStringLiteral("emp"));
    // The blank title comes first, so "EMP" is item 1. The search for the current tag ignores
    // case, and an unknown tag selects the blank at 0.
    EXPECT_EQ(tags->titles, (QStringList{"", "EMP", "CMP"}));
    EXPECT_EQ(tags->selected, 1);
    EXPECT_EQ(manager.createPopupOfTags(QStringLiteral("ZZZ"))->selected, 0);

    auto columns = manager.createPopupOfItems(QStringLiteral("EMP"), QStringLiteral("2"));
    // The third column belongs to the item stored as "emp", so items are matched to a tag without
    // regard to case. The selected position counts the blank title, which puts column 2 at 2 here.
    EXPECT_EQ(columns->titles, (QStringList{"", "1 -- SSN", "2 -- Rate", "3 -- Last Name"}));
    EXPECT_EQ(columns->selected, 2);
    EXPECT_EQ(manager.createPopupOfItems(QStringLiteral("EMP"), QStringLiteral("9"))->selected, 0);

    tags = manager.createPopupOfTags(QStringLiteral("EMP"));
    columns = manager.createPopupOfItems(QStringLiteral("EMP"), QStringLiteral("1"));
    // Choosing a tag refills the column pop-up made last, through the shared manager, since
    // neither pop-up was handed the other. The columns object is changed in place and its
    // selection goes back to the blank.
    tags->choose(2);
    EXPECT_EQ(columns->titles, (QStringList{"", "2 -- Trade Name"}));
    EXPECT_EQ(columns->selected, 0);
    // The blank tag has no items, so only the blank column title is left.
    tags->choose(0);
    EXPECT_EQ(columns->titles, QStringList{""});
}

// Serves the dictionary from a local HTTPS server, with the settings pointing the app there. The
// bundle seed is also in place, so a test can tell a downloaded store from a seeded one by its
// items.
class DictionaryDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshDictionary(QStringLiteral("seed"));
        certificate = TestCertificate::shared();
        ASSERT_TRUE(certificate);
        server = std::make_unique<TestHttpsServer>(*certificate);
        ASSERT_TRUE(server->start());
        auto& defaults = platform::UserDefaults::standard();
        // The server uses a test certificate, and its TLS connection can be verified only if the
        // loader is given this certificate file.
        defaults.setString(platform::UrlLoader::caBundleKey, certificate->certPath);
        defaults.setString(HeadlessApp::downloadURLKey, server->baseUrl() + "/dl/WQDItems.xml");
        store = *platform::readWholeFile(fixture("store/WQDItems.xml"));
    }
    // Lists what lies beside the store, so that a partial or temporary download left behind would
    // be noticed.
    QStringList files() const { return QDir(QFileInfo(storePath()).absolutePath()).entryList(QDir::Files); }

    const TestCertificate* certificate = nullptr;
    std::unique_ptr<TestHttpsServer> server;
    QByteArray store;
};

TEST_F(DictionaryDownload, AGoodStoreReplacesTheFileAndIsWhatLoads)
{
    // A store with four items is there already. The served one holds a single item with another
    // tag, so the loaded list shows which of the two was used.
    installStore();
    WQDStoreContents served;
    auto item = std::make_shared<WQDItem>();
    item->tag = QStringLiteral("NEW");
    item->column = 1;
    served.items.append(item);
    const QByteArray body = WQDStore::serialize(served);
    server->serve("/dl/WQDItems.xml", body);

    HeadlessApp& app = HeadlessApp::sharedInstance();
    // The preferences come first because they set the path of the store, and loading then
    // downloads to that path before it opens the manager.
    app.loadPreferences();
    EXPECT_EQ(app.pathToWQDItems, storePath());
    app.loadWQDBuilderLibrary();
    EXPECT_EQ(*platform::readWholeFile(storePath()), body);
    EXPECT_EQ(files(), QStringList{"WQDItems.xml"});
    ASSERT_TRUE(app.theWQDManager());
    EXPECT_EQ(tagsAndColumns(app.theWQDManager()->wqdItems), QStringList{"NEW/1"});
    // One load makes exactly one request.
    EXPECT_EQ(server->requests(), QStringList{"GET /dl/WQDItems.xml"});
}

TEST_F(DictionaryDownload, AnErrorPageGarbageOrNoServerKeepsTheLastStore)
{
    installStore();
    // The body is a complete, valid store, so the 404 status alone must be enough to refuse it.
    server->serve("/dl/WQDItems.xml", store, 404);
    HeadlessApp& app = HeadlessApp::sharedInstance();
    EXPECT_FALSE(app.copyWQDItemsFromDropbox());
    // Here the status is good and the content is not a store, so the body has to be parsed before
    // it may replace the file.
    server->serve("/dl/WQDItems.xml", "<html><body>Please sign in</body></html>");
    EXPECT_FALSE(app.copyWQDItemsFromDropbox());
    server->serve("/dl/WQDItems.xml", QByteArray());
    EXPECT_FALSE(app.copyWQDItemsFromDropbox());
    // The connection breaks off partway through a good store, and the part received must not be
    // kept.
    server->serveCut("/dl/WQDItems.xml", store, 40);
    EXPECT_FALSE(app.copyWQDItemsFromDropbox());
    server->stop();
    EXPECT_FALSE(app.copyWQDItemsFromDropbox());
    EXPECT_EQ(*platform::readWholeFile(storePath()), store);
    EXPECT_EQ(files(), QStringList{"WQDItems.xml"});
    // With the server still stopped, loading goes on with the old store and its four items.
    app.loadWQDBuilderLibrary();
    EXPECT_EQ(app.theWQDManager()->wqdItems.size(), 4);
}

TEST_F(DictionaryDownload, WithoutASupportFolderNothingIsFetched)
{
    // A file where the support folder would be: the folder cannot be made.
    const QString supportFolder = platform::applicationSupportRoot() + "/Tallisk";
    QDir(supportFolder).removeRecursively();
    ASSERT_TRUE(platform::writeFileAtomically(supportFolder, "not a folder"));
    // The shared object is dropped so that the next one works out its folder again and meets the
    // file in the way.
    RemoteDriveAccess::resetSharedInstance();
    server->serve("/dl/WQDItems.xml", store);
    EXPECT_TRUE(RemoteDriveAccess::sharedInstance().returnPathToDownloadedFile().isEmpty());
    HeadlessApp& app = HeadlessApp::sharedInstance();
    EXPECT_FALSE(app.copyWQDItemsFromDropbox());
    // The target path is settled before the network is used, so without a folder the server sees
    // no request.
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_EQ(*platform::readWholeFile(supportFolder), "not a folder");
}

TEST_F(DictionaryDownload, WithoutAnAddressNothingIsFetchedAndTheBundleSeeds)
{
    // An empty address turns the download off. Loading then carries on with the XML seed, whose
    // five items show that the served store was not used.
    platform::UserDefaults::standard().setString(HeadlessApp::downloadURLKey, QString());
    server->serve("/dl/WQDItems.xml", store);
    HeadlessApp& app = HeadlessApp::sharedInstance();
    app.loadPreferences();
    app.loadWQDBuilderLibrary();
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(storePath()));
    ASSERT_TRUE(app.theWQDManager());
    EXPECT_EQ(app.theWQDManager()->wqdItems.size(), 5);
    EXPECT_TRUE(app.theWQDManager()->dirty);
}

TEST(DictionaryDownloadOptions, TimeOutsAreSettingsAndTheSizeIsCapped)
{
    freshDictionary();
    auto options = HeadlessApp::downloadOptions();
    EXPECT_EQ(options.connectTimeout, HeadlessApp::defaultConnectTimeout);
    EXPECT_EQ(options.timeout, HeadlessApp::defaultTimeout);
    EXPECT_EQ(options.maxBytes, HeadlessApp::maxDownloadBytes);
    platform::UserDefaults::standard().setInteger(HeadlessApp::downloadConnectTimeoutKey, 2);
    platform::UserDefaults::standard().setInteger(HeadlessApp::downloadTimeoutKey, 7);
    // The options are built from the settings at each call, so a changed value counts without a
    // restart.
    options = HeadlessApp::downloadOptions();
    EXPECT_EQ(options.connectTimeout, 2);
    EXPECT_EQ(options.timeout, 7);
}

} // namespace
