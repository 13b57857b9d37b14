// The tax-type table of the year: which year today reads, how a new year is added, the row
// reading, the lookups and the wizard's lists.
#include "company/ZPRTaxTableSupport.h"
#include "platform/Clock.h"
#include "tests/common/TestSupport.h"
#include "tests/company/RefDataFixture.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace refdata_fixture;

namespace {

// Holds the clock at ten in the morning of the given day. The shared tax table is loaded for the
// year of that date, so a test sets the date before it first asks for sharedInstance().
void setToday(int year, int month, int day) { platform::setNowForTests(QDateTime(QDate(year, month, day), QTime(10, 0))); }

// tableForPIMID answers an unknown id with a null pointer, so this tells whether the loaded year
// has the row without reading it.
bool hasPIM(const ZPRTaxTableSupport& support, const QString& pimID) { return support.tableForPIMID(pimID) != nullptr; }

} // namespace

// The year turns on 1 December: 30 November 2026 still reads 2025, the next day reads 2026, and
// January 2027 stays with 2026. PIM 5730 is missing from the 2025 rows and present in the 2026
// rows, so it tells which table was loaded, while 1005 shows that the first table was not simply
// empty.
TEST(TaxTableSupport, TodayReadsThisYearInDecemberAndLastYearBefore)
{
    useDatabaseFolder(shippedDatabaseFolder());
    setToday(2026, 11, 30);
    EXPECT_EQ(ZPRTaxTableSupport::taxYearForToday(), "2025");
    EXPECT_FALSE(hasPIM(ZPRTaxTableSupport::sharedInstance(), "5730"));   // new in 2026
    EXPECT_TRUE(hasPIM(ZPRTaxTableSupport::sharedInstance(), "1005"));

    // taxYearForToday() works from the clock on each call, but the shared instance keeps the rows
    // it has loaded. Without this reset the lookup of 5730 below would still search the 2025 rows.
    ZPRTaxTableSupport::resetSharedInstance();
    setToday(2026, 12, 1);
    EXPECT_EQ(ZPRTaxTableSupport::taxYearForToday(), "2026");
    EXPECT_TRUE(hasPIM(ZPRTaxTableSupport::sharedInstance(), "5730"));

    setToday(2027, 1, 4);
    EXPECT_EQ(ZPRTaxTableSupport::taxYearForToday(), "2026");
}

// A tax year is one more script in resources/refdata: TaxTable<year>.sql creates and fills the
// table of that year. Until it ships, December of that year finds no table.
TEST(TaxTableSupport, ANewTaxYearIsOneMoreTableScript)
{
    setToday(2027, 12, 1);
    useDatabaseFolder(shippedDatabaseFolder());
    // Must exist before the first sharedInstance() call, because the table is loaded there and the
    // database error is logged during that load.
    LogWatch log;
    ZPRTaxTableSupport& without = ZPRTaxTableSupport::sharedInstance();
    EXPECT_TRUE(without.taxTables().isEmpty());
    EXPECT_TRUE(log.added().contains("DB Error 2: no such table: TaxTable2027")) << qPrintable(log.added());
    EXPECT_TRUE(without.validateAccountID("anything", "1005"));   // no formats: accepted
    // An account ID accepted for want of a definition also returns true, so the last error is what
    // tells it from an ID that matched a format.
    EXPECT_EQ(without.returnLastError(), ZPRTaxTableSupport::NoDefinition);

    // The new year starts as the 2026 script with the table name replaced throughout, so 2027
    // keeps the old rows such as 5730 and gains the one appended below.
    QByteArray year2027 = shippedScript("TaxTable2026.sql").replace("TaxTable2026", "TaxTable2027");
    // The 25 values go in by position. The format is the twentieth, which is
    // accountNumberFormat(1) in the row reading. The doubled backslashes are C++ escapes, so the
    // database receives a single backslash before each dash.
    year2027 += "INSERT INTO TaxTable2027 VALUES ('1300','1','0','0','1','1','state','withholding','','US','WA',"
                "'WA Paid Leave','','CSI','0','','','WA','','###\\-###\\-###','','','','','');";
    // The lookups below find rows, so the shared instance is loaded anew from this folder. The
    // reference `without` belongs to the earlier load and is not used from here on.
    useDatabaseFolder(buildDatabaseFolder({year2027}));
    ZPRTaxTableSupport& with = ZPRTaxTableSupport::sharedInstance();
    EXPECT_TRUE(hasPIM(with, "1300"));
    EXPECT_TRUE(hasPIM(with, "5730"));
    // Each # takes one digit and the dashes are part of the format: 123-456-789 fits, while the
    // same nine digits without dashes are refused on the next line.
    EXPECT_TRUE(with.validateAccountID("123-456-789", "1300"));
    EXPECT_FALSE(with.validateAccountID("123456789", "1300"));
}

// The year becomes part of a table name, so it has to be four plain digits before a query is
// built. The cases cover text with SQL of its own, a fifth digit, letters, full-width digits and a
// leading space.
TEST(TaxTableSupport, OnlyAFourDigitYearNamesATable)
{
    useDatabaseFolder(shippedDatabaseFolder());
    // The full-width digits count as digits in Unicode, so a check by character class alone would
    // let them through. They are also why the text is converted with fromUtf8 below.
    for (const char* year : {"2026\" union select * from StateList --", "20266", "abcd", "２０２６", " 2026"}) {
        ZPRTaxTableSupport support;
        // One empty row is put in first, so the empty list afterwards shows that initDatabase
        // clears old rows even when it refuses the year.
        support.setTaxTables({ZPRTaxTable{}});
        LogWatch log;
        support.initDatabase(QString::fromUtf8(year));
        EXPECT_TRUE(support.taxTables().isEmpty()) << year;
        EXPECT_TRUE(log.added().contains("is not a four-digit year; no tax table loaded.")) << year;
        // With no database error in the log, the year was turned down before a query ran, not by a
        // query that failed.
        EXPECT_FALSE(log.added().contains("DB Error")) << year;
    }
    ZPRTaxTableSupport support;
    support.initDatabase("2025");
    EXPECT_GT(support.taxTables().size(), 30);
}

TEST(TaxTableSupport, RowsReadByPositionAndRowsWithoutATaxTypeAreSkipped)
{
    // The list holds a full row of 25 columns. Most texts differ from their neighbours, so a
    // reading that slips by one column shows up in the checks: help is at index 18 and the six
    // formats at 19 to 24.
    QStringList columns = {"1005", "1", "0", "1", "x", "1", "STATE", "Withholding", "L1", "US", "CA", "CA Withholding",
                           "W2N", "CSI", "12abc", "DE 9", "DE 9 Annual", "CA", "help", "f1", "f2", "f3", "f4", "f5", "f6"};
    const std::optional<ZPRTaxTable> table = ZPRTaxTable::fromColumns(columns);
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->active);
    EXPECT_FALSE(table->combine);
    EXPECT_TRUE(table->linkable);
    EXPECT_FALSE(table->showUser);
    EXPECT_EQ(table->category, kCategoryState);
    EXPECT_EQ(table->subCategory, 2);
    // The column holds "12abc": the leading digits are read and the rest is dropped.
    EXPECT_EQ(table->parentTaxType, 12);
    EXPECT_EQ(table->w2Name, "W2N");
    EXPECT_EQ(table->accountNumberHelp, "help");
    EXPECT_EQ(table->accountNumberFormat(1), "f1");
    EXPECT_EQ(table->accountNumberFormat(6), "f6");

    // A row counts only if its tax type reads as a number other than zero. " 0x10" is refused as
    // well: reading stops at the x and leaves 0, not 16.
    for (const char* taxType : {"0", "abc", "", " 0x10"}) {
        // Only the tax type changes and the other 24 columns stay good, so the refusal can come
        // from nothing else. fromColumns and isValidTaxTable have to agree on it.
        columns[0] = taxType;
        EXPECT_FALSE(ZPRTaxTable::fromColumns(columns)) << taxType;
        EXPECT_FALSE(ZPRTaxTableSupport::isValidTaxTable(taxType)) << taxType;
    }
    // A short row reads its missing columns as empty.
    const std::optional<ZPRTaxTable> shortRow = ZPRTaxTable::fromColumns({"77", "1", "0", "0", "0", "0", "local", "city"});
    ASSERT_TRUE(shortRow);
    EXPECT_EQ(shortRow->subCategory, 9);
    EXPECT_EQ(shortRow->accountNumberFormat(1), "");
}

TEST(TaxTableSupport, CategoryAndSubcategoryTexts)
{
    // Case does not matter, and a text outside the list gives 0. "federal" is such a text, the
    // same as an empty one.
    const struct { const char* text; int category; } categories[] = {
        {"country", 1}, {"LOCAL", 2}, {"payg", 3}, {"State", 4}, {"t4", 5}, {"W2", 6}, {"w2pr", 7}, {"federal", 0}, {"", 0},
    };
    for (const auto& c : categories)
        EXPECT_EQ(ZPRTaxTable::getCategoryFromString(c.text), c.category) << c.text;

    // An empty subcategory is 1, "None", and not the 0 of an unknown text. Box numbers are looked
    // up, not calculated: box 20 is 42 and box 22 is 43, but box 26 is 47. "box 12" with a space
    // is not recognised.
    const struct { const char* text; int number; const char* display; } subCategories[] = {
        {"", 1, "None"}, {"WITHHOLDING", 2, "Withholding"}, {"UnemploymentCompany", 3, "Unemployment Insurance, Company"},
        {"unemploymentemployee", 4, "Unemployment Insurance, Employee"},
        {"DisabilityInsuranceCompany", 5, "Disability Insurance, Company"},
        {"DisabilityEmployee", 6, "Disability Insurance, Employee"}, {"WorkersCompensation", 7, "Worker's Compensation"},
        {"other", 8, "Other"}, {"city", 9, "City"}, {"county", 10, "County"}, {"school", 11, "School"},
        {"summary", 12, "Summary"}, {"box6", 30, "Box 6"}, {"box10", 33, "Box 10"}, {"BOX12", 35, "Box 12"},
        {"box14", 36, "Box 14"}, {"box20", 42, "Box 20"}, {"box22", 43, "Box 22"}, {"box26", 47, "Box 26"},
        {"box44", 48, "Box 44"}, {"box46", 49, "Box 46"}, {"box52", 50, "Box 52"}, {"box56", 52, "Box 56"},
        {"box13", 0, "Unknown"}, {"box 12", 0, "Unknown"},
    };
    for (const auto& c : subCategories) {
        EXPECT_EQ(ZPRTaxTable::getSubCategoryFromString(c.text), c.number) << c.text;
        // Goes on from the number, not the text, so "BOX12" becomes 35 and then "Box 12", and an
        // unknown text becomes 0 and then "Unknown".
        EXPECT_EQ(ZPRTaxTableSupport::returnSubCategoryAsString(c.number), c.display) << c.text;
    }
    // These numbers belong to no entry: 13 and 29 lie between Summary (12) and Box 6 (30), and 53
    // follows Box 56 (52). They show "(Unknown)" in parentheses, unlike 0, which shows "Unknown".
    for (int number : {13, 29, 53, -1})
        EXPECT_EQ(ZPRTaxTableSupport::returnSubCategoryAsString(number), "(Unknown)") << number;
}

TEST(TaxTableSupport, LookupsFindTheFirstRowIgnoringCase)
{
    useDatabaseFolder(shippedDatabaseFolder());
    // The date has to be set before the next line, since the shared instance picks its table by
    // it. December 2026 selects the 2026 rows that the ids below belong to.
    setToday(2026, 12, 1);
    ZPRTaxTableSupport& support = ZPRTaxTableSupport::sharedInstance();
    EXPECT_EQ(support.returnPIMIDFromSource("ca", 2), "1005");
    EXPECT_EQ(support.returnPIMIDFromSource("PA", 4), "1048");
    // A state without a row for the subcategory gives an empty id, here for withholding (2) in TX.
    EXPECT_EQ(support.returnPIMIDFromSource("TX", 2), "");
    EXPECT_EQ(support.returnCategoryFromPIMID("2101"), kCategoryLocal);
    EXPECT_EQ(support.returnSubCategoryFromPIMID("1095"), 6);
    EXPECT_EQ(support.returnCategoryForPIM("1095"), 6);   // the subcategory, as the employee items store it
    EXPECT_EQ(support.returnStateFromPIMID("1010"), "GA");
    EXPECT_EQ(support.returnW2NameFromPIMID("5150"), "TRIMET");
    EXPECT_EQ(support.returnSubCategoryFromDescription("ca sui"), 3);
    // An id is compared whole: "1005 " with a trailing space does not find 1005. An id that is not
    // found gives 0 or an empty text.
    for (const char* unknown : {"9999", "", "1005 "}) {
        EXPECT_EQ(support.returnCategoryFromPIMID(unknown), 0) << unknown;
        EXPECT_EQ(support.returnStateFromPIMID(unknown), "") << unknown;
    }
    EXPECT_EQ(support.returnSubCategoryFromDescription("No Such Tax"), 0);

    // Duplicate keys: the first row answers.
    ZPRTaxTable first = *support.tableForPIMID("1005");
    // A copy that differs in its name alone, so both rows share the id, the state and the
    // subcategory, and the name shows which one answered.
    ZPRTaxTable second = first;
    second.name = "Second";
    ZPRTaxTableSupport twice;
    twice.setTaxTables({first, second});
    EXPECT_EQ(twice.tableForPIMID("1005")->name, "CA Withholding");
    EXPECT_EQ(twice.tableForStateAndSubCategory("CA", 2)->name, "CA Withholding");
}

TEST(TaxTableSupport, WizardListsOfStatesAndTaxNames)
{
    const auto make = [](const char* state, int category, const char* name) {
        ZPRTaxTable row;
        row.taxType = "1";
        row.stateName = state;
        row.category = category;
        row.name = name;
        return row;
    };
    ZPRTaxTableSupport support;
    // The rows mix upper and lower case, state and local taxes, and one row of category 1, which
    // belongs in neither list of states.
    support.setTaxTables({make("ny", kCategoryState, "NY Withholding"), make("CA", kCategoryState, "CA SUI"),
                          make("NY", kCategoryState, "NY SUI"), make("NY", kCategoryLocal, "Yonkers"),
                          make("ny", kCategoryState, "NY SDI"), make("ab", kCategoryState, "AB"),
                          make("PA", kCategoryLocal, "PA EIT"), make("FE", 1, "Federal")});
    const QStringList states = support.taxTableStates();
    ASSERT_EQ(states.size(), 5);   // one entry per row
    // Sorting ignores case. In plain character order "CA" would come before "ab", since capitals
    // sort first.
    EXPECT_EQ(states.mid(0, 2), (QStringList{"ab", "CA"}));
    // "ny" and "NY" are equal to the sort, so their order among themselves is left open by
    // comparing them in capitals.
    EXPECT_EQ(states.mid(2).join(',').toUpper(), "NY,NY,NY");
    EXPECT_EQ(support.taxTableLocalStates(), (QStringList{"NY", "PA"}));
    // The names keep the order of the rows and are not sorted: "NY Withholding" stays ahead of "NY
    // SUI". The local row "Yonkers" is left out.
    EXPECT_EQ(support.taxTypesForState("Ny"), (QStringList{"NY Withholding", "NY SUI", "NY SDI"}));
    EXPECT_EQ(support.taxTypesForLocalState("ny"), (QStringList{"Yonkers"}));
    ASSERT_TRUE(support.tableForLocalState("NY", "yonkers"));
    EXPECT_EQ(support.tableForLocalState("NY", "yonkers")->category, kCategoryLocal);
    // State and local taxes are searched apart, so a local name is not found among the state rows.
    // The next line shows that a name under another state is not found either.
    EXPECT_FALSE(support.tableForState("NY", "Yonkers"));
    EXPECT_FALSE(support.tableForState("CA", "NY SUI"));
}

// The tax table read from an XML file: attributes by name in any case, the truth values, the
// category texts; a file that cannot be read or parsed gives no rows and says why in the log.
TEST(TaxTableSupport, TheXmlTaxTableGivesARowPerTaxItem)
{
    const QString folder = testing_support::makeTempFolder(QStringLiteral("taxxml"));
    const QString path = folder + "/TaxTables.xml";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The byte e9 is é in ISO-8859-1. The literal is split after it because a hex escape takes in
    // all hex digits that follow, and the "a" of "al" is one. The second item leaves out
    // attributes such as combine and linkable.
    file.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<TaxTable>\n"
               "  <TaxItem TAXTYPE=\"450\" active=\"Yes\" combine=\"0\" linkable=\"true\" category=\"State\" "
               "subcategory=\"withholding\" state=\"CA\" name=\"California Withholding\" w2Name=\"Montr\xe9" "al\" "
               "wqdTable=\"CAW\" formName=\"DE9\" accountNumberFormat1=\"###-####-#\" accountNumberFormat2=\"\" "
               "accountNumberHelp=\"Eight digits.\"/>\n"
               "  <TaxItem taxType=\"912\" active=\"n\" category=\"local\" subcategory=\"city\" state=\"OH\" name=\"Akron\"/>\n"
               "</TaxTable>\n");
    file.close();
    ZPRTaxTableSupport support;
    support.initWithPathToTaxTable(path);
    ASSERT_EQ(support.taxTables().size(), 2);
    const ZPRTaxTable& ca = support.taxTables()[0];
    EXPECT_EQ(ca.taxType, "450");
    EXPECT_TRUE(ca.active);
    EXPECT_FALSE(ca.combine);
    EXPECT_TRUE(ca.linkable);
    EXPECT_EQ(ca.category, kCategoryState);
    EXPECT_EQ(ca.subCategory, 2);
    EXPECT_EQ(ca.stateName, "CA");
    EXPECT_EQ(ca.w2Name, QString::fromUtf8("Montr\u00e9al"));   // the file is read as Latin-1
    EXPECT_EQ(ca.formName, "DE9");
    EXPECT_EQ(ca.accountNumberFormat(1), "###-####-#");
    EXPECT_EQ(ca.accountNumberHelp, "Eight digits.");
    EXPECT_EQ(support.taxTables()[1].category, kCategoryLocal);
    EXPECT_EQ(support.taxTables()[1].subCategory, 9);
    EXPECT_FALSE(support.taxTables()[1].active);
    // Rows from XML answer the same lookups as rows from the database.
    EXPECT_EQ(support.returnStateFromPIMID("912"), "OH");

    LogWatch log;
    // The two rows of the load above are still held here, so the empty list shows that a failed
    // load drops them.
    support.initWithPathToTaxTable(folder + "/missing.xml");
    EXPECT_TRUE(support.taxTables().isEmpty());
    // Opening for writing cuts the file to nothing first, so the good content from above is gone.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The item is never closed, so parsing fails at the last tag, after an item with a usable tax
    // type has begun. That item must not be left behind as a row.
    file.write("<TaxTable><TaxItem taxType=\"1\"></TaxTable>");
    file.close();
    support.initWithPathToTaxTable(path);
    EXPECT_TRUE(support.taxTables().isEmpty());
    EXPECT_TRUE(log.added().contains("TaxTables.xml File Error:  ")) << qPrintable(log.added());
    EXPECT_TRUE(log.added().contains("TaxTables.xml Parse Error:  ")) << qPrintable(log.added());
}
