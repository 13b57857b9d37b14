#include "app/ZPRMainLoops.h"

#include "app/MainMenu.h"
#include "app/ShellServices.h"
#include "app/ZPRConfigFile.h"
#include "base/DirectoryLocations.h"
#include "base/ZPRUtilities.h"
#include "platform/Presenter.h"
#include "window/ZPRFormWindowController.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QWindow>

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

std::unique_ptr<ZPRMainLoops>& sharedSlot()
{
    static std::unique_ptr<ZPRMainLoops> instance;
    return instance;
}

} // namespace

ZPRMainLoops& ZPRMainLoops::sharedInstance()
{
    auto& slot = sharedSlot();
    if (!slot)
        slot.reset(new ZPRMainLoops);
    return *slot;
}

void ZPRMainLoops::resetSharedInstance() { sharedSlot().reset(); }

ZPRMainLoops::ZPRMainLoops()
{
    m_formWindows.reserve(1);
    // The window-did-become-key notification: any window of the program gaining focus.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        if (window)
            windowDidBecomeKey();
    });
}

ZPRMainLoops::~ZPRMainLoops() = default;

void ZPRMainLoops::setControllerFactory(ControllerFactory factory) { m_factory = std::move(factory); }

std::unique_ptr<ZPRFormWindowController> ZPRMainLoops::makeController() const
{
    return m_factory ? m_factory() : std::make_unique<ZPRFormWindowController>();
}

ZPRFormWindowController* ZPRMainLoops::keep(std::unique_ptr<ZPRFormWindowController> controller, bool opened)
{
    if (!opened) {
        controller->closeCleanup();
        return nullptr;
    }
    ZPRFormWindowController* kept = controller.get();
    connect(kept, &ZPRFormWindowController::windowClosed, this, &ZPRMainLoops::removeFormWindow);
    if (QMainWindow* window = kept->returnFormWindow())
        window->installEventFilter(this);
    m_formWindows.push_back(std::move(controller));
    emit formWindowsChanged();
    return kept;
}

ZPRFormWindowController* ZPRMainLoops::newFormWindowFromPath(const QString& path, const QString& wqd)
{
    const QString formPath = ZPRUtilities::formNameToFileName(path);
    auto controller = makeController();
    const bool opened = controller->openWindowWithPath(formPath, wqd, true, qsizetype(m_formWindows.size()));
    return keep(std::move(controller), opened);
}

ZPRFormWindowController* ZPRMainLoops::openForm(const QString& path, const QString& wqd)
{
    if (openInWebForms(path))
        return nullptr;
    return newFormWindowFromPath(path, wqd);
}

// The web-forms window is switched off.
bool ZPRMainLoops::openInWebForms(const QString&) const { return false; }

ZPRFormWindowController* ZPRMainLoops::openForm(const QString& path)
{
    if (!path.isEmpty())
        return newFormWindowFromPath(path, QString());
    platform::OpenPanel panel;
    panel.title = QStringLiteral("Select the form to open");
    panel.prompt = QStringLiteral("Select");
    panel.message = QStringLiteral("Select the form to open.");
    panel.fileTypes = {QStringLiteral("ydl"), QStringLiteral("YDL")};
    // The installed forms lie in a hidden folder of the user's; the panel starts there.
    if (const auto support = DirectoryLocations::applicationSupportDirectory())
        panel.directory = *support + QStringLiteral("/Forms");
    const QStringList chosen = platform::Presenter::shared().runOpenPanel(panel);
    if (chosen.isEmpty())
        return nullptr;
    return newFormWindowFromPath(chosen.first(), QString());
}

ZPRFormWindowController* ZPRMainLoops::openFormFromArchive(const QString& path, bool readOnly,
                                                           const QString& archiveName)
{
    auto controller = makeController();
    const bool opened = controller->openFromArchive(path, readOnly, qsizetype(m_formWindows.size()), archiveName);
    return keep(std::move(controller), opened);
}

void ZPRMainLoops::removeFormWindow(ZPRFormWindowController* controller)
{
    for (auto it = m_formWindows.begin(); it != m_formWindows.end(); ++it) {
        if (it->get() != controller)
            continue;
        // The controller may be inside its own close handler, or its window closed from a sheet
        // a command of its runs: it goes once that has returned.
        ZPRFormWindowController* leaving = it->release();
        connect(leaving, &QObject::destroyed, this, &ZPRMainLoops::giveBackMemoryWhenNoFormsLeft,
                Qt::QueuedConnection);
        leaving->releaseWhenIdle();
        m_formWindows.erase(it);
        emit formWindowsChanged();
        return;
    }
}

// A large set leaves its memory to the allocator's free lists, where the program would keep it
// resident until it exits; once no form set is open, it goes back to the system.
void ZPRMainLoops::giveBackMemoryWhenNoFormsLeft()
{
    if (!m_formWindows.empty())
        return;
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void ZPRMainLoops::closeFrontWindow()
{
    for (const auto& controller : keyControllers())
        if (controller)
            removeFormWindow(controller);
}

void ZPRMainLoops::lookForConfig()
{
    const auto& restoreForms = ShellServices::shared().restoreForms;
    const std::optional<QStringList> list = restoreForms ? restoreForms() : std::nullopt;
    if (!list)
        return;
    for (const QString& path : *list)
        if (QFileInfo::exists(path))
            newFormWindowFromPath(path, QString());
}

bool ZPRMainLoops::applicationShouldTerminate()
{
    // A set opened from a hand-off is not stored: its data file goes when its window closes,
    // and the next start would reopen it as an empty set.
    QStringList paths;
    for (const auto& controller : m_formWindows)
        if (!ZPRConfigFile::sharedInstance().openedFromHandOff(controller.get()))
            paths << controller->returnPathToForm();
    if (const auto& save = ShellServices::shared().saveFormsForRestore)
        save(paths);
    return true;
}

void ZPRMainLoops::closeFormWindows()
{
    // Each close takes its controller off the list, so the windows are gathered first.
    std::vector<QPointer<QMainWindow>> windows;
    for (const auto& controller : m_formWindows)
        windows.emplace_back(controller->returnFormWindow());
    for (const QPointer<QMainWindow>& window : windows)
        if (window)
            window->close();
}

void ZPRMainLoops::setFieldTypeMenu(QMenu* menu)
{
    m_fieldTypeMenu = menu;
    m_editMenusInserted = false;
    if (MainMenu* mainMenu = MainMenu::mainMenu())
        mainMenu->removeItemWithSubmenu(menu);
}

void ZPRMainLoops::setFieldTypeMenuItem(QAction* item) { m_fieldTypeMenuItem = item; }

void ZPRMainLoops::windowDidBecomeKey()
{
    MainMenu* mainMenu = MainMenu::mainMenu();
    const bool editMode = frontWindowInEditMode();
    if (editMode && !m_editMenusInserted) {
        m_editMenusInserted = true;
        if (mainMenu && m_fieldTypeMenuItem)
            mainMenu->insertItem(m_fieldTypeMenuItem, 4);
    } else if (!editMode && m_editMenusInserted) {
        m_editMenusInserted = false;
        if (mainMenu)
            mainMenu->removeItemWithSubmenu(m_fieldTypeMenu);
    }
}

std::vector<QPointer<ZPRFormWindowController>> ZPRMainLoops::keyControllers() const
{
    std::vector<QPointer<ZPRFormWindowController>> key;
    for (const auto& controller : m_formWindows) {
        const QMainWindow* window = controller->returnFormWindow();
        if (window && window->isActiveWindow())
            key.emplace_back(controller.get());
    }
    if (ZPRFormWindowController* behind = key.empty() ? controllerBehindHelperWindow() : nullptr)
        key.emplace_back(behind);
    return key;
}

bool ZPRMainLoops::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        for (const auto& controller : m_formWindows)
            if (controller->returnFormWindow() == watched)
                m_lastKeyController = controller.get();
    return QObject::eventFilter(watched, event);
}

ZPRFormWindowController* ZPRMainLoops::controllerBehindHelperWindow() const
{
    // A window of its own that carries no menu bar (Company Information, the status window) is
    // reached by the shortcuts alone, which mean the form window the clerk works on behind it.
    // A sheet or dialog is not such a window: its own run holds the command back.
    const QWidget* active = QApplication::activeWindow();
    if (!active || active->windowModality() != Qt::NonModal || active->inherits("QDialog"))
        return nullptr;
    if (const auto* main = qobject_cast<const QMainWindow*>(active); main && main->menuWidget())
        return nullptr;
    ZPRFormWindowController* behind = nullptr;
    for (const auto& controller : m_formWindows)
        if (controller.get() == m_lastKeyController || (!m_lastKeyController && controller == m_formWindows.back()))
            behind = controller.get();
    const QMainWindow* window = behind ? behind->returnFormWindow() : nullptr;
    // A form window with a sheet up takes no command until the sheet has been answered.
    if (!window || !window->isVisible() || behind->windowIsClosed())
        return nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool sheetUp = std::any_of(windows.cbegin(), windows.cend(), [window](const QWidget* other) {
        if (other == window || !other->isVisible())
            return false;
        return other->windowModality() == Qt::ApplicationModal
            || (other->windowModality() == Qt::WindowModal && other->parentWidget()
                && other->parentWidget()->window() == window);
    });
    return sheetUp ? nullptr : behind;
}

void ZPRMainLoops::forKeyWindow(const std::function<void(ZPRFormWindowController&)>& message)
{
    for (const auto& controller : keyControllers())
        if (controller)
            message(*controller);
}

bool ZPRMainLoops::frontWindowInEditMode() const
{
    const auto key = keyControllers();
    return !key.empty() && key.front() && key.front()->inEditMode();
}

void ZPRMainLoops::printForm() { forKeyWindow([](auto& c) { c.handlePrint(); }); }
void ZPRMainLoops::revealInFinder() { forKeyWindow([](auto& c) { c.revealInFinder(); }); }
void ZPRMainLoops::forceRecalculation() { forKeyWindow([](auto& c) { c.forceRecalculation(); }); }
void ZPRMainLoops::forceRedraw() { forKeyWindow([](auto& c) { c.forceRedraw(); }); }
void ZPRMainLoops::unlockFieldsFromMenu() { forKeyWindow([](auto& c) { c.unlockFieldsFromMenu(); }); }
void ZPRMainLoops::handleJumpToPage() { forKeyWindow([](auto& c) { c.showJumpToPage(); }); }
void ZPRMainLoops::turnOffCalculations() { forKeyWindow([](auto& c) { c.turnOffCalculations(); }); }
void ZPRMainLoops::turnOffRules() { forKeyWindow([](auto& c) { c.turnOffRules(); }); }
void ZPRMainLoops::handleRunOptionalFormsCheck() { forKeyWindow([](auto& c) { c.handleRunOptionalFormsCheck(); }); }

void ZPRMainLoops::changeEditMode()
{
    forKeyWindow([](auto& c) { c.changeEditMode(); });
    windowDidBecomeKey();
}

// The commands whose operations are not part of the window yet go through their hooks.
void ZPRMainLoops::editDocumentInformation()
{
    if (const auto& hook = ShellServices::shared().editDocumentInformation)
        forKeyWindow(hook);
}

void ZPRMainLoops::handleMergeDatafile()
{
    if (const auto& hook = ShellServices::shared().mergeDataFile)
        forKeyWindow(hook);
}

// Stored in the history as "Not processed".
void ZPRMainLoops::saveToArchive()
{
    if (const auto& hook = ShellServices::shared().saveToArchive)
        forKeyWindow([&hook](auto& c) { hook(c, false); });
}

void ZPRMainLoops::saveToPortable()
{
    if (const auto& hook = ShellServices::shared().saveToPortable)
        forKeyWindow(hook);
}

bool ZPRMainLoops::saveForm()
{
    bool saved = false;
    if (const auto& hook = ShellServices::shared().saveCopy)
        forKeyWindow([&](auto& c) { saved = hook(c); });
    return saved;
}

void ZPRMainLoops::zoom(bool zoomIn)
{
    forKeyWindow([this, zoomIn](auto& c) {
        if (zoomIn)
            c.handleZoomIn(this);
        else
            c.handleZoomOut(this);
    });
}
