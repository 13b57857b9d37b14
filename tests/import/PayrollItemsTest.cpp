// Payroll items: the W-2 box by tax type, the name-matching table, the PIM record with its
// account-number check, the lookups, the account IDs added to the company and the account-ID
// prompt a page's ID fill runs.
#include "company/CompanyWindowHooks.h"
#include "company/ZPRCompanyData.h"
#include "company/ui/ZPRAccountIDWindowController.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/import/ImportTestSupport.h"
#include "tests/import/QtPrinters.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using import_test::readText;

namespace {

// Only the PA unemployment item of the employee (subcategory 4) stands for WA.
const QByteArray kEmployeeOnlyUnemployment =
    "INSERT INTO TaxTable2026 VALUES ('1061','1','0','0','1','1','state','UnemploymentEmployee','','US','WA',"
    "'WA SUI Employee','','CSI','0','','','','','#########','','','','','');";

class PayrollItems : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_resources = import_test::makeResources({kEmployeeOnlyUnemployment}); }
    void SetUp() override
    {
        import_test::useResources(s_resources);
        reader.setFormSet(&pages);
    }
    void TearDown() override
    {
        CompanyWindowHooks::install(installedHooks);
        import_test::restoreResources();
    }
    const ZPRWQDPIMCode& item(qsizetype index) const { return *reader.PIMItems().at(size_t(index)); }

    static QString s_resources;
    const CompanyWindowHooks::Hooks installedHooks = CompanyWindowHooks::installed();
    platform::ScriptedPresenter presenter;
    ZPRFormArray pages;
    ZPRWQDSupport reader;
};
QString PayrollItems::s_resources;

} // namespace

TEST(PayrollItemBox, ByTaxType)
{
    const struct {
        qint64 taxType;
        QString description;
        qint64 box;
        QString code;
        bool retirement;
    } cases[] = {
        {1094, "", 14, "UI", false},
        {1097, "", 14, "SDI", false},
        {1100, "Workforce development", 14, "Workfor", false},   // 22 characters: the first 7
        {1100, "NJ FLI", 14, "NJ FLI", false},
        {1100, "", 14, "SUI", false},
        {3401, "Union dues", 14, "Union d", false},
        {2020, "ignored", 14, "UI/WFD", false},
        {3001, "", 8, "", false},
        {3202, "", 11, "G", false},
        {3306, "", 12, "F", true},
        {3309, "", 12, "J", false},
        {3317, "", 12, "S", true},
        {3324, "", 12, "BB", true},
        {3336, "", 12, "II", false},
        {3328, "", 0, "", false},
        {1096, "", 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taxType);
        ZPRWQDPIMCode item;
        item.pimIDTaxTypeAsInt = c.taxType;
        item.description = c.description;
        item.box = 99;
        item.usedForW2 = true;
        item.setBoxAndCodeFromPIM();
        EXPECT_EQ(item.box, c.box);
        EXPECT_EQ(item.code, c.code);
        EXPECT_EQ(item.checkRetirement, c.retirement);
        EXPECT_FALSE(item.usedForW2);
    }
}

TEST(NameMatching, OnlyLinesOfFiveColumnsAndNothingTrimmed)
{
    const QList<ZPRWQDNameMatch> entries = wqd::nameMatchesFromText(
        "1037\tOR\tW\tT\tR\n"
        "1050\tOR\tW\tT\n"                 // four columns
        "1150\tOR\tW\tT\tR\textra\n"       // six
        "\n"
        "1001 \tCA\tW2\tT2\tR2\r\n"        // CR LF: the CR stays in the rate name
        "5150\tOR\tTransit W\xE4ges\tT\tR");   // Latin-1, no final line end
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0], (ZPRWQDNameMatch{"1037", "OR", "W", "T", "R"}));
    EXPECT_EQ(entries[1].pimID, "1001 ");
    EXPECT_EQ(entries[1].rateName, "R2\r");
    EXPECT_EQ(entries[2].wagesName, QString::fromUtf8("Transit W\u00e4ges"));
}

TEST_F(PayrollItems, NameMatchingGivesTheItemsTheirFieldNames)
{
    import_test::useResources(import_test::makeResources({}, QByteArray("1001 \tCA\tW\tT\tR\n1037\tOR\tORW\tORT\tORR\n")));
    ASSERT_TRUE(readText(reader, "PIM|OR Withholding|21||1037|OR||4827150-3\nPIM|CA Other|22||1001|CA\n"));
    EXPECT_EQ(item(0).fieldNameWages, "ORW");
    EXPECT_EQ(item(0).fieldNameTax, "ORT");
    EXPECT_EQ(item(0).fieldNameRate, "ORR");
    // "1001 " with its blank is no row for 1001; the gate of the local fills reads it as a number.
    EXPECT_EQ(item(1).fieldNameWages, "");
    EXPECT_EQ(reader.returnNameMatch("1001"), nullptr);
    EXPECT_TRUE(reader.pimAppearsInNameMatching(1001));
    EXPECT_FALSE(reader.pimAppearsInNameMatching(1050));

    // Without the table every item's names are empty, and the log says why.
    import_test::useResources(import_test::makeResources({}, std::nullopt));
    import_test::LogWatch log;
    ZPRWQDSupport other;
    ASSERT_TRUE(readText(other, "PIM|OR Withholding|21||1037|OR||4827150-3\n"));
    EXPECT_TRUE(other.matchNames().isEmpty());
    EXPECT_EQ(other.PIMItems().front()->fieldNameTax, "");
    EXPECT_TRUE(log.text().contains("NameMatching.txt File Error:  ")) << log.text().toStdString();
}

TEST_F(PayrollItems, RecordTableAndAccountNumberCheck)
{
    ASSERT_TRUE(readText(reader, "PIM|OR Withholding|21|OR W/H|1037|OR||48271\n"   // too short
                                 "PIM|OR SUI|22|OR UI|1050|OR||4827150-3\n"
                                 "PIM|TriMet Transit| 24x|TriMet|5150|OR||4827150-3\n"
                                 "PIM|Unknown tax|25|desc|9999|ZZ||abc\n"
                                 "PIM|401(k)|26|401k|3304\n"));
    ASSERT_EQ(reader.PIMItems().size(), 5u);
    const ZPRWQDPIMCode& first = item(0);
    EXPECT_EQ(first.title, "OR Withholding");
    EXPECT_EQ(first.uniqueIdentifier, "21");
    EXPECT_EQ(first.description, "OR W/H");
    EXPECT_EQ(first.stateAbbreviation, "OR");
    EXPECT_EQ(first.taxType, 2);       // withholding
    EXPECT_EQ(first.taxCategory, 4);   // state
    EXPECT_FALSE(first.isValidated());
    EXPECT_TRUE(first.validationString.contains("invalid length")) << first.validationString.toStdString();
    // A number that passes carries no message, though the check still holds the one before.
    EXPECT_TRUE(item(1).isValidated());
    EXPECT_EQ(item(1).validationString, "");
    // Leading blanks and digits make the number; the text stays as read.
    EXPECT_EQ(item(2).uniqueIdentifier, " 24x");
    EXPECT_EQ(item(2).uniqueIdentifierAsInt, 24);
    EXPECT_EQ(item(2).w2Locality, "TRIMET");
    EXPECT_EQ(item(2).taxCategory, 2);   // local
    // A tax type the table lacks: no locality or category, any number accepted.
    EXPECT_EQ(item(3).w2Locality, "");
    EXPECT_EQ(item(3).taxType, 0);
    EXPECT_TRUE(item(3).isValidated());
    EXPECT_EQ(item(4).box, 12);
    EXPECT_EQ(item(4).code, "D");
    EXPECT_FALSE(item(4).isValidated());   // no number
}

TEST_F(PayrollItems, Lookups)
{
    ASSERT_TRUE(readText(reader, "PIM|OR Withholding|21||1037|OR||4827150-3\n"
                                 "PIM|OR SUI|22||1050|or||4827151-3\n"
                                 "PIM|Again|21||1150|OR||4827152-3\n"
                                 "PIM|Code|A7||3304\n"));
    ZPRWQDPIMCodeManager& manager = *reader.pimCodeManager();
    // Two items with one unique id: the first is found.
    EXPECT_EQ(reader.returnPIMIDForInternalIndex("21", 0), "1037");
    EXPECT_EQ(reader.returnPIMIDForInternalIndex("a7", 0), "3304");
    EXPECT_EQ(reader.returnPIMIDForInternalIndex("99", 0), "");
    EXPECT_EQ(manager.returnPIMItemForUniqueIdentifier(22, 0)->title, "OR SUI");
    EXPECT_EQ(manager.returnPIMItemForUniqueIdentifier(23, 0), nullptr);
    EXPECT_EQ(reader.returnPIMCodeForID(1050)->title, "OR SUI");
    EXPECT_EQ(reader.returnPIMCodeForID(10), nullptr);
    EXPECT_EQ(manager.returnPIMItemForPIMID(1150)->title, "Again");
    EXPECT_EQ(manager.returnPIMItemsForPIMID(3304).size(), 1);
    EXPECT_TRUE(manager.returnPIMItemsForPIMID(1).isEmpty());
    EXPECT_EQ(reader.returnPIMIDForTaxType(2, "or"), "1037");
    EXPECT_EQ(reader.returnPIMIDForTaxType(3, "CA"), "1043");
    EXPECT_EQ(reader.returnPIMIDForTaxType(3, "ZZ"), "");
    EXPECT_EQ(reader.returnUIDFromPIM("OR"), "4827150-3");
    EXPECT_EQ(reader.returnUIDFromPIM("CA"), "");
    manager.returnPIMItemForPIMID(1037)->usedForW2 = true;
    manager.clearUsedForW2();
    EXPECT_FALSE(item(0).usedForW2);
}

TEST_F(PayrollItems, AMergedFileFindsItsOwnItemsFirst)
{
    ASSERT_TRUE(readText(reader, "PIM|OR Withholding|21||1037|OR||4827150-3\nPIM|OR SUI|22||1050|OR||4827150-3\n"));
    reader.setMerging(true);
    ASSERT_TRUE(readText(reader, "PIM|CA Withholding|21||1005|CA||123-4567-8\n"));
    EXPECT_EQ(reader.currentRead(), 1);
    EXPECT_EQ(reader.PIMItems().size(), 3u);
    EXPECT_EQ(reader.returnPIMIDForInternalIndex("21", 1), "1005");
    EXPECT_EQ(reader.returnPIMIDForInternalIndex("21", 0), "1037");
    EXPECT_EQ(reader.pimCodeManager()->returnPIMItemForUniqueIdentifier(21, 1)->title, "CA Withholding");
    // An id the merged file does not have is found among the first file's items.
    EXPECT_EQ(reader.returnPIMIDForInternalIndex("22", 1), "1050");

    // A read that is not a merge starts a new list.
    reader.setMerging(false);
    ASSERT_TRUE(readText(reader, "PIM|CA SUI|5||1043|CA||123-4567-8\n"));
    EXPECT_EQ(reader.PIMItems().size(), 1u);
    EXPECT_EQ(reader.currentRead(), 0);
}

TEST_F(PayrollItems, StateAndLocalAccountIDsJoinTheCurrentCompany)
{
    ZPRCompanyData& store = ZPRCompanyData::sharedInstance();
    CompanyRecord company = ZPRCompanyData::newCompany("93-4827150");
    company.stateAccountIDs = QList<StateAccountIDEntry>{{{"state", "ca"}, {"taxname", "CA SUI"}, {"accountID", "123-4567-8"}}};
    store.addCompany(company, true);
    ASSERT_TRUE(readText(reader, "PIM|CA Withholding|1||1005|CA||123-4567-8\n"    // same as stored, other case
                                 "PIM|OR Withholding|2||1037|OR||\n"              // no number yet
                                 "PIM|OR Withholding|4||1037|OR||4827150-3\n"     // fills the waiting entry
                                 "PIM|OR Transit|5||1150|OR||4827150-3\n"         // same state and number
                                 "PIM|TriMet Transit|6||5150|OR||4827150-3\n"
                                 "PIM|TriMet Transit|7||5150|or||4827150-3\n"     // same local entry
                                 "PIM|Other city|8||5101|OR||4827150-3\n"         // other tax name
                                 "PIM|Federal Withholding|9||10|||93-4827150\n"
                                 "PIM|PA LST|10||2103|PA||\n"));
    reader.pimCodeManager()->checkStateLocalIDs();
    EXPECT_EQ(store.getStateIDs(), QStringList({"ca, CA SUI -- 123-4567-8", "OR, OR Withholding -- 4827150-3"}));
    EXPECT_EQ(store.getLocalIDsRaw()->size(), 3);
    EXPECT_EQ(store.getLocalIDsRaw()->at(0),
              (LocalAccountIDEntry{{"state", "OR"}, {"prefabTaxName", "TriMet Transit"}, {"accountID", "4827150-3"}}));
    EXPECT_EQ(store.getLocalIDsRaw()->at(1).value("prefabTaxName"), "Other city");
    EXPECT_EQ(store.getLocalIDsRaw()->at(2).value("accountID"), "");

    // A second pass adds nothing: the item without a number finds its entry, which has one now.
    reader.pimCodeManager()->checkStateLocalIDs();
    EXPECT_EQ(store.getStateIDs().size(), 2);
    EXPECT_EQ(store.getLocalIDsRaw()->size(), 3);
}

TEST_F(PayrollItems, AccountIDAnswersOfThePages)
{
    ASSERT_TRUE(readText(reader, "PIM|OR Withholding|21||1037|OR||4827150-3\n"
                                 "PIM|PA SUI Employee|22||1048|PA||7654321\n"
                                 "PIM|WA SUI Employee|23||1061|WA||123456789\n"));
    EXPECT_EQ(reader.returnAccountID(0, "anything"), "");   // no company record yet
    EXPECT_EQ(reader.returnAccountID(1, "or"), "4827150-3");
    EXPECT_EQ(reader.returnAccountID(2, "1037"), "4827150-3");
    EXPECT_EQ(reader.returnAccountID(2, "1005"), "");
    EXPECT_EQ(reader.returnAccountID(5, "1037"), "");
    EXPECT_EQ(reader.returnWithholdingID("OR"), "4827150-3");
    EXPECT_EQ(reader.returnWithholdingID("ZZ"), "");
    EXPECT_EQ(reader.returnUnemploymentID("OR"), "");   // subcategory 3 item of OR: none in the file
    EXPECT_EQ(reader.returnUnemploymentID("PA"), "");   // PA has a subcategory 3 row, the file only 4
    EXPECT_EQ(reader.returnUnemploymentID("WA"), "123456789");
    EXPECT_TRUE(presenter.records().empty());

    ASSERT_TRUE(readText(reader, "PIM|OR Withholding|21||1037|OR||4827150-3\nCMP|Harrow|||||||||||||||||||934827150\n"));
    EXPECT_EQ(reader.returnAccountID(0, "anything"), "93-4827150");
}

TEST_F(PayrollItems, ThePromptAsksUntilANumberIsAccepted)
{
    ZPRAccountIDWindowController prompt;
    CompanyWindowHooks::Hooks hooks = CompanyWindowHooks::installed();
    hooks.openAccountIDEditor = [&](const QString& description, const QString& pimID, const QString& accountID,
                                    QWidget* parent) {
        return prompt.openAccountIDEditor(description, pimID, accountID, parent);
    };
    CompanyWindowHooks::install(hooks);
    ASSERT_TRUE(readText(reader, "PIM|OR Withholding|21||1037|OR||48271\n"));
    const QString message = item(0).validationString;
    ASSERT_FALSE(message.isEmpty());

    // Cancel: nothing, and the next question asks again.
    presenter.answerDialog([&](QDialog&) {
        EXPECT_EQ(prompt.descriptionLabel()->text(), message);
        EXPECT_EQ(prompt.accountIDField()->text(), "48271");
        prompt.cancelButton();
        return prompt.result();
    });
    EXPECT_EQ(reader.returnAccountID(2, "1037"), "");
    EXPECT_FALSE(item(0).isValidated());

    presenter.answerDialog([&](QDialog&) {
        EXPECT_EQ(prompt.accountIDField()->text(), "");   // the cancelled answer is the item's number now
        prompt.accountIDField()->setText("4827150-3");
        prompt.okButton();
        return prompt.result();
    });
    EXPECT_EQ(reader.returnWithholdingID("OR"), "4827150-3");
    EXPECT_TRUE(item(0).isValidated());
    const auto dialogs = std::count_if(presenter.records().begin(), presenter.records().end(), [](const auto& r) {
        return r.kind == platform::ScriptedPresenter::Record::DialogKind;
    });
    EXPECT_EQ(dialogs, 2);

    // Accepted once: asked no more.
    EXPECT_EQ(reader.returnAccountID(2, "1037"), "4827150-3");
    EXPECT_EQ(std::count_if(presenter.records().begin(), presenter.records().end(),
                            [](const auto& r) { return r.kind == platform::ScriptedPresenter::Record::DialogKind; }),
              2);
}
