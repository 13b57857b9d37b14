// The company store on disk under faults: a full disk, a program killed during the write and a
// folder the user may not write each leave the Companies.plist written before, and the store
// file stays the user's own.
#include "company/ZPRCompanyData.h"
#include "platform/Files.h"
#include "platform/SystemLog.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <sys/stat.h>

using testing_support::ChildOutcome;

namespace {

class CompanyStoreFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetUserFolders();
        ZPRCompanyData::resetSharedInstance();
        ZPRCompanyData& store = ZPRCompanyData::sharedInstance();
        store.initialize();
        store.addCompany(company("12-3456789", "First"), true);
        ASSERT_TRUE(store.writeCompanies());
        before = *platform::readWholeFile(ZPRCompanyData::companiesPath());
        // Enough companies that the new store is well past the limits below.
        for (int i = 0; i < 200; ++i)
            store.addCompany(company(QStringLiteral("98-76%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Company %1").arg(i)), false);
    }
    void TearDown() override { ZPRCompanyData::resetSharedInstance(); }

    static CompanyRecord company(const QString& ein, const QString& name)
    {
        CompanyRecord record = ZPRCompanyData::newCompany(ein);
        record.setValue(QStringLiteral("name"), name);
        return record;
    }
    static QByteArray onDisk() { return platform::readWholeFile(ZPRCompanyData::companiesPath()).value_or("missing"); }
    // The write fails with a reason that is logged.
    static bool writeFailsAndLogs()
    {
        QString error;
        return !ZPRCompanyData::sharedInstance().writeCompanies(&error) && error.startsWith("Companies.plist was not written: ")
               && platform::readWholeFile(platform::systemLogPath()).value_or("").contains(error.toUtf8());
    }

    QByteArray before;
};

} // namespace

TEST_F(CompanyStoreFaults, AFullDiskOrAKilledWriteLeavesTheStoreBefore)
{
    EXPECT_EQ(testing_support::runOnFullDisk(4096, writeFailsAndLogs), ChildOutcome::Succeeded);
    EXPECT_EQ(onDisk(), before);
    EXPECT_EQ(testing_support::runKilledDuringWrite(4096, [] { return ZPRCompanyData::sharedInstance().writeCompanies(); }),
              ChildOutcome::Killed);
    EXPECT_EQ(onDisk(), before);
    // The store read again holds the one company written.
    ZPRCompanyData::resetSharedInstance();
    ZPRCompanyData::sharedInstance().initialize();
    EXPECT_EQ(ZPRCompanyData::sharedInstance().companies().size(), 1u);
}

TEST_F(CompanyStoreFaults, AFolderTheUserMayNotWriteLeavesTheStoreBefore)
{
    const QString folder = QFileInfo(ZPRCompanyData::companiesPath()).absolutePath();
    testing_support::openToUnprivileged(folder);
    const QByteArray encoded = QFile::encodeName(folder);
    ASSERT_EQ(chmod(encoded.constData(), 0555), 0);
    const ChildOutcome outcome =
        testing_support::runUnprivileged([] { return !ZPRCompanyData::sharedInstance().writeCompanies(); });
    chmod(encoded.constData(), 0755);
    EXPECT_EQ(outcome, ChildOutcome::Succeeded);
    EXPECT_EQ(onDisk(), before);
}

TEST_F(CompanyStoreFaults, TheStoreIsTheUsersOwnAfterEveryWrite)
{
    EXPECT_EQ(testing_support::fileMode(ZPRCompanyData::companiesPath()), 0600u);
    ASSERT_TRUE(ZPRCompanyData::sharedInstance().writeCompanies());
    EXPECT_EQ(testing_support::fileMode(ZPRCompanyData::companiesPath()), 0600u);
}
