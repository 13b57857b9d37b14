#include "app/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {
MainMenu* g_mainMenu = nullptr;
// The window a command of every window was asked from, while it runs.
QPointer<QWidget> g_commandWindow;

// A sheet or dialog: modal to a window or to the program, or a dialog of its own.
bool isSheetOrDialog(const QWidget& window)
{
    return window.windowModality() != Qt::NonModal || window.inherits("QDialog");
}
} // namespace

MainMenu::MainMenu()
{
    g_mainMenu = this;
    // Items that act on the key window follow it: their shortcuts work only while enabled.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

MainMenu::~MainMenu()
{
    if (g_mainMenu == this)
        g_mainMenu = nullptr;
    for (const auto& bar : m_bars)
        if (bar)
            bar->clear();
    for (QMenu* menu : m_menus)
        delete menu;
}

MainMenu* MainMenu::mainMenu() { return g_mainMenu; }

QMenu* MainMenu::addMenu(const QString& title)
{
    auto* menu = new QMenu(title);
    connect(menu, &QMenu::aboutToShow, this, &MainMenu::refreshEnabling);
    menu->installEventFilter(this);
    m_menus.push_back(menu);
    m_items.append(menu->menuAction());
    mirror();
    return menu;
}

QAction* MainMenu::addCommand(QMenu* menu, const QString& title, const QString& name,
                              std::function<void()> handler, const QKeySequence& shortcut)
{
    QAction* action = menu->addAction(title);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    return action;
}

// Holding Alt in an open menu retitles the update item; the style would close the menu on it.
// Every window's activation comes here too: the enabling follows the key window.
bool MainMenu::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::WindowActivate || type == QEvent::WindowDeactivate) && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->isWindow()) {
        refreshEnabling();
        return false;
    }
    // A key no shortcut took: a window without the menu bar, or a sheet that blocks the bar.
    if (type == QEvent::KeyPress && keyFromEveryWindow(watched, *static_cast<QKeyEvent*>(event)))
        return true;
    const bool key = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    if (key && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt
        && std::find(m_menus.begin(), m_menus.end(), watched) != m_menus.end())
        return true;
    return QObject::eventFilter(watched, event);
}

void MainMenu::setEnabler(QAction* action, std::function<bool()> available)
{
    action->setEnabled(available());
    m_enablers.emplace_back(action, std::move(available));
}

void MainMenu::setFromEveryWindow(QAction* action) { m_fromEveryWindow.emplace_back(action); }

void MainMenu::setClosesFromEveryWindow(QAction* action)
{
    // A key held a little long repeats: each repeat would close the window the last one uncovered,
    // the filing under a sheet and then the program itself.
    action->setAutoRepeat(false);
    m_fromEveryWindow.emplace_back(action);
    m_closesWindow.emplace_back(action);
}

QWidget* MainMenu::commandWindow() { return g_commandWindow ? g_commandWindow.data() : QApplication::activeWindow(); }

namespace {

// Runs the command once every sheet cancelled for it is gone (a print's progress goes only when
// its job has ended) and their own loops have ended, so that nothing it closes is still in use
// beneath them.
void runOnceSheetsAreGone(QPointer<QAction> command, QPointer<QWidget> window, QList<QPointer<QWidget>> cancelled)
{
    QTimer::singleShot(cancelled.isEmpty() ? 0 : 20, [command, window, cancelled] {
        if (!command)
            return;
        if (std::any_of(cancelled.cbegin(), cancelled.cend(), [](const QPointer<QWidget>& sheet) { return sheet && sheet->isVisible(); })) {
            runOnceSheetsAreGone(command, window, cancelled);
            return;
        }
        g_commandWindow = window;
        command->trigger();
        g_commandWindow = nullptr;
    });
}

} // namespace

bool MainMenu::keyFromEveryWindow(QObject* watched, const QKeyEvent& key)
{
    if (!watched->isWidgetType() || key.isAutoRepeat())
        return false;
    const auto commandOfKey = [&](bool enabledOnly) -> QAction* {
        for (const QPointer<QAction>& action : m_fromEveryWindow)
            if (action && (!enabledOnly || action->isEnabled()))
                for (const QKeySequence& shortcut : action->shortcuts())
                    if (shortcut.count() == 1 && shortcut[0] == key.keyCombination())
                        return action;
        return nullptr;
    };
    if (!commandOfKey(false))
        return false;
    // What the key may act on now: a sheet may have come up since a window was last activated.
    refreshEnabling();
    QAction* command = commandOfKey(true);
    if (!command)
        return false;
    QWidget* window = static_cast<QWidget*>(watched)->window();
    // Closing the sheet or dialog the key came from is the whole of a close command there: the
    // filing beneath it is not what the clerk pressed the key in.
    if (window && isSheetOrDialog(*window)
        && std::find(m_closesWindow.cbegin(), m_closesWindow.cend(), command) != m_closesWindow.cend()) {
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
        return true;
    }
    // The sheet the key came from is cancelled, and every sheet under it down to its window.
    QList<QPointer<QWidget>> cancelled;
    while (window && isSheetOrDialog(*window)) {
        QWidget* under = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        cancelled << window;
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
        window = under;
    }
    runOnceSheetsAreGone(command, window, cancelled);
    return true;
}

void MainMenu::refreshEnabling()
{
    for (const auto& [action, available] : m_enablers)
        if (action)
            action->setEnabled(available());
}

QMenu* MainMenu::menuAt(int index) const
{
    return index >= 0 && index < m_items.size() ? QMenu::menuInAction(m_items.at(index)) : nullptr;
}

QMenu* MainMenu::menuTitled(const QString& title) const
{
    for (QAction* item : m_items)
        if (item->text() == title)
            return QMenu::menuInAction(item);
    return nullptr;
}

QAction* MainMenu::findAction(const QString& name) const
{
    for (QMenu* menu : m_menus)
        for (QAction* action : menu->actions())
            if (action->objectName() == name)
                return action;
    return nullptr;
}

void MainMenu::removeItemAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items.removeAt(index);
    mirror();
}

void MainMenu::insertItem(QAction* item, int index)
{
    m_items.insert(std::clamp<qsizetype>(index, 0, m_items.size()), item);
    mirror();
}

bool MainMenu::removeItemWithSubmenu(QMenu* menu)
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (QMenu::menuInAction(m_items.at(i)) == menu) {
            removeItemAt(int(i));
            return true;
        }
    }
    return false;
}

void MainMenu::attach(QMainWindow* window)
{
    auto* bar = new QMenuBar(window);
    window->setMenuBar(bar);
    m_bars.emplace_back(bar);
    for (QAction* item : m_items)
        bar->addAction(item);
}

void MainMenu::mirror()
{
    std::erase_if(m_bars, [](const QPointer<QMenuBar>& bar) { return bar.isNull(); });
    for (const auto& bar : m_bars) {
        bar->clear();
        for (QAction* item : m_items)
            bar->addAction(item);
    }
    emit itemsChanged();
}
