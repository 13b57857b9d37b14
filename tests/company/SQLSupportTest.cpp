// Salary bands and state-to-local conversions of a tax year.
#include "company/ZPRSQLSupport.h"
#include "tests/company/RefDataFixture.h"

#include <gtest/gtest.h>

using namespace refdata_fixture;

TEST(SQLSupport, SalaryBandOfAnAmountIsTheFirstMatchingBandWithAnIndex)
{
    // The bands overlap on purpose: 2 and 3 both start at 10000, and 3 and 4 share 15000 to 30000.
    // The conversion table is present but empty.
    useDatabaseFolder(buildDatabaseFolder(
        {"CREATE TABLE EeoSalaryBand (id INTEGER PRIMARY KEY, bandIndex TEXT, fromValue TEXT, toValue TEXT);"
         "INSERT INTO EeoSalaryBand VALUES (1,'1','0','9999'), (2,'0','10000','20000'), (3,'2','10000','30000'),"
         " (4,'3','15000','40000'), (5,'4 (top)',' 40001','x');"
         "CREATE TABLE ConvertEsiToEli (id INTEGER, d TEXT, e INTEGER, l INTEGER, Active INTEGER, TaxYear INTEGER);"},
        false));
    ZPRSQLSupport& support = ZPRSQLSupport::sharedInstance();
    EXPECT_TRUE(support.loadKestrinDatabase(2026));
    ASSERT_EQ(support.californiaSalaryBands().size(), 5);
    // Its texts are '4 (top)', ' 40001' and 'x': what follows the number is ignored, a leading
    // blank is skipped, and a text without a number gives 0.
    const ZPRCASalaryBand& odd = support.californiaSalaryBands()[4];
    EXPECT_EQ(odd.indexInt, 4);   // the leading whole number of each text
    EXPECT_EQ(odd.fromValueInt, 40001);
    EXPECT_EQ(odd.toValueInt, 0);

    // Both limits belong to a band, so 9999 is still in band 1. 35000 is past the 30000 of band 2
    // and falls to band 3. 40001 finds nothing, because the last band runs from 40001 to 0. The
    // answer 0 means no band.
    const struct { qint64 amount; qint64 band; } cases[] = {
        {0, 1}, {9999, 1}, {-1, 0},
        {10000, 2},   // the band of index 0 is passed over
        {15000, 2},   // two bands hold it: the first wins
        {35000, 3}, {40001, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(support.returnCASalaryBand(c.amount), c.band) << c.amount;
}

TEST(SQLSupport, ConversionsAreTheActiveOnesInForceInTheYear)
{
    useDatabaseFolder(shippedDatabaseFolder());
    ZPRSQLSupport& support = ZPRSQLSupport::sharedInstance();
    // The statewide transit row is not in force; the local services row is, from 2026 on.
    support.loadKestrinDatabase(2025);
    EXPECT_TRUE(support.ESIToELIConversions().empty());
    // Loading again replaces what the shared instance held: the bands number 12 after two loads,
    // not 24.
    support.loadKestrinDatabase(2026);
    ASSERT_EQ(support.ESIToELIConversions().size(), 1);
    EXPECT_EQ(support.ESIToELIConversions()[0].ESIIdentifier, 1040);
    EXPECT_EQ(support.ESIToELIConversions()[0].ELIIdentifier, 2103);
    EXPECT_EQ(support.californiaSalaryBands().size(), 12);
    EXPECT_EQ(support.returnCASalaryBand(52000), 6);

    EXPECT_EQ(support.returnELIForESIConversion(7), 0);   // unique ids are not known yet
    // The caller fills in the unique ids after loading. The lookup goes by these, 7 to 12, and not
    // by the identifiers 1040 and 2103 from the table.
    support.ESIToELIConversions()[0].ESIUniqueID = 7;
    support.ESIToELIConversions()[0].ELIUniqueID = 12;
    EXPECT_EQ(support.returnELIForESIConversion(7), 12);
}

TEST(SQLSupport, WithoutADatabaseNothingConvertsAndNoBandAnswers)
{
    useDatabaseFolder(buildDatabaseFolder({}, false) + "/missing");
    ZPRSQLSupport& support = ZPRSQLSupport::sharedInstance();
    // The load answers true even without a database, so its result does not reveal the failure.
    // Entries from an earlier load are gone all the same.
    EXPECT_TRUE(support.loadKestrinDatabase(2026));
    EXPECT_TRUE(support.ESIToELIConversions().isEmpty());
    EXPECT_EQ(support.returnCASalaryBand(50000), 0);
}

TEST(SQLSupport, SocialSecurityWageBaseOfEachTaxYear)
{
    useDatabaseFolder(shippedDatabaseFolder());
    // A year without a wage base gives nullopt rather than 0, which could be mistaken for a real
    // limit.
    const struct { qint64 year; std::optional<qint64> base; } years[] = {
        {2022, std::nullopt}, {2023, 160200}, {2024, 168600}, {2025, 176100}, {2026, 184500}, {2027, std::nullopt},
    };
    for (const auto& y : years)
        EXPECT_EQ(ZPRSQLSupport::returnSocialSecurityWageBase(y.year), y.base) << y.year;

    useDatabaseFolder(buildDatabaseFolder({}, false) + "/missing");
    // 2026 had a value above, so the figures come from the database and not from constants in the
    // code.
    EXPECT_EQ(ZPRSQLSupport::returnSocialSecurityWageBase(2026), std::nullopt);
}
