#include "app/ShellServices.h"

#include "app/EfilerLink.h"
#include "app/PayrollDataReaderLink.h"
#include "app/ZPRAboutWindowController.h"
#include "app/ZPRAppDelegate.h"
#include "app/ZPRConfigFile.h"
#include "app/ZPRFormUpdater.h"
#include "app/ZPRHelpViewer.h"
#include "app/ZPRLegalWindowControllers.h"
#include "app/ZPRPreferencesWindowController.h"
#include "company/CompanyWizard.h"
#include "company/ZPRCompanyData.h"
#include "company/ZPRDBManager.h"
#include "company/ZPRStateListDATSupport.h"
#include "company/ui/CompanyWindows.h"
#include "company/ui/ZPRTestWindowWindowController.h"
#include "designer/HeadlessApp.h"
#include "designer/widgets/RemoteDriveAccessWindow.h"
#include "designer/widgets/WQDEditorWindow.h"
#include "form/FormHooks.h"
#include "form/ZPRAliasManager.h"
#include "platform/UserDefaults.h"
#include "window/FormWindowServices.h"
#include "window/ZPRPrintOverridesWindowController.h"

namespace {

ShellServices builtIn()
{
    ShellServices s;
    s.loadAliasMap = [] { ZPRAliasManager::sharedInstance(); };
    s.loadPrintOffsets = [] { ZPRPrintOverridesWindowController::sharedInstance(); };
    s.displayPrintOverrides = [] { ZPRPrintOverridesWindowController::sharedInstance().displayPrintOverrides(); };
    s.checkForUpdates = [] { ZPRFormUpdater::sharedInstance().checkForUpdates(false, false); };
    s.referenceDatabaseSmokeTest = [] { ZPRDBManager::testDB(); };
    s.loadCompanyStore = [] { ZPRCompanyData::sharedInstance().initialize(); };
    // The data dictionary: its store's path, the download, then the dictionary without its editor.
    s.loadDataDictionary = [] {
        HeadlessApp& dictionary = HeadlessApp::sharedInstance();
        dictionary.loadPreferences();
        dictionary.loadWQDBuilderLibrary();
    };
    // The form-design program's quit event stores the open forms like any other quit.
    HeadlessApp::setTerminateHandler([] {
        if (ZPRAppDelegate* delegate = ZPRAppDelegate::shared())
            delegate->requestQuit();
    });
    WQDEditorWindow::installAsEditor();
    RemoteDriveAccessWindow::install();
    s.loadStateList = [] { ZPRStateListDATSupport::sharedInstance().loadStateListDB(); };
    s.readConfigFile = [] { return ZPRConfigFile::sharedInstance().readConfigFile(); };
    s.historyMode = [] { return ZPRConfigFile::sharedInstance().historyMode(); };
    // Empty paths when the configuration was refused: then nothing opens.
    s.configuredForm = [] { return ZPRConfigFile::sharedInstance().configuredForm(); };
    FormWindowServices::shared().makePayrollDataReader = &makePayrollDataReaderLink;
    FormWindowServices::shared().launchVendorCode = [] { return ZPRConfigFile::sharedInstance().vendorCode(); };
    FormWindowServices::shared().makeEfiler = &makeEfilerLink;
    FormWindowServices::shared().readArchiveHeader = &readArchiveHeaderFile;
    FormWindowServices::shared().restoreArchiveContents = &restoreArchiveContentsFile;
    // The company store reaches the company windows through its hooks.
    CompanyWindows::install();
    s.openCompanyWizard = [] { CompanyWizard::open(); };
    s.openTestingWindow = [] { ZPRTestWindowWindowController::sharedInstance().openWindow(); };
    // The pages tell the company wizard, as they are read, whether the form is a 1099.
    FormHooks::setIs1099Handler(&CompanyWizard::setIs1099);
    // A form text whose font exists nowhere offers the font install once.
    FormHooks::setInstallFontsHandler([] {
        if (ZPRAppDelegate* delegate = ZPRAppDelegate::shared())
            delegate->installFonts();
    });
    s.restoreForms = &ZPRPreferencesWindowController::restoreForms;
    s.saveFormsForRestore = &ZPRPreferencesWindowController::saveFormsForRestore;
    s.openPreferences = [] { ZPRPreferencesWindowController::sharedInstance().openPreferencesWindow(); };
    s.licenceAccepted = [] { return ZPRLegalWindowControllers::sharedInstance().eulaAccepted(); };
    s.displayEULA = [] { return ZPRLegalWindowControllers::sharedInstance().displayEULA(); };
    s.showAboutWindow = [] { ZPRAboutWindowController::sharedInstance().showAboutWindow(); };
    s.displayHelp = [] { ZPRHelpViewer::sharedInstance().displayHelp(); };
    return s;
}

ShellServices& instance()
{
    static ShellServices services = builtIn();
    return services;
}

} // namespace

ShellServices& ShellServices::shared() { return instance(); }

void ShellServices::resetShared() { instance() = builtIn(); }
