#include "app/MainMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace {
MainMenu* g_mainMenu = nullptr;
}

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
