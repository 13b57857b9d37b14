// The company record: phone, EIN and name texts, the company store update with the wizard for a
// new company, the company and preparer fields of the pages, and the state-to-local conversions.
#include "company/ZPRCompanyData.h"
#include "company/ZPRSQLSupport.h"
#include "company/CompanyWindowHooks.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/form/PageBuilder.h"
#include "tests/import/ImportTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using import_test::readText;
using page_builder::field;

namespace {

// The CMP record of the shipped sample file; "%1" is the trade name, "%2" the phone.
const QString kCMP = "CMP|Harrow & Pine Woodworks LLC|%1|2180 NW Raleigh St|Suite 4|Portland|OR|Multnomah|051|97210|"
                     "United States|US|||||%2||5035550143|337212|934827150|||Controller|Lena Marsh Okafor|5035550144||"
                     "2180 NW Raleigh St, Portland OR 97210|4||payroll@harrowpine.example";

QString cmp(const QString& tradeName = "Harrow & Pine", const QString& phone = "503.555.0142")
{
    return kCMP.arg(tradeName, phone) + "\n";
}

class CompanyStoreUpdate : public ::testing::Test {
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
        reader.setFormSet(&pages);
    }
    void TearDown() override
    {
        CompanyWindowHooks::install(installedHooks);
        import_test::restoreResources();
    }
    // True when this read wrote the company file.
    bool wroteStore(const QString& lines)
    {
        QFile::remove(ZPRCompanyData::companiesPath());
        EXPECT_TRUE(readText(reader, lines, &ein));
        return QFile::exists(ZPRCompanyData::companiesPath());
    }
    ZPRCompanyData& store() const { return ZPRCompanyData::sharedInstance(); }

    static QString s_resources;
    const CompanyWindowHooks::Hooks installedHooks = CompanyWindowHooks::installed();
    platform::ScriptedPresenter presenter;
    ZPRFormArray pages;
    ZPRWQDSupport reader;
    QStringList wizardEINs;
    QString ein;
};
QString CompanyStoreUpdate::s_resources;

} // namespace

TEST(CompanyTexts, PhoneEINAndNames)
{
    const struct { QString in, out; } phones[] = {
        {"831.555.0100", "(831) 555-0100"},
        {"(831) 555-0100", "(831) 555-0100"},
        {"555-0100", "555-0100"},               // seven digits stay as written
        {"1-831-555-0100", "(831) 555-0100"},   // the country code goes
        {"+1 831 555 0100", "(831) 555-0100"},
        {"831-555-0100 x12", "831-555-0100 x12"},   // twelve digits stay as written
        {"2-831-555-0100", "2-831-555-0100"},
        {"", ""},
    };
    for (const auto& c : phones)
        EXPECT_EQ(ZPRWQDSupport::formatPhoneNumber(c.in), c.out) << c.in.toStdString();
    const struct { QString in, out; } eins[] = {
        {"123456789", "12-3456789"}, {"12-3456789", "12-3456789"}, {"123 456789", "12-3456789"},
        {"1", "1"}, {"", ""}, {"AB-12", "12-"},
    };
    for (const auto& c : eins)
        EXPECT_EQ(ZPRWQDSupport::formatEIN(c.in), c.out) << c.in.toStdString();
    EXPECT_EQ(ZPRWQDSupport::combineThreeNames("Dana", "Q", "Reyes"), "Dana Q Reyes");
    EXPECT_EQ(ZPRWQDSupport::combineThreeNames("", "Q", "Reyes"), " Q Reyes");
    EXPECT_EQ(ZPRWQDSupport::combineThreeNames("Dana", "", "Reyes"), "Dana Reyes");
    EXPECT_EQ(ZPRWQDSupport::combineThreeNames("", "", ""), "");
}

TEST_F(CompanyStoreUpdate, ANewCompanyOpensTheWizardWhileTheReadGoesOn)
{
    auto page = page_builder::page(page_builder::fld("CName") + "\n" + page_builder::fld("CPhone"));
    pages = {page.get()};
    EXPECT_FALSE(wroteStore(cmp()));
    // The wizard is the way a new company is saved; it opened once, on the new current company.
    EXPECT_EQ(wizardEINs, QStringList{"93-4827150"});
    EXPECT_EQ(ein, "93-4827150");
    const CompanyRecord* record = store().currentCompany();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->text("ein"), "93-4827150");
    EXPECT_EQ(record->text("name"), "Harrow & Pine Woodworks LLC");
    EXPECT_EQ(record->text("phone"), "(503) 555-0142");
    EXPECT_EQ(record->text("contactphone"), "(503) 555-0144");
    EXPECT_EQ(field(*page, "CName").returnContents(), "Harrow & Pine Woodworks LLC");
    EXPECT_EQ(field(*page, "CPhone").returnContents(), "(503) 555-0142");
    EXPECT_TRUE(presenter.records().empty());

    // The same values again: nothing changed, nothing written, no wizard.
    EXPECT_FALSE(wroteStore(cmp()));
    EXPECT_FALSE(reader.companyChanged());
    EXPECT_EQ(wizardEINs.size(), 1);
    // A changed value of a known company is written at once.
    EXPECT_TRUE(wroteStore(cmp("Harrow & Pine", "503.555.0199")));
    EXPECT_EQ(record->text("phone"), "(503) 555-0199");
    // An empty trade name keeps the stored one, for the store and the fields.
    EXPECT_FALSE(wroteStore(cmp("", "503.555.0199")));
    EXPECT_EQ(record->text("tradename"), "Harrow & Pine");
    EXPECT_EQ(reader.companyData()->tradeName, "Harrow & Pine");
    EXPECT_EQ(store().companies().size(), 1u);
    EXPECT_EQ(wizardEINs.size(), 1);

    // A company record without values: added as the current company, no wizard, nothing written.
    EXPECT_FALSE(wroteStore("CMP\n"));
    EXPECT_EQ(store().companies().size(), 2u);
    EXPECT_EQ(store().currentEIN(), "");
    EXPECT_EQ(wizardEINs.size(), 1);
}

TEST_F(CompanyStoreUpdate, CompanyAndPreparerFieldsOfEveryPage)
{
    CompanyRecord stored;   // no "phone35Field": "DPhone" keeps what it had
    stored.setValue("ein", "93-4827150");
    stored.setValue("fax", "(503) 555-0100");
    stored.setValue("firstName35Field", "");
    stored.setValue("middleName35Field", "Q");
    stored.setValue("lastName35Field", "Reyes");
    stored.setValue("companyName35Field", "Ledgerwise Prep");
    stored.setValue("tin35Field", "P01234567");
    stored.setValue("city35Field", "Salem");
    store().addCompany(stored, false);

    QStringList names = {"CName", "CNameSuffix", "DName", "PName", "PTIN", "PContact", "PPhone", "PCity", "TradeName",
                         "CAddress", "CAddress1", "CAddress2", "CACSZ", "CCSZ", "CCS", "CNACSZ", "CCounty",
                         "County Code", "CPhone", "CPhoneExt", "DPhone", "CFax", "EIN", "CContact", "CContactFirst",
                         "CContactLast", "Title", "Email Address", "CContactPhone", "CContactAddress", "Vendor Code"};
    QStringList records;
    for (const QString& name : names)
        records.append(page_builder::fld(name));
    auto first = page_builder::page(records.join('\n'));
    auto second = page_builder::page(page_builder::fld("CName") + "\n" + page_builder::fld("EIN"));
    field(*first, "DPhone").setContents("kept", true);
    pages = {first.get(), second.get()};
    ASSERT_TRUE(readText(reader, "VER|3.02|Brightledger|Brightledger Payroll 7\n" + cmp("Harrow & Pine", "")));

    const QString address = "2180 NW Raleigh St\nSuite 4";
    const QList<std::pair<QString, QString>> expected = {
        {"CName", "Harrow & Pine Woodworks LLC"},
        {"CNameSuffix", "Harrow & Pine Woodworks LLC"},   // the name begins the field's name
        {"DName", "Ledgerwise Prep"},
        {"PName", "Ledgerwise Prep"},
        {"PTIN", "P01234567"},
        {"PContact", " Q Reyes"},
        {"PPhone", ""},
        {"PCity", "Salem"},
        {"TradeName", "Harrow & Pine"},
        {"CAddress", address},
        {"CAddress1", "2180 NW Raleigh St"},
        {"CAddress2", "Suite 4"},
        {"CACSZ", address + "\nPortland, OR 97210"},
        {"CCSZ", "Portland, OR 97210"},
        {"CCS", "Portland, OR"},
        {"CNACSZ", "Harrow & Pine Woodworks LLC\n" + address + "\nPortland, OR 97210"},
        {"CCounty", "Multnomah"},
        {"County Code", "051"},
        {"CPhone", ""},          // neither the file nor the store has a phone
        {"CPhoneExt", ""},
        {"DPhone", "kept"},
        {"CFax", "5035550143"},
        {"EIN", "93-4827150"},
        {"CContact", "Lena Marsh Okafor"},
        {"CContactFirst", "Lena"},
        {"CContactLast", "Marsh Okafor"},
        {"Title", "Controller"},
        {"Email Address", "payroll@harrowpine.example"},
        {"CContactPhone", "(503) 555-0144"},
        {"CContactAddress", "2180 NW Raleigh St, Portland OR 97210"},
        {"Vendor Code", "Brightledger"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(field(*first, name).returnContents(), value) << name.toStdString();
    EXPECT_EQ(field(*second, "EIN").returnContents(), "93-4827150");

    // One word of contact name is the first name alone.
    ASSERT_TRUE(readText(reader, QString(kCMP).replace("Lena Marsh Okafor", "Lena").arg("", "")));
    EXPECT_EQ(reader.companyData()->contactFirstName, "Lena");
    EXPECT_EQ(reader.companyData()->contactLastName, "");
    // What the file leaves empty comes from the store.
    EXPECT_EQ(reader.companyData()->tradeName, "Harrow & Pine");
}

TEST(CompanyConversions, NumberedAboveTheFilesIdsAndKept)
{
    ZPRWQDPIMItems items;
    const auto add = [&](qint64 uid, qint64 taxType) {
        auto item = std::make_unique<ZPRWQDPIMCode>();
        item->uniqueIdentifierAsInt = uid;
        item->uniqueIdentifier = QString::number(uid);
        item->pimIDTaxTypeAsInt = taxType;
        item->pimIDTaxType = QString::number(taxType);
        items.push_back(std::move(item));
    };
    add(57, 1037);
    add(12, 1150);
    add(30, 1150);
    QList<ZPRESIToELIConversion> conversions = {{1150, 5150, 0, 0}, {1151, 5151, 0, 0}};
    ZPRWQDSupport::convertGlobalTTToUniqueID(conversions, items);
    EXPECT_EQ(conversions[0].ESIUniqueID, 30);   // the last matching item
    EXPECT_EQ(conversions[0].ELIUniqueID, 58);
    EXPECT_EQ(conversions[1].ESIUniqueID, 0);    // met no item, numbered all the same
    EXPECT_EQ(conversions[1].ELIUniqueID, 59);
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(items[i]->pimIDTaxType, "5150");
        EXPECT_EQ(items[i]->uniqueIdentifier, "58");
        EXPECT_EQ(items[i]->uniqueIdentifierAsInt, 58);
    }
    EXPECT_EQ(items[0]->pimIDTaxType, "1037");

    // A later company record keeps the numbers given; a new state item joins the same local one.
    add(70, 1150);
    ZPRWQDSupport::convertGlobalTTToUniqueID(conversions, items);
    EXPECT_EQ(conversions[0].ESIUniqueID, 70);
    EXPECT_EQ(conversions[0].ELIUniqueID, 58);
    EXPECT_EQ(conversions[1].ELIUniqueID, 59);
    EXPECT_EQ(items[3]->uniqueIdentifierAsInt, 58);

    // The unset id 0 of a conversion that met no item names nothing.
    ZPRSQLSupport& sql = ZPRSQLSupport::sharedInstance();
    const QList<ZPRESIToELIConversion> loaded = sql.ESIToELIConversions();
    sql.ESIToELIConversions() = conversions;
    EXPECT_EQ(sql.returnELIForESIConversion(70), 58);
    EXPECT_EQ(sql.returnELIForESIConversion(0), 0);
    sql.ESIToELIConversions() = loaded;

    // A later conversion sees the tax type an earlier one gave; no conversions change nothing.
    QList<ZPRESIToELIConversion> chain = {{1037, 5150, 0, 0}, {5150, 5151, 0, 0}};
    ZPRWQDSupport::convertGlobalTTToUniqueID(chain, items);
    EXPECT_EQ(chain[1].ELIUniqueID, 60);
    EXPECT_EQ(items[0]->pimIDTaxType, "5151");
    EXPECT_EQ(items[0]->uniqueIdentifierAsInt, 60);
    QList<ZPRESIToELIConversion> none;
    ZPRWQDSupport::convertGlobalTTToUniqueID(none, items);
    EXPECT_EQ(items[0]->uniqueIdentifierAsInt, 60);
}
