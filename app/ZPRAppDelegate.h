#pragma once
// The application delegate: the launch sequence, open-document requests, the menu commands,
// the quit decision, the font installer and the update item's title while Alt is held.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class MainMenu;
class QAction;
class QMainWindow;
class QMenu;
class QTimer;

class ZPRAppDelegate : public QObject {
    Q_OBJECT
public:
    ZPRAppDelegate();
    ~ZPRAppDelegate() override;

    // The delegate of the running program; null when there is none.
    static ZPRAppDelegate* shared();

    // The launch sequence. False when the program is to end at once (licence declined).
    bool applicationDidFinishLaunching();
    bool launchFinished() const { return m_launchFinished; }

    // An open-document request (a file given to the program); always true.
    bool openFile(const QString& path);
    // The files the program's own start was given, after its launch. A launch configuration among
    // them is the one the launch took at its first step: it is not taken a second time.
    void openStartFiles(const QStringList& paths);
    // Brings the program to the front: its key form window, else its main window.
    void activate();

    // The quit decision: stores the open forms. False would cancel the quit.
    bool applicationShouldTerminate();
    // Quit command, closing the main window, the end of the session: decides, then quits.
    void requestQuit();
    // The end of the session or a kill (SIGTERM, SIGHUP, SIGINT): quits as requestQuit does, but
    // no one is there to answer an alert, so a failure on the way is logged, not told.
    void quitBySignal();
    bool isQuitting() const { return m_quitting; }

    bool showFormsDuringOpen() const { return m_showFormsDuringOpen; }
    // Turned on again, it shows the form windows that were held back meanwhile.
    void setShowFormsDuringOpen(bool show);
    // Opens the form the launch configuration names, or the previous run's forms.
    void checkFormsToLaunch();
    // Decrypts a data file chosen for a merge: the plain file to read, nothing when that failed.
    std::optional<QString> convertWQXFromMerge(const QString& path) const;
    // Installs the program's fonts for the user; quits when the font cache took them.
    void installFonts();

    QMainWindow* window() const;
    MainMenu& mainMenu() const { return *m_mainMenu; }
    QMenu* fieldTypeMenu() const { return m_fieldTypeMenu; }
    QAction* fieldTypeMenuItem() const { return m_fieldTypeMenuItem; }

    // Menu actions.
    void handlePrint();
    void openPreferences();
    void reloadForm();
    void openForm();
    void saveForm();
    void handleMergeDatafile();
    void changeEditMode();
    void editDocumentInformation();
    void handleCompanyInfoMenuItem();
    void handleArchivalHistoryMenuItem();
    void handleZoomInMenuItem();
    void handleZoomOutMenuItem();
    void handleSaveToArchiveMenuItem();
    void handleSaveToPortableMenuItem();
    void handleHelpMenuItem();
    void handleOpenPortableFileMenuItem();
    void handlePrintOverrides();
    void handleAboutMenuItem();
    void handleRecalculate();
    void handleForceRedraw();
    void handleUnlockFields();
    void handleRunOptionalFormsCheck();
    void handleJumpToPage();
    void handleInsertPage() {}
    void handleTurnOffRules();
    void handleTurnOffCalculations();
    void revealInFinder();
    void openTestingWindow();
    // The update item: starts the program's self-updater (a setting), forced while Alt is held.
    void checkForProgramUpdates();
    // The self-updater's path (user default "selfUpdaterPath"); empty when none is set.
    static QString selfUpdaterProgram();

    // Where the Alt key is read; tests hold it by a function of their own.
    void setModifierSource(std::function<Qt::KeyboardModifiers()> source);
    // One tick of the update-menu timer.
    void updateMenu();
    QTimer* updateMenuTimer() const { return m_updateMenuTimer; }

private:
    void buildMainMenu();
    bool checkFirstTimeRun();
    // Opens the form of the configuration read last; false when it names none.
    bool openConfiguredForm();
    // `taken`: one was taken just now (without a configuration object of its own, a test's).
    void openWaitingHandOffs(bool taken = false);
    void setupUpdateMenuTimer();
    void showMainWindowWhenAlone();
    bool altHeld() const;

    std::unique_ptr<MainMenu> m_mainMenu;
    std::unique_ptr<QMainWindow> m_window;
    QMenu* m_fieldTypeMenu = nullptr;
    QAction* m_fieldTypeMenuItem = nullptr;
    QAction* m_updateItem = nullptr;
    bool m_showFormsDuringOpen = false;
    bool m_launchFinished = false;
    bool m_formsMayOpen = false;
    bool m_quitting = false;
    QStringList m_pendingForms;

    QTimer* m_updateMenuTimer = nullptr;
    QPointer<QMenu> m_timerMenu;
    QPointer<QAction> m_rememberedItem;
    bool m_checkTitleShown = false;
    int m_menusOpen = 0;
    std::function<Qt::KeyboardModifiers()> m_modifiers;
};
