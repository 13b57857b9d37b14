#include "app/ZPRAppDelegate.h"
#include "app/ZPRFormUpdater.h"

#include "app/FontInstaller.h"
#include "app/MainMenu.h"
#include "app/ShellServices.h"
#include "app/ZPRConfigFile.h"
#include "app/ZPRMainLoops.h"
#include "base/DirectoryLocations.h"
#include "platform/ChildProcess.h"
#include "platform/Presenter.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"
#include "window/ZPRFormWindowController.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

namespace {

ZPRAppDelegate* g_delegate = nullptr;

template <typename Hook>
void call(const Hook& hook)
{
    if (hook)
        hook();
}

// The small window that carries the menu while no form window is open. Closing it quits.
class MainWindow : public QMainWindow {
public:
    explicit MainWindow(ZPRAppDelegate& delegate) : m_delegate(delegate)
    {
        setWindowTitle(QStringLiteral("Tallisk"));
        auto* body = new QWidget;
        auto* layout = new QVBoxLayout(body);
        auto* name = new QLabel(QStringLiteral("Tallisk"));
        QFont big = name->font();
        big.setPointSize(big.pointSize() * 2);
        big.setBold(true);
        name->setFont(big);
        auto* hint = new QLabel(QStringLiteral("No form is open. Choose File > Open Form... to open one."));
        for (QLabel* label : {name, hint}) {
            label->setAlignment(Qt::AlignCenter);
            layout->addWidget(label);
        }
        setCentralWidget(body);
        resize(480, 200);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        if (!m_delegate.isQuitting())
            m_delegate.requestQuit();
        if (m_delegate.isQuitting())
            event->accept();
    }

private:
    ZPRAppDelegate& m_delegate;
};

} // namespace

ZPRAppDelegate::ZPRAppDelegate()
    : m_mainMenu(std::make_unique<MainMenu>())
{
    g_delegate = this;
    QGuiApplication::setQuitOnLastWindowClosed(false);
    FontInstaller::registerBundledFonts();
    buildMainMenu();
    m_window = std::make_unique<MainWindow>(*this);
    m_mainMenu->attach(m_window.get());

    auto& loops = ZPRMainLoops::sharedInstance();
    loops.setControllerFactory([this] {
        auto controller = std::make_unique<ZPRFormWindowController>();
        m_mainMenu->attach(controller->returnFormWindow());
        return controller;
    });
    connect(&loops, &ZPRMainLoops::formWindowsChanged, this, &ZPRAppDelegate::showMainWindowWhenAlone,
            Qt::QueuedConnection);
}

ZPRAppDelegate::~ZPRAppDelegate()
{
    // The form windows go with their controllers, without the clean-up of a close.
    ZPRMainLoops::resetSharedInstance();
    m_window.reset();
    m_mainMenu.reset();
    if (g_delegate == this)
        g_delegate = nullptr;
}

ZPRAppDelegate* ZPRAppDelegate::shared() { return g_delegate; }

QMainWindow* ZPRAppDelegate::window() const { return m_window.get(); }

bool ZPRAppDelegate::applicationDidFinishLaunching()
{
    ShellServices& s = ShellServices::shared();
    auto& loops = ZPRMainLoops::sharedInstance();

    // A declined licence, or a quit asked for during a step (a signal while a launch window is
    // modal), ends the launch there: the program ends instead of going on to its main loop.
    bool declined = false;
    const std::function<void()> steps[] = {
        // Before any step can wait on the user: a hand-off made meanwhile writes over the file.
        [&] { call(s.takeConfigFile); },
        [&] { call(s.referenceDatabaseSmokeTest); },
        [&] { call(s.removeTemporaryFilings); },
        [&] { setShowFormsDuringOpen(true); },
        [&] {
            declined = !checkFirstTimeRun();
        },
        [&] { call(s.loadPrintOffsets); },
        [&] { call(s.checkForUpdates); },
        [&] { m_mainMenu->removeItemAt(3); },
        [&] { call(s.loadAliasMap); },
        [&] { call(s.loadCompanyStore); },
        [&] { call(s.removeUnfinishedWrites); },
        [&] { call(s.loadDataDictionary); },
        [&] {
            loops.setFieldTypeMenu(m_fieldTypeMenu);
            loops.setFieldTypeMenuItem(m_fieldTypeMenuItem);
        },
        [&] { call(s.readConfigFile); },
        [&] { call(s.loadStateList); },
        [&] {
            // An update that ends earlier, inside a modal loop of the steps above, leaves the
            // opening to this step, so the configured forms open once and only after the
            // configuration is read.
            m_formsMayOpen = true;
            if (!(s.historyMode && s.historyMode()))
                checkFormsToLaunch();
        },
        [&] { setupUpdateMenuTimer(); },
    };
    for (const auto& step : steps) {
        step();
        if (declined || m_quitting) {
            ZPRConfigFile::sharedInstance().dropWaitingHandOffs();
            return false;
        }
    }

    m_launchFinished = true;
    m_mainMenu->refreshEnabling();
    showMainWindowWhenAlone();
    openWaitingHandOffs();
    const QStringList pending = std::exchange(m_pendingForms, {});
    for (const QString& path : pending)
        openFile(path);
    return !m_quitting;
}

void ZPRAppDelegate::setShowFormsDuringOpen(bool show)
{
    m_showFormsDuringOpen = show;
    if (!show)
        return;
    for (const auto& controller : ZPRMainLoops::sharedInstance().formWindows())
        controller->showHeldBackWindow();
    showMainWindowWhenAlone();
}

// Declining the licence ends the program; the launch goes no further.
bool ZPRAppDelegate::checkFirstTimeRun()
{
    ShellServices& s = ShellServices::shared();
    if (s.licenceAccepted && !s.licenceAccepted() && !(s.displayEULA && s.displayEULA()))
        return false;
    if (const auto support = DirectoryLocations::applicationSupportDirectory()) {
        const QString forms = *support + QStringLiteral("/Forms/");
        // Before anything reads the forms or an update starts.
        ZPRFormUpdater::finishUnfinishedInstall(*support + QStringLiteral("/Forms"));
        if (!QFileInfo::exists(forms))
            QDir().mkpath(forms);
    }
    return true;
}

void ZPRAppDelegate::checkFormsToLaunch()
{
    if (!m_showFormsDuringOpen || !m_formsMayOpen)
        return;
    if (!openConfiguredForm())
        ZPRMainLoops::sharedInstance().lookForConfig();
    openWaitingHandOffs();
}

bool ZPRAppDelegate::openConfiguredForm()
{
    const auto& configured = ShellServices::shared().configuredForm;
    const auto form = configured ? configured() : std::nullopt;
    if (!form)
        return false;
    if (!form->formPath.isEmpty()) {   // empty: the configuration was refused
        auto& loops = ZPRMainLoops::sharedInstance();
        ZPRConfigFile::sharedInstance().formOpened(loops.openForm(form->formPath, form->wqdPath));
    }
    return true;
}

// Hand-offs taken while the program could not open them, in the order they came, each with the
// values of its own configuration.
void ZPRAppDelegate::openWaitingHandOffs(bool taken)
{
    const auto& read = ShellServices::shared().readConfigFile;
    while (read && m_showFormsDuringOpen && m_formsMayOpen && !m_quitting
           && (std::exchange(taken, false) || ZPRConfigFile::sharedInstance().hasWaitingHandOff())) {
        if (read())
            openConfiguredForm();
    }
}

std::optional<QString> ZPRAppDelegate::convertWQXFromMerge(const QString& path) const
{
    return ZPRConfigFile::sharedInstance().convertWQXFromMerge(path);
}

bool ZPRAppDelegate::openFile(const QString& path)
{
    activate();
    const QString extension = QFileInfo(path).suffix();
    if (extension.compare(QLatin1String("ydl"), Qt::CaseInsensitive) == 0) {
        if (m_launchFinished)
            ZPRMainLoops::sharedInstance().openForm(path);
        else
            m_pendingForms << path;   // opened, and shown, once the launch has ended
    } else if (extension.compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0) {
        // Whatever file was given, the fixed launch configuration is what is read: taken at once,
        // before a later hand-off writes over it, and opened once the program can open it.
        const auto& take = ShellServices::shared().takeConfigFile;
        const bool taken = !take || take();
        if (taken && m_launchFinished)
            openWaitingHandOffs(true);
    }
    return true;
}

void ZPRAppDelegate::openStartFiles(const QStringList& paths)
{
    // The launch read the fixed configuration before any of its steps could wait, whatever .ini
    // the start named: read again, it would open its filing a second time (a data file already
    // read and gone would then be told missing over the window).
    for (const QString& path : paths)
        if (QFileInfo(path).suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) != 0)
            openFile(path);
}

void ZPRAppDelegate::activate()
{
    QWidget* front = QApplication::activeWindow();
    if (!front) {
        const auto& forms = ZPRMainLoops::sharedInstance().formWindows();
        for (auto it = forms.rbegin(); it != forms.rend() && !front; ++it)
            if ((*it)->returnFormWindow()->isVisible())
                front = (*it)->returnFormWindow();
    }
    if (!front && m_window->isVisible())
        front = m_window.get();
    if (front) {
        front->raise();
        front->activateWindow();
    }
}

void ZPRAppDelegate::showMainWindowWhenAlone()
{
    if (!m_launchFinished || m_quitting)
        return;
    bool formShown = false;
    for (const auto& controller : ZPRMainLoops::sharedInstance().formWindows())
        formShown = formShown || controller->returnFormWindow()->isVisible();
    m_window->setVisible(!formShown);
}

// Nothing is kept in a data store of the delegate, so only the open forms are stored.
bool ZPRAppDelegate::applicationShouldTerminate()
{
    return ZPRMainLoops::sharedInstance().applicationShouldTerminate();
}

void ZPRAppDelegate::requestQuit()
{
    // A quit under way is asked again: a later signal still ends the loop that runs now.
    if (m_quitting) {
        QCoreApplication::exit(0);
        return;
    }
    if (!applicationShouldTerminate())
        return;
    m_quitting = true;
    ZPRConfigFile::sharedInstance().dropWaitingHandOffs();
    // The windows close as their close boxes would close them, so that what each cleans up when
    // it closes (the handed-over payroll data among it) is not left behind.
    ZPRMainLoops::sharedInstance().closeFormWindows();
    call(ShellServices::shared().removeTemporaryFilings);
    platform::UserDefaults::standard().sync();
    QCoreApplication::exit(0);
}

void ZPRAppDelegate::quitBySignal()
{
    platform::UserDefaults::setFailuresTold(false);
    requestQuit();
}

void ZPRAppDelegate::installFonts()
{
    auto& presenter = platform::Presenter::shared();
    presenter.alert(QStringLiteral("Install fonts"),
                    QStringLiteral("The font installer will now be launched to install your fonts. When "
                                   "complete, quit and restart the Tallisk application."),
                    {QStringLiteral("OK")});
    const QString installer = FontInstaller::fontCacheProgram();
    if (!QFileInfo(installer).isExecutable()) {
        presenter.alert(QStringLiteral("Install fonts error"),
                        QStringLiteral("The font installer could not be found, please contact technical support."),
                        {QStringLiteral("OK")});
        return;
    }
    const auto folder = FontInstaller::copyToUserFonts();
    const auto result = folder ? platform::runChildProcess(installer, {*folder}, true) : platform::ChildResult{};
    if (result.started && result.exitCode == 0) {
        requestQuit();
        return;
    }
    presenter.alert(QStringLiteral("Install fonts error"),
                    QStringLiteral("The fonts were not installed, please contact technical support."),
                    {QStringLiteral("OK")});
}

QString ZPRAppDelegate::selfUpdaterProgram()
{
    return platform::UserDefaults::standard().stringOr(QStringLiteral("selfUpdaterPath"), QString());
}

void ZPRAppDelegate::checkForProgramUpdates()
{
    const QString program = selfUpdaterProgram();
    if (program.isEmpty())
        return;
    QStringList args{QStringLiteral("--current-version"), QCoreApplication::applicationVersion()};
    if (altHeld())
        args << QStringLiteral("--force");   // every offered version counts as newer
    if (!platform::runChildProcess(program, args, false).started)
        platform::systemLog(QStringLiteral("The updater %1 could not be started").arg(program));
}

void ZPRAppDelegate::setModifierSource(std::function<Qt::KeyboardModifiers()> source)
{
    m_modifiers = std::move(source);
}

bool ZPRAppDelegate::altHeld() const
{
    const Qt::KeyboardModifiers modifiers = m_modifiers ? m_modifiers() : QGuiApplication::queryKeyboardModifiers();
    return modifiers.testFlag(Qt::AltModifier);
}

// The timer runs only while a menu of the program is open, as a timer of the menu-tracking
// mode would.
void ZPRAppDelegate::setupUpdateMenuTimer()
{
    m_timerMenu = m_mainMenu->menuTitled(QStringLiteral("Tallisk"));
    m_updateMenuTimer = new QTimer(this);
    m_updateMenuTimer->setInterval(100);
    connect(m_updateMenuTimer, &QTimer::timeout, this, &ZPRAppDelegate::updateMenu);
    for (QMenu* menu : m_mainMenu->menus()) {
        connect(menu, &QMenu::aboutToShow, this, [this] {
            if (m_menusOpen++ == 0)
                m_updateMenuTimer->start();
        });
        connect(menu, &QMenu::aboutToHide, this, [this] {
            if (m_menusOpen > 0 && --m_menusOpen == 0)
                m_updateMenuTimer->stop();
        });
    }
}

void ZPRAppDelegate::updateMenu()
{
    const bool alt = altHeld();
    if (!m_rememberedItem && m_timerMenu)
        m_rememberedItem = m_timerMenu->actions().value(3);
    if (!m_rememberedItem)
        return;
    if (alt && m_checkTitleShown) {
        m_rememberedItem->setText(QStringLiteral("Force update download..."));
        m_checkTitleShown = false;
    } else if (!alt && !m_checkTitleShown) {
        m_rememberedItem->setText(QStringLiteral("Check for updates..."));
        m_checkTitleShown = true;
    }
}

void ZPRAppDelegate::handlePrint() { ZPRMainLoops::sharedInstance().printForm(); }
void ZPRAppDelegate::openPreferences() { call(ShellServices::shared().openPreferences); }
void ZPRAppDelegate::reloadForm() { ZPRMainLoops::sharedInstance().reloadFrontWindow(); }
void ZPRAppDelegate::openForm() { ZPRMainLoops::sharedInstance().openForm(QString()); }
void ZPRAppDelegate::saveForm() { ZPRMainLoops::sharedInstance().saveForm(); }
void ZPRAppDelegate::handleMergeDatafile() { ZPRMainLoops::sharedInstance().handleMergeDatafile(); }
void ZPRAppDelegate::changeEditMode() { ZPRMainLoops::sharedInstance().changeEditMode(); }
void ZPRAppDelegate::editDocumentInformation() { ZPRMainLoops::sharedInstance().editDocumentInformation(); }
void ZPRAppDelegate::handleCompanyInfoMenuItem() { call(ShellServices::shared().openCompanyWizard); }
void ZPRAppDelegate::handleArchivalHistoryMenuItem() { call(ShellServices::shared().showArchiveWindow); }
void ZPRAppDelegate::handleZoomInMenuItem() { ZPRMainLoops::sharedInstance().zoom(true); }
void ZPRAppDelegate::handleZoomOutMenuItem() { ZPRMainLoops::sharedInstance().zoom(false); }
void ZPRAppDelegate::handleSaveToArchiveMenuItem() { ZPRMainLoops::sharedInstance().saveToArchive(); }
void ZPRAppDelegate::handleSaveToPortableMenuItem() { ZPRMainLoops::sharedInstance().saveToPortable(); }
void ZPRAppDelegate::handleHelpMenuItem() { call(ShellServices::shared().displayHelp); }
void ZPRAppDelegate::handlePrintOverrides() { call(ShellServices::shared().displayPrintOverrides); }
void ZPRAppDelegate::handleAboutMenuItem() { call(ShellServices::shared().showAboutWindow); }
void ZPRAppDelegate::handleRecalculate() { ZPRMainLoops::sharedInstance().forceRecalculation(); }
void ZPRAppDelegate::handleForceRedraw() { ZPRMainLoops::sharedInstance().forceRedraw(); }
void ZPRAppDelegate::handleUnlockFields() { ZPRMainLoops::sharedInstance().unlockFieldsFromMenu(); }
void ZPRAppDelegate::handleRunOptionalFormsCheck() { ZPRMainLoops::sharedInstance().handleRunOptionalFormsCheck(); }
void ZPRAppDelegate::handleJumpToPage() { ZPRMainLoops::sharedInstance().handleJumpToPage(); }
void ZPRAppDelegate::handleTurnOffRules() { ZPRMainLoops::sharedInstance().turnOffRules(); }
void ZPRAppDelegate::handleTurnOffCalculations() { ZPRMainLoops::sharedInstance().turnOffCalculations(); }
void ZPRAppDelegate::revealInFinder() { ZPRMainLoops::sharedInstance().revealInFinder(); }
void ZPRAppDelegate::openTestingWindow() { call(ShellServices::shared().openTestingWindow); }

void ZPRAppDelegate::handleOpenPortableFileMenuItem()
{
    const ShellServices& s = ShellServices::shared();
    if (!s.selectPortableFile)
        return;
    if (const auto chosen = s.selectPortableFile(); chosen && s.openPortableFile)
        s.openPortableFile(chosen->path, chosen->password);
}
