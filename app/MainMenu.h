#pragma once
// The program's one main menu. On this desktop a menu bar belongs to a window, so every window
// of the program that carries the menu gets a menu bar that mirrors this model: the same menus
// and actions, so titles, enabling and shortcuts are the same everywhere.
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QAction;
class QKeyEvent;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

class MainMenu : public QObject {
    Q_OBJECT
public:
    MainMenu();             // becomes the program's main menu
    ~MainMenu() override;   // and deletes its menus

    // The program's main menu; null when none is made.
    static MainMenu* mainMenu();

    // A new top-level menu at the end; the model owns it.
    QMenu* addMenu(const QString& title);
    // A command in `menu`; its object name is the action's name, by which tests find it.
    QAction* addCommand(QMenu* menu, const QString& title, const QString& name,
                        std::function<void()> handler, const QKeySequence& shortcut = {});
    // The action is enabled exactly when `available` answers true, checked whenever a menu opens.
    void setEnabler(QAction* action, std::function<bool()> available);
    // The action's shortcut works from every window of the program, also one without this menu
    // bar; a sheet or dialog the key comes from is cancelled first, and the action then acts on
    // the window under it.
    void setFromEveryWindow(QAction* action);
    // The same for a command that closes its window (Close Window): typed in a sheet or dialog, it
    // closes that one alone, as its Cancel would, and never the window under it, nor does a held
    // key close one window after another.
    void setClosesFromEveryWindow(QAction* action);
    // The window a command acts on: the one its key came from, else the key window.
    static QWidget* commandWindow();
    void refreshEnabling();

    // Top-level items: the menus' own actions, in menu-bar order.
    QList<QAction*> items() const { return m_items; }
    QMenu* menuAt(int index) const;
    QMenu* menuTitled(const QString& title) const;
    QAction* findAction(const QString& name) const;
    void removeItemAt(int index);
    void insertItem(QAction* item, int index);
    bool removeItemWithSubmenu(QMenu* menu);

    // Gives the window a menu bar of this menu.
    void attach(QMainWindow* window);
    // Every menu the model owns, in or out of the bar.
    const std::vector<QMenu*>& menus() const { return m_menus; }

signals:
    void itemsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mirror();
    // A key of an action of every window that no menu bar took; true when it was used.
    bool keyFromEveryWindow(QObject* watched, const QKeyEvent& key);

    std::vector<QMenu*> m_menus;
    QList<QAction*> m_items;
    std::vector<QPointer<QMenuBar>> m_bars;
    std::vector<std::pair<QPointer<QAction>, std::function<bool()>>> m_enablers;
    std::vector<QPointer<QAction>> m_fromEveryWindow;
    std::vector<QPointer<QAction>> m_closesWindow;
};
