#pragma once
// The launch configuration's tests: a running delegate whose launch reads the configuration and
// opens what it names in windows that only note their paths, and the folder a calling accounting
// program writes into.
#include "app/MainMenu.h"
#include "app/ShellServices.h"
#include "app/ZPRAppDelegate.h"
#include "app/ZPRConfigFile.h"
#include "app/ZPRMainLoops.h"
#include "base/DirectoryLocations.h"
#include "platform/Files.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "platform/UserDefaults.h"
#include "tests/app/ShellFakes.h"
#include "tests/common/TestSupport.h"
#include "window/FormWindowServices.h"
#include "window/ZPRFormWindowController.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>

#include <functional>

namespace config_test {

// A form window that opens without reading its form: it keeps the paths it was given.
class NotingController : public ZPRFormWindowController {
public:
    static inline bool s_openAnswer = true;
    // Called while the window opens (as an alert of its open would run a loop meanwhile).
    static inline std::function<void()> s_whileOpening;
    bool openWindowWithPath(const QString& path, const QString& wqd, bool, qsizetype) override
    {
        m_pathToForm = path;
        m_pathToWQD = wqd;
        if (s_whileOpening)
            s_whileOpening();
        return s_openAnswer;
    }
    void closeCleanup() override {}
};

class LaunchConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetUserFolders();
        ShellServices::resetShared();
        ZPRConfigFile::resetSharedInstance();
        ZPRMainLoops::resetSharedInstance();
        // Of the launch only the configuration's own steps run; the history window and the
        // previous run's forms note that they were asked for.
        const ShellServices builtIn = ShellServices::shared();
        ShellServices& s = ShellServices::shared();
        s = ShellServices();
        s.takeConfigFile = builtIn.takeConfigFile;
        s.readConfigFile = builtIn.readConfigFile;
        s.historyMode = builtIn.historyMode;
        s.configuredForm = builtIn.configuredForm;
        s.showArchiveWindow = [this] { ++archiveWindowsShown; };
        s.restoreForms = [this] { ++previousFormsAsked; return std::optional<QStringList>(); };
        delegate = std::make_unique<ZPRAppDelegate>();
        NotingController::s_openAnswer = true;
        ZPRMainLoops::sharedInstance().setControllerFactory([] { return std::make_unique<NotingController>(); });
        folder = ZPRConfigFile::pathToConfig();
        forms = *DirectoryLocations::applicationSupportDirectory() + "/Forms/";
    }
    void TearDown() override
    {
        delegate.reset();
        shell_test::deliverDeferredDeletes();
        ZPRConfigFile::resetSharedInstance();
        ShellServices::resetShared();
    }

    QString inFolder(const QString& name) const { return folder + "/" + name; }
    void put(const QString& name, const QByteArray& bytes = "data") { shell_test::writeFile(inFolder(name), bytes); }
    void writeConfig(const QByteArray& text) { put(QStringLiteral("KestrinConfig.ini"), text); }
    QStringList folderEntries() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    bool launch() { return delegate->applicationDidFinishLaunching(); }
    // A new run of the program: a new delegate and a configuration not read yet.
    void restart()
    {
        delegate.reset();
        shell_test::deliverDeferredDeletes();
        ZPRConfigFile::resetSharedInstance();
        delegate = std::make_unique<ZPRAppDelegate>();
        ZPRMainLoops::sharedInstance().setControllerFactory([] { return std::make_unique<NotingController>(); });
    }
    const std::vector<std::unique_ptr<ZPRFormWindowController>>& windows() const
    {
        return ZPRMainLoops::sharedInstance().formWindows();
    }
    // Closes the window as the user would; the manager lets its controller go afterwards.
    void closeWindow(ZPRFormWindowController* controller)
    {
        controller->returnFormWindow()->close();
        shell_test::deliverDeferredDeletes();
    }

    platform::ScriptedPresenter presenter;
    std::unique_ptr<ZPRAppDelegate> delegate;
    QString folder;
    QString forms;
    int archiveWindowsShown = 0;
    int previousFormsAsked = 0;
};

} // namespace config_test
