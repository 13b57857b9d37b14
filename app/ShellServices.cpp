/*
 * Wires the parts of the program together at one place. Building the service table does two jobs:
 * it fills the entries the shell calls, and it installs hooks directly into other shared objects
 * such as FormWindowServices, ZPREFilingServices and FormHooks. Most entries are small lambdas
 * that look up their target when they are called, so filling the table does not itself run those
 * services. The table is built on the first call of shared(), which therefore has to come before
 * anything that relies on the hooks. Resetting builds it anew and sets the hooks again.
 */
#include "app/ShellServices.h"

#include "app/EfilerLink.h"
#include "app/PayrollDataReaderLink.h"
#include "app/ZPRAboutWindowController.h"
#include "app/ZPRAppDelegate.h"
#include "app/ZPRConfigFile.h"
#include "app/ZPRFormUpdater.h"
#include "app/ZPRHelpViewer.h"
#include "app/ZPRLegalWindowControllers.h"
#include "app/ZPRMainLoops.h"
#include "app/ZPRPreferencesWindowController.h"
#include "company/CompanyWizard.h"
#include "company/ZPRCompanyData.h"
#include "company/ZPRDBManager.h"
#include "company/ZPRStateListDATSupport.h"
#include "company/ui/CompanyWindows.h"
#include "company/ui/ZPRTestWindowWindowController.h"
#include "designer/HeadlessApp.h"
#include "designer/widgets/RemoteDriveAccessWindow.h"
#include "designer/widgets/ZPRDocumentAttributesWindowController.h"
#include "designer/widgets/ZPRFieldAttributeWindowController.h"
#include "designer/widgets/WQDEditorWindow.h"
#include "employees/ZPRWQDEmployeeManager.h"
#include "efile/ZPRArchiveManager.h"
#include "efile/SignatureStore.h"
#include "efile/ZPREFileSigningStep.h"
#include "efile/ui/EFilingProgressWindow.h"
#include "efile/ui/SigningWindows.h"
#include "efile/ui/ZPRArchiveWindow.h"
#include "efile/ui/ZPREFileOptionsWindowController.h"
#include "form/FormHooks.h"
#include "form/ZPRAliasManager.h"
#include "platform/StoreFiles.h"
#include "platform/UserDefaults.h"
#include "window/FormWindowServices.h"
#include "window/ProgressWindow.h"
#include "window/ZPRFormWindowController.h"
#include "window/ZPRPrintOverridesWindowController.h"

#include <QFileInfo>

namespace {

// Returns the table by value, but the hooks it sets on the way live in other objects and stay set
// whatever becomes of the returned copy.
ShellServices builtIn()
{
    ShellServices s;
    // Asking for the shared object is the whole step; its result is dropped. The print offsets
    // below work the same way.
    s.loadAliasMap = [] { ZPRAliasManager::sharedInstance(); };
    s.loadPrintOffsets = [] { ZPRPrintOverridesWindowController::sharedInstance(); };
    s.displayPrintOverrides = [] { ZPRPrintOverridesWindowController::sharedInstance().displayPrintOverrides(); };
    s.checkForUpdates = [] { ZPRFormUpdater::sharedInstance().checkForUpdates(false, false); };
    s.referenceDatabaseSmokeTest = [] { ZPRDBManager::testDB(); };
    s.loadCompanyStore = [] { ZPRCompanyData::sharedInstance().initialize(); };
    s.removeUnfinishedWrites = [] {
        // The paths are worked out when the service runs, not when the table is built. Each is
        // split into folder and file name: "/data/a.db" gives folder "/data" and the name "a.db",
        // so the cleanup is told which file's leftovers to look for.
        for (const QString& path : {ZPRCompanyData::companiesPath(), SignatureStore::pathToSignatures(),
                                    platform::UserDefaults::standard().filePath()}) {
            // An empty path names no file and is skipped.
            if (!path.isEmpty())
                platform::removeUnfinishedWrites(QFileInfo(path).absolutePath(), {QFileInfo(path).fileName()});
        }
        // The archive manager clears up after its own files, whose places are not listed here.
        ZPRArchiveManager::sharedInstance().removeUnfinishedWrites();
    };
    // The data dictionary: its store's path, the download, then the dictionary without its editor.
    s.loadDataDictionary = [] {
        // Preferences are loaded before the library, because the store's path comes from them.
        HeadlessApp& dictionary = HeadlessApp::sharedInstance();
        dictionary.loadPreferences();
        dictionary.loadWQDBuilderLibrary();
    };
    // The form-design program's quit event stores the open forms like any other quit.
    HeadlessApp::setTerminateHandler([] {
        // The delegate is looked up at the time of quitting; when there is none, the request does
        // nothing.
        if (ZPRAppDelegate* delegate = ZPRAppDelegate::shared())
            delegate->requestQuit();
    });
    // This and the next call take effect while the table is being built, unlike the entries around
    // them.
    WQDEditorWindow::installAsEditor();
    RemoteDriveAccessWindow::install();
    s.loadStateList = [] { ZPRStateListDATSupport::sharedInstance().loadStateListDB(); };
    s.takeConfigFile = [] { return ZPRConfigFile::sharedInstance().takeConfigFile(); };
    s.readConfigFile = [] { return ZPRConfigFile::sharedInstance().readConfigFile(); };
    s.historyMode = [] { return ZPRConfigFile::sharedInstance().historyMode(); };
    // Empty paths when the configuration was refused: then nothing opens.
    s.configuredForm = [] { return ZPRConfigFile::sharedInstance().configuredForm(); };
    // A plain function pointer is enough here, since the maker needs no state and gives a new
    // reader on each call.
    FormWindowServices::shared().makePayrollDataReader = &makePayrollDataReaderLink;
    // The code is asked for at each call, so a configuration file read after the table was built
    // still counts.
    FormWindowServices::shared().launchVendorCode = [] { return ZPRConfigFile::sharedInstance().vendorCode(); };
    FormWindowServices::shared().makeEfiler = &makeEfilerLink;
    FormWindowServices::shared().mergeProgressShownAfterMs = [] { return ProgressWindow::kMergeShownAfterMs; };
    // The e-filer's signing window of 94x returns and the e-file logging preference.
    ZPREFilingServices::shared().signingStep = []() -> ZPREFileSigningStep* { return &ZPREFileSigningWindowController::sharedInstance(); };
    // Read from the preferences each time it is asked, so a changed setting holds from the next
    // question on.
    ZPREFilingServices::shared().enableEfileLogging = [] { return ZPRPreferencesWindowController::sharedInstance().enableEfileLogging(); };
    // Each call makes a progress window of its own, and the caller owns it through the returned
    // pointer.
    ZPREFilingServices::shared().makeProgress = [](QWidget* window) -> std::unique_ptr<EFilingProgress> {
        return std::make_unique<EFilingProgressWindow>(window);
    };
    FormWindowServices::shared().readArchiveHeader = &readArchiveHeaderFile;
    FormWindowServices::shared().restoreArchiveContents = &restoreArchiveContentsFile;
    // Form windows opened while a forms update runs wait for its end; a missing form file is
    // fetched from the update server.
    FormWindowServices::shared().showFormsDuringOpen = [] {
        const ZPRAppDelegate* delegate = ZPRAppDelegate::shared();
        // Without a delegate the answer is true, so forms are shown and nothing waits for an
        // update.
        return !delegate || delegate->showFormsDuringOpen();
    };
    FormWindowServices::shared().updateForm = [](const QString& fileName, const QString& folder) {
        bool needsNewerTallisk = false;
        // The flag matters only after a failed update. Success answers Installed whatever the flag
        // says; failure with the flag set answers NeedsNewerTallisk, and failure with it still
        // false answers NotOnServer.
        if (ZPRFormUpdater::sharedInstance().updateForm(fileName, folder, &needsNewerTallisk))
            return FormWindowServices::FormDownload::Installed;
        return needsNewerTallisk ? FormWindowServices::FormDownload::NeedsNewerTallisk
                                 : FormWindowServices::FormDownload::NotOnServer;
    };
    // The filing history and portable files.
    FormWindowServices::shared().storeInHistory = &storeFilingInHistory;
    FormWindowServices::shared().filedInHistory = &filedInHistory;
    FormWindowServices::shared().writePortableFile = &writePortableFilingFile;
    FormWindowServices::shared().removeRestoreFolder = [](const QString& folder) {
        ZPRArchiveManager::sharedInstance().removeTemporaryArchive(folder);
    };
    FormWindowServices::shared().convertWQXFromMerge = [](const QString& path) {
        return ZPRConfigFile::sharedInstance().convertWQXFromMerge(path);
    };
    // The e-file item: W-2 and 1099 sets through their option sheets and the print wizard.
    EFileOptionSheetsLink::install();
    // The hook only leads back to the window's own method, which gets the window the caller
    // passes.
    FormWindowServices::shared().handleEFile = [](ZPRFormWindowController& window) { window.handleEFile(); };
    s.removeTemporaryFilings = &ZPRArchiveManager::removeTemporaryFolders;
    s.showArchiveWindow = [] { ZPRArchiveWindow::sharedInstance().showArchiveWindow(); };
    // The window's own result type is turned into the shell's, path and password alike. No choice
    // answers nothing, which callers must tell apart from a chosen file.
    s.selectPortableFile = []() -> std::optional<ShellServices::PortableFile> {
        if (auto chosen = ZPRArchiveWindow::selectPortableFile())
            return ShellServices::PortableFile{chosen->path, chosen->password};
        return std::nullopt;
    };
    s.openPortableFile = &ZPRArchiveWindow::openPortableFile;
    // The window's own saves and merge, which the menu commands reach on the key window.
    s.saveCopy = [](ZPRFormWindowController& window) { return window.saveForm(); };
    s.saveToArchive = [](ZPRFormWindowController& window, bool processed) { window.saveToArchive(processed); };
    s.saveToPortable = [](ZPRFormWindowController& window) { window.saveToPortable(); };
    s.mergeDataFile = [](ZPRFormWindowController& window) { window.handleMergeDatafile(); };
    s.editDocumentInformation = [](ZPRFormWindowController& window) { window.editDocumentInformation(); };
    // Opening from the history goes through the main loops object, with the read-only choice and
    // the archive name passed on so that the opened window can be tied to its entry.
    ZPRArchiveWindow::setOpenHandler([](const QString& path, bool readOnly, const QString& archiveName) {
        ZPRMainLoops::sharedInstance().openFormFromArchive(path, readOnly, archiveName);
    });
    // The company store reaches the company windows through its hooks.
    CompanyWindows::install();
    FormWindowServices::shared().editDocumentInformation = &ZPRDocumentAttributesWindowController::editDocumentInformation;
    FormWindowServices::shared().editFieldAttributes = &ZPRFieldAttributeWindowController::editAttributes;
    s.openCompanyWizard = [] { CompanyWizard::open(); };
    s.openTestingWindow = [] { ZPRTestWindowWindowController::sharedInstance().openWindow(); };
    // The pages tell the company wizard, as they are read, whether the form is a 1099.
    FormHooks::setIs1099Handler(&CompanyWizard::setIs1099);
    // Every reader's EMP, GEN, ESI and ELI records go to an employee list.
    ZPRWQDEmployeeManager::install();
    // A form text whose font exists nowhere asks, once per run, whether to install the fonts.
    FormHooks::setInstallFontsHandler([] { ZPRFormUpdater::sharedInstance().installFonts(); });
    // Restoring and saving the open forms are static functions, so these entries do not ask for
    // the preferences object themselves.
    s.restoreForms = &ZPRPreferencesWindowController::restoreForms;
    s.saveFormsForRestore = &ZPRPreferencesWindowController::saveFormsForRestore;
    s.openPreferences = [] { ZPRPreferencesWindowController::sharedInstance().openPreferencesWindow(); };
    s.licenceAccepted = [] { return ZPRLegalWindowControllers::sharedInstance().eulaAccepted(); };
    s.displayEULA = [] { return ZPRLegalWindowControllers::sharedInstance().displayEULA(); };
    s.showAboutWindow = [] { ZPRAboutWindowController::sharedInstance().showAboutWindow(); };
    s.displayHelp = [] { ZPRHelpViewer::sharedInstance().displayHelp(); };
    // The table is complete here; later changes are made through the reference that shared() gives
    // out.
    return s;
}

ShellServices& instance()
{
    // Built once, on first use. Code that runs inside builtIn() must not call shared(), because
    // entering a static's initialization again from within itself is undefined.
    static ShellServices services = builtIn();
    return services;
}

} // namespace

// The reference is not const, so a caller can replace single entries for the whole program.
ShellServices& ShellServices::shared() { return instance(); }

// The new table is assigned into the same object, so references handed out earlier stay valid but
// see the built-in entries again. Hooks are installed again as well. If nothing has asked for the
// table yet, builtIn() runs twice: once for the static and once for the value assigned to it.
void ShellServices::resetShared() { instance() = builtIn(); }
