/*
 * Checks where the program keeps its support, cache and settings folders, and that the bundled
 * resources can be pointed elsewhere. The fixture resets the user folders before each test and
 * removes the resource override after it, so tests do not depend on their order.
 */
#include "platform/Folders.h"

#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace platform;

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::resetUserFolders(); }
    // Runs even when a test stops at a failed ASSERT, so an override cannot reach the next test.
    void TearDown() override { setBundleResourcesForTests({}); }
    // Set while the fixture is built, before SetUp runs, so resetting the folders must not move
    // the home.
    const QString home = testing_support::tempHome();
};

TEST_F(FoldersTest, RootsLieUnderTheHomeOfTheTestAndAreCreated)
{
    EXPECT_EQ(applicationSupportRoot(), home + "/.local/share");
    EXPECT_EQ(cachesFolder(), home + "/.cache/Tallisk");
    EXPECT_EQ(cleanupAtStartupFolder(), home + "/.cache/Tallisk/Cleanup At Startup");
    EXPECT_EQ(configFolder(), home + "/.config/Tallisk");
    // The support root is left out, as this test checks only its path.
    for (const QString& folder : {cachesFolder(), cleanupAtStartupFolder(), configFolder()})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
}

TEST_F(FoldersTest, SupportFolderIsMadeWithItsParentsAndMayExistAlready)
{
    const QString history = applicationSupportFolder("Tallisk/History");
    EXPECT_EQ(history, home + "/.local/share/Tallisk/History");
    EXPECT_TRUE(QFileInfo(history).isDir());
    EXPECT_EQ(applicationSupportFolder("Tallisk/History"), history);
}

TEST_F(FoldersTest, SupportFolderFailsWithAnEmptyPath)
{
    QDir().mkpath(applicationSupportRoot());
    // A plain file where a parent folder is needed makes the creation fail.
    QFile blocker(applicationSupportRoot() + "/Blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(applicationSupportFolder("Blocked/Sub"), QString());
    // Names that leave the root are refused, not created somewhere else.
    for (const QString name : {"", "..", "../Elsewhere", "a/../../b", "/tmp/abs"})
        EXPECT_EQ(applicationSupportFolder(name), QString()) << name.toStdString();
    // This is where ../Elsewhere would lead from .local/share.
    EXPECT_FALSE(QFileInfo::exists(home + "/.local/Elsewhere"));
}

TEST_F(FoldersTest, BundleResourcesComeFromTheBuildTreeUnlessATestPointsThemElsewhere)
{
    const QString built = QStringLiteral(TALLISK_BINARY_DIR) + "/resources";
    EXPECT_EQ(bundleResources(), built);
    // The build's folder links every entry of the source resources.
    EXPECT_TRUE(QFileInfo(built + "/fonts").isDir());
    const QString mine = testing_support::makeTempFolder("res");
    setBundleResourcesForTests(mine);
    EXPECT_EQ(bundleResources(), mine);
    EXPECT_EQ(bundleResource("Interface.strings"), mine + "/Interface.strings");
    // An empty path takes the override away.
    setBundleResourcesForTests({});
    EXPECT_EQ(bundleResources(), built);
}
