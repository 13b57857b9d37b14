/*
 * Works the designer's windows through their own widgets: children are found by object name,
 * filled and clicked, and the outcome is read back from the list models, the managers and the
 * recorded calls. A scripted presenter answers the alerts and dialogs, so each answer is set up
 * before the click or call that opens the dialog. The managers and the credential store are shared
 * objects, which is why each test starts from freshDictionary() and the share test takes its own
 * objects out again at the end.
 */
#include "designer/CredentialStore.h"
#include "designer/widgets/RemoteDriveAccessWindow.h"
#include "designer/widgets/TagListWindowController.h"
#include "designer/widgets/WQDEditorWindow.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/designer/DesignerTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

using namespace designer_tests;

namespace {

// Finds a widget by its object name, so renaming one in a window breaks the tests here. The check
// puts the missing name into the report.
template <typename T>
T* child(QObject& parent, const char* name)
{
    T* found = parent.findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(found) << name;
    return found;
}

TEST(DesignerWindows, TheEditorListsDeletesAndAddsThroughItsPanel)
{
    platform::ScriptedPresenter presenter;
    freshDictionary();
    installStore();
    WQDManager& manager = WQDManager::sharedInstance(true);
    WQDEditorWindow window(manager);
    window.show();
    QTableView& list = *window.list();
    EXPECT_EQ(list.model()->rowCount(), 4);
    EXPECT_EQ(list.model()->index(1, 2).data().toString(), "SSN");
    auto* remove = child<QPushButton>(window, "deleteItemButton");
    EXPECT_FALSE(remove->isEnabled());

    list.selectRow(1);
    EXPECT_TRUE(remove->isEnabled());
    presenter.answerAlertWith("Yes");
    remove->click();
    EXPECT_EQ(list.model()->rowCount(), 3);
    // The deleted row took the selection with it, so the button is disabled again until another
    // row is chosen.
    EXPECT_FALSE(remove->isEnabled());

    presenter.answerDialog([](QDialog& panel) {
        auto* tag = child<QComboBox>(panel, "tagPopupButton");
        tag->setCurrentIndex(tag->findText("EMP"));
        child<QLineEdit>(panel, "columnField")->setText("9");
        child<QLineEdit>(panel, "fieldNameField")->setText("Tips");
        auto* type = child<QComboBox>(panel, "fieldType");
        type->setCurrentIndex(WQDTypes::INT);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex. It is
        // sent by hand here so that the panel changes to the fields for whole numbers.
        emit type->activated(WQDTypes::INT);
        // isVisibleTo asks whether the field would show along with the panel, so the answer does
        // not depend on the panel being on screen.
        EXPECT_TRUE(child<QLineEdit>(panel, "intMinField")->isVisibleTo(&panel));
        EXPECT_FALSE(child<QLineEdit>(panel, "charMinField")->isVisibleTo(&panel));
        child<QLineEdit>(panel, "intMinField")->setText("3");
        panel.grab().save(QStringLiteral(TALLISK_BINARY_DIR "/designer-item-panel.png"));
        child<QPushButton>(panel, "saveButton")->click();
        return panel.result();
    });
    window.createItem();
    EXPECT_EQ(list.model()->rowCount(), 4);
    EXPECT_EQ(list.model()->index(3, 2).data().toString(), "Tips");
    // Only the minimum was filled in, so the format has a lower bound and no upper one. The new
    // item is the last of the four, at index 3.
    EXPECT_EQ(manager.visibleItems.at(3)->format, "[>= 3]");

    window.grab().save(QStringLiteral(TALLISK_BINARY_DIR "/designer-editor.png"));
}

TEST(DesignerWindows, TheTagEditorAddsATagThroughItsPanel)
{
    platform::ScriptedPresenter presenter;
    freshDictionary();
    installStore();
    // The result is not needed: the call sets up the manager from the installed store, and its
    // tags are what the window lists and adds to.
    WQDManager::sharedInstance(true);
    TagListWindowController window(TagListModel::sharedInstance());
    window.show();
    EXPECT_EQ(window.list()->model()->rowCount(), 2);
    presenter.answerDialog([](QDialog& panel) {
        child<QLineEdit>(panel, "tagField")->setText("STA");
        child<QLineEdit>(panel, "countField")->setText("3");
        child<QPushButton>(panel, "okButton")->click();
        return panel.result();
    });
    child<QPushButton>(window, "addTagButton")->click();
    ASSERT_EQ(window.list()->model()->rowCount(), 3);
    EXPECT_EQ(window.list()->model()->index(2, 0).data().toString(), "STA");
    EXPECT_EQ(WQDManager::sharedInstance(false).wqdTags.at(2)->count, 3);
}

// Keeps each call as "space|user|password" and reports success, so the test can see exactly what
// would have been stored.
class RecordingStore : public CredentialStore {
public:
    bool store(const QString& space, const QString& user, const QString& password, QString*) override
    {
        calls << (space + "|" + user + "|" + password);
        return true;
    }
    QStringList calls;
};

class RecordingCaller : public RemoteDriveAccess::Caller {
public:
    void mountNetworkDrive() override { ++mounts; }
    int mounts = 0;
};

TEST(DesignerWindows, TheShareDialogHandsOverAndKeepsThePasswordOnlyWhenAsked)
{
    platform::ScriptedPresenter presenter;
    freshDictionary();
    platform::UserDefaults::standard().setString(RemoteDriveAccess::shareServerKey, "files.example");
    // freshDictionary() has already reset this object, but the server name was set after that. The
    // second reset makes the next instance take its paths from the new name.
    RemoteDriveAccess::resetSharedInstance();
    RecordingStore store;
    CredentialStore::setShared(&store);
    RemoteDriveAccessWindow::install();
    RemoteDriveAccess& access = RemoteDriveAccess::sharedInstance();
    EXPECT_EQ(access.pathToDatabase, "SMB://files.example/DFS/WQDBuilderSupport/WQDItems.xml");
    EXPECT_EQ(access.localPath, "file://" + *DirectoryLocations::applicationSupportDirectory() + "/");
    RecordingCaller caller;

    auto answer = [&](bool save, const char* button) {
        // The lambda copies `save` and `button` because it runs later, when showRDAWindow opens
        // the dialog.
        presenter.answerDialog([=](QDialog& dialog) {
            child<QLineEdit>(dialog, "RDAUserName")->setText("mara");
            child<QLineEdit>(dialog, "RDAPassword")->setText("s3cret");
            child<QCheckBox>(dialog, "RDASaveCheckbox")->setChecked(save);
            child<QPushButton>(dialog, button)->click();
            return dialog.result();
        });
        access.showRDAWindow(&caller);
    };
    // The save box is ticked here, yet Cancel neither mounts the drive nor stores the password.
    answer(true, "cancelButton");
    EXPECT_EQ(caller.mounts, 0);
    EXPECT_TRUE(store.calls.isEmpty());
    answer(false, "okButton");
    EXPECT_EQ(caller.mounts, 1);
    EXPECT_TRUE(store.calls.isEmpty());
    EXPECT_EQ(access.userName, "mara");
    answer(true, "okButton");
    EXPECT_EQ(caller.mounts, 2);
    // The password is filed under the protocol and server alone, without the folder path of
    // pathToDatabase.
    EXPECT_EQ(store.calls, QStringList{"SMB://files.example|mara|s3cret"});
    EXPECT_EQ(access.callingClass, &caller);
    // `store` lives on this test's stack, so the shared pointer to it has to be cleared before the
    // test returns.
    CredentialStore::setShared(nullptr);
    RemoteDriveAccess::setWindowShower(nullptr);
    // The password is never put in the user defaults.
    EXPECT_FALSE(platform::readWholeFile(platform::UserDefaults::standard().filePath()).value_or("").contains("s3cret"));
}

TEST(DesignerWindows, TheShareVolumeIsFoundAmongTheMounts)
{
    freshDictionary();
    RemoteDriveAccess& access = RemoteDriveAccess::sharedInstance();
    // /proc is a mount on a running Linux system, so it serves as the share without a network. The
    // local path becomes the mount's name without the slash.
    platform::UserDefaults::standard().setString(RemoteDriveAccess::mountPointKey, "/proc");
    EXPECT_TRUE(access.remapDrive());
    EXPECT_EQ(access.localPath, "proc");
    platform::UserDefaults::standard().setString(RemoteDriveAccess::mountPointKey, "/no/such/share/");
    // A marker value: a mount point that is not found must leave the local path as it was.
    access.localPath = QStringLiteral("kept");
    EXPECT_FALSE(access.remapDrive());
    EXPECT_EQ(access.localPath, "kept");
}

} // namespace
