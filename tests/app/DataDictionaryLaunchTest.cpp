// The launch step that loads the data dictionary, as the shell plugs it in.
#include "app/ShellServices.h"
#include "designer/HeadlessApp.h"
#include "designer/WQDManager.h"
#include "designer/WQDStore.h"
#include "platform/Folders.h"
#include "platform/UserDefaults.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace {

// Runs the built-in load step on freshly reset singletons and user folders, then checks that the
// seeded items exist only in the manager, which is dirty while no file exists at the store path.
TEST(DataDictionaryLaunch, WithoutADownloadAddressTheBundleSeedsTheDictionaryInMemory)
{
    testing_support::resetUserFolders();
    platform::setBundleResourcesForTests(QString());
    WQDManager::resetSharedInstance();
    WQDStore::resetSharedManager();
    HeadlessApp::resetSharedInstance();
    ShellServices::resetShared();
    ASSERT_TRUE(ShellServices::shared().loadDataDictionary);
    // The premise of the case: a stored address left by another test would make the result below
    // mean something else.
    EXPECT_FALSE(platform::UserDefaults::standard().contains(HeadlessApp::downloadURLKey));

    ShellServices::shared().loadDataDictionary();
    HeadlessApp& dictionary = HeadlessApp::sharedInstance();
    EXPECT_EQ(dictionary.pathToWQDItems, WQDStore::sharedManager().storePath());
    ASSERT_TRUE(dictionary.theWQDManager());
    const WQDManager& manager = *dictionary.theWQDManager();
    // Must be an ASSERT, since first() below is invalid on an empty list.
    ASSERT_FALSE(manager.wqdItems.isEmpty());
    EXPECT_EQ(manager.wqdItems.first()->tag, "CMP");     // sorted by tag, then column
    EXPECT_EQ(manager.wqdItems.first()->column, 1);
    EXPECT_EQ(manager.wqdTags.size(), 5);
    EXPECT_TRUE(manager.dirty);
    EXPECT_FALSE(manager.displayUI);
    EXPECT_FALSE(QFileInfo::exists(dictionary.pathToWQDItems));
    // The singletons outlive the test, so the seeded items would reach later ones. A failed ASSERT
    // returns before this point.
    WQDManager::resetSharedInstance();
    HeadlessApp::resetSharedInstance();
}

} // namespace
