#pragma once
// The window manager: the one list of open form windows, the openings and the removal, the
// menu commands for the key form window, the open forms stored at quit, and the field-type
// menu while the key form window is in edit mode.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QWindow;
class ZPRFormWindowController;

class ZPRMainLoops : public QObject {
    Q_OBJECT
public:
    using ControllerFactory = std::function<std::unique_ptr<ZPRFormWindowController>()>;

    static ZPRMainLoops& sharedInstance();
    // Releases the shared instance with its controllers (at exit, and between tests).
    static void resetSharedInstance();

    ~ZPRMainLoops() override;

    // The program makes its controllers through the factory (the shell gives them its menu bar).
    void setControllerFactory(ControllerFactory factory);

    // The open form sets in opening order. The list is the only owner of its controllers.
    const std::vector<std::unique_ptr<ZPRFormWindowController>>& formWindows() const { return m_formWindows; }

    // Opening. Each answers the listed controller, or null when its form set could not be read:
    // such a controller is dropped after its close-time clean-up, so it neither lingers unseen
    // nor has its path stored for the next launch.
    ZPRFormWindowController* newFormWindowFromPath(const QString& path, const QString& wqd);
    ZPRFormWindowController* openForm(const QString& path, const QString& wqd);
    // An empty path asks for the form with an open panel.
    ZPRFormWindowController* openForm(const QString& path);
    ZPRFormWindowController* openFormFromArchive(const QString& path, bool readOnly, const QString& archiveName);
    bool openInWebForms(const QString& path) const;

    // Sent by a controller when its window closes.
    void removeFormWindow(ZPRFormWindowController* controller);
    void closeFrontWindow();
    void reloadFrontWindow() {}
    // Reopens the previous run's forms when the preference asks for it.
    void lookForConfig();
    // Stores the paths of the open forms for the next launch, but for those opened from a
    // hand-off; always true.
    bool applicationShouldTerminate();
    // Closes every form window as its close box would, with the clean-up that closing does.
    void closeFormWindows();

    void setFieldTypeMenu(QMenu* menu);
    void setFieldTypeMenuItem(QAction* item);
    void windowDidBecomeKey();
    bool frontWindowInEditMode() const;

    // A form window is key, or stands behind a window without the menu bar: the menu's form
    // commands have something to act on.
    bool hasKeyFormWindow() const { return !keyControllers().empty(); }
    // Commands for the controller of the key form window; nothing happens when none is key.
    void printForm();
    void revealInFinder();
    void changeEditMode();
    void editDocumentInformation();
    bool saveForm();
    void handleMergeDatafile();
    void saveToArchive();
    void forceRecalculation();
    void forceRedraw();
    void unlockFieldsFromMenu();
    void handleJumpToPage();
    void turnOffCalculations();
    void turnOffRules();
    void handleRunOptionalFormsCheck();
    void saveToPortable();
    void zoom(bool zoomIn);

protected:
    // Notes the form window that becomes key.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A controller joined or left the list.
    void formWindowsChanged();

private:
    ZPRMainLoops();
    ZPRFormWindowController* keep(std::unique_ptr<ZPRFormWindowController> controller, bool opened);
    std::unique_ptr<ZPRFormWindowController> makeController() const;
    // Hands the allocator's free memory back to the system once the last form set is gone.
    void giveBackMemoryWhenNoFormsLeft();
    // The controllers whose window is key, found before any is sent a message, since a command
    // may run a modal loop during which another window closes and leaves the list.
    // While a window of the program without the menu bar is key, the form window last key (or
    // the last opened) counts as key, unless a sheet or dialog is up over it.
    std::vector<QPointer<ZPRFormWindowController>> keyControllers() const;
    ZPRFormWindowController* controllerBehindHelperWindow() const;
    void forKeyWindow(const std::function<void(ZPRFormWindowController&)>& message);

    std::vector<std::unique_ptr<ZPRFormWindowController>> m_formWindows;
    ControllerFactory m_factory;
    QMenu* m_fieldTypeMenu = nullptr;
    QAction* m_fieldTypeMenuItem = nullptr;
    bool m_editMenusInserted = false;
    // The form window key last, for the commands typed in a window without the menu bar.
    QPointer<ZPRFormWindowController> m_lastKeyController;
};
