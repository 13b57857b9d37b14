#pragma once
// The preferences: reopening the previous run's forms and the upload client's e-file logging,
// the installed forms release, and the forms reset that downloads every form again. The window
// is made when it is first opened; the settings live in the controller from its creation and
// change only through OK.
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QCheckBox;
class QDialog;
class QLabel;
class QPushButton;

class ZPRPreferencesWindowController : public QObject {
    Q_OBJECT
public:
    static ZPRPreferencesWindowController& sharedInstance();
    // Tests: the next use reads the settings again.
    static void resetSharedInstance();
    ~ZPRPreferencesWindowController() override;

    // Both settings from the user defaults of the same names (integers; missing reads as 0).
    void loadPreferencesFromDisk();
    // Stores both settings and writes the upload client's logging switch file.
    void savePreferencesToDisk();

    // Fills the window from the settings and the updater and brings it to the front (not modal).
    void openPreferencesWindow();
    void handleOKButton();
    void handleCancelButton();
    // Deletes the installed forms and downloads them again, after asking. The old forms are
    // kept aside until the download has completed and are put back when it fails.
    void handleDownloadFormsButton();
    bool isResettingForms() const { return m_reset.has_value(); }

    // The forms to reopen at launch: the stored list when the setting asks for it, else nothing.
    static std::optional<QStringList> restoreForms();
    // Stores the paths of the forms open at quit.
    static void saveFormsForRestore(const QStringList& paths);

    bool restoreFormsFromPreviousSession() const { return m_restoreFormsFromPreviousSession; }
    void setRestoreFormsFromPreviousSession(bool restore) { m_restoreFormsFromPreviousSession = restore; }
    // The e-file launcher passes the upload client "1" or "0" from this.
    bool enableEfileLogging() const { return m_enableEfileLogging; }
    void setEnableEfileLogging(bool enable) { m_enableEfileLogging = enable; }

    // The upload client's logging switch: "1" or "0" in Efilelog.config of its support folder.
    static std::optional<QString> efileLogConfigPath();

    // The window's parts; null before the window is first opened.
    QDialog* preferencesWindow() const { return m_window.get(); }
    QCheckBox* restoreButton() const { return m_restoreButton; }
    QCheckBox* efileLoggingButton() const { return m_efileLoggingButton; }
    QLabel* lastReleaseLabel() const { return m_lastReleaseLabel; }
    QLabel* lastDownloadLabel() const { return m_lastDownloadLabel; }
    QPushButton* downloadFormsButton() const { return m_downloadFormsButton; }

signals:
    // The forms reset has ended; true when the forms were downloaded again.
    void formsResetEnded(bool completed);

private:
    // The installed forms and the place they wait in while the forms are downloaded again.
    struct Folders {
        QString forms;
        QString aside;
        // Puts the old forms back in place of whatever the download left. False when they stay aside.
        bool putBack() const;
    };

    ZPRPreferencesWindowController();
    void makeWindow();
    bool startRedownload();
    void finishReset(bool completed);

    std::unique_ptr<QDialog> m_window;
    QCheckBox* m_restoreButton = nullptr;
    QCheckBox* m_efileLoggingButton = nullptr;
    QLabel* m_lastReleaseLabel = nullptr;
    QLabel* m_lastDownloadLabel = nullptr;
    QPushButton* m_downloadFormsButton = nullptr;
    bool m_restoreFormsFromPreviousSession = false;
    bool m_enableEfileLogging = false;
    std::optional<Folders> m_reset;   // while a forms reset runs
    QMetaObject::Connection m_quitDuringReset;
};
