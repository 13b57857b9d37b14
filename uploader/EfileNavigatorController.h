#pragma once
// The upload client's one controller: start-up, the window with its label, progress bar and web
// view, the waits on the workers, the server's pages, the status file and the end of the program.
// The exchanges with the server run on worker threads (EfileNavigatorController_connectivity.cpp)
// and report through the flags and texts below; everything else runs on the main thread.
#include "platform/UrlLoader.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QLabel;
class QMainWindow;
class QProgressBar;
class QTimer;
class QWebEnginePage;
class QWebEngineView;
class QWidget;

namespace webview {
class ServerWebPage;
}

class EfileNavigatorController : public QObject {
    Q_OBJECT
public:
    EfileNavigatorController();
    ~EfileNavigatorController() override;

    // Start-up, with the program's arguments (argument 1: the server's base address).
    void awakeFromNib(const QStringList& arguments);
    // False when a required element is missing (the program then ends).
    bool loadConfig(const std::optional<QString>& path = std::nullopt);
    static bool shouldEnableLogging();
    void setViewMode(int mode);
    void saveStatus(const QString& status);
    // Style 1 informational, 2 critical; from a worker the alert runs on the main thread.
    void showAlertWithMessage(const QString& message, const QString& informativeText, int alertStyle);
    void logError(const QString& failure, const QString& message);
    void startUIWaitingForEinEnrollmentCheck();
    void startUIWaitingForSessionCreation();
    void startUIWaitingForHeaderToUpload();
    void startUIWaitingForPayloadToUpload();
    void einEnrollmentWatchTimerTick();
    void sessionCreationWatchTimerTick();
    void headerUploadWatchTimerTick();
    void payloadUploadWatchTimerTick();
    void closeWindowTimerTick();
    void login();
    void submitPage();
    static bool isHeaderUploadUrl(const QString& url);
    static bool isPayloadUploadUrl(const QString& url);
    void windowWillClose();
    void doCreaeSessionTimer();

    // Web view callbacks. A navigation of any frame: false when it is the closing address.
    bool didStartProvisionalLoad(const QUrl& url);
    void didFinishLoad(bool ok);
    // A main-frame load that failed, with the engine's description of why.
    void didFailLoad(const QString& description);
    void didReceiveTitle(const QString& title);
    // A navigation in the window's web view is allowed; one in any other view (a new window's)
    // goes to the default browser and is refused.
    bool decidePolicyForNavigationAction(const QUrl& url, bool inWebView);
    // A new window of the opener: a view shown nowhere, whose first navigation comes to
    // newWebViewNavigation.
    QWebEnginePage* createWebViewWithRequest(webview::ServerWebPage& opener);
    // That first navigation: the engine names a new view's address only now, so the address
    // line of createWebViewWithRequest is written here, then the view's navigation is decided.
    void newWebViewNavigation(const QUrl& url);

    // Connectivity: the exchanges with the server.
    void startEinEnrollmentCheckThread();
    void startSessionCreationThread();
    void startUploadThread();
    static void checkEinEnrollment(EfileNavigatorController& controller);
    static void doCreateSession(EfileNavigatorController& controller);
    static void doUpload(EfileNavigatorController& controller);
    bool doHeaderUpload();
    void doPayloadUpload();
    QString calculateCRCForData(const QByteArray& data) const;
    void exitUploadWithMessage(const QString& text);

    // Properties.
    QString mEin() const { return text(m_ein).value_or(QString()); }
    void setMEin(const QString& v) { setText(m_ein, v); }
    QString mVendor() const { return text(m_vendor).value_or(QString()); }
    void setMVendor(const QString& v) { setText(m_vendor, v); }
    QString mIsTest() const { return text(m_isTest).value_or(QString()); }
    void setMIsTest(const QString& v) { setText(m_isTest, v); }
    QString mCustomerNumber() const { return text(m_customerNumber).value_or(QString()); }
    void setMCustomerNumber(const QString& v) { setText(m_customerNumber, v); }
    void setMBaseUploadUrl(const QString& v) { setText(m_baseUploadUrl, v); }
    QString mSessionKey() const { return text(m_sessionKey).value_or(QString()); }
    void setMSessionKey(const QString& v) { setText(m_sessionKey, v); }
    QString mHeaderFile() const { return text(m_headerFile).value_or(QString()); }
    void setMHeaderFile(const QString& v) { setText(m_headerFile, v); }
    QString mPayloadFile() const { return text(m_payloadFile).value_or(QString()); }
    void setMPayloadFile(const QString& v) { setText(m_payloadFile, v); }
    QString mSessionCreationInternalError() const { return text(m_sessionCreationInternalError).value_or(QString()); }
    void setMSessionCreationInternalError(const QString& v) { setText(m_sessionCreationInternalError, v); }
    QString mHeaderUploadInternalError() const { return text(m_headerUploadInternalError).value_or(QString()); }
    void setMHeaderUploadInternalError(const QString& v) { setText(m_headerUploadInternalError, v); }
    QString mPayloadUploadInternalError() const { return text(m_payloadUploadInternalError).value_or(QString()); }
    void setMPayloadUploadInternalError(const QString& v) { setText(m_payloadUploadInternalError, v); }
    QString mUrl() const { return text(m_url).value_or(QString()); }
    void setMUrl(const QString& v) { setText(m_url, v); }
    QString logFilePath() const { return text(m_logFilePath).value_or(QString()); }
    void setLogFilePath(const QString& v) { setText(m_logFilePath, v); }
    QString outputFilePath() const { return text(m_outputFilePath).value_or(QString()); }
    void setOutputFilePath(const QString& v) { setText(m_outputFilePath, v); }
    bool enableLogging() const { return m_enableLogging; }
    void setEnableLogging(bool v) { m_enableLogging = v; }
    bool mIsSessionCreated() const { return m_isSessionCreated; }
    void setMIsSessionCreated(bool v) { m_isSessionCreated = v; }
    bool mIsHeaderUploaded() const { return m_isHeaderUploaded; }
    void setMIsHeaderUploaded(bool v) { m_isHeaderUploaded = v; }
    bool mIsPayloadUploaded() const { return m_isPayloadUploaded; }
    void setMIsPayloadUploaded(bool v) { m_isPayloadUploaded = v; }
    bool mCancel() const { return m_cancel; }
    void setMCancel(bool v) { m_cancel = v; }
    bool mIsEinEnrolled() const { return m_isEinEnrolled; }
    void setMIsEinEnrolled(bool v) { m_isEinEnrolled = v; }
    bool mIsEinEnrollmentChecked() const { return m_isEinEnrollmentChecked; }
    void setMIsEinEnrollmentChecked(bool v) { m_isEinEnrollmentChecked = v; }
    bool cancelled() const { return m_cancelled; }
    void setCancelled(bool v) { m_cancelled = v; }

    // Where the program's end goes (QCoreApplication::exit by default); tests record it.
    void setExitSink(std::function<void(int)> sink) { m_exitSink = std::move(sink); }
    bool finished() const { return m_finished; }
    int exitCode() const { return m_exitCode; }
    // The settings the workers use, read on the main thread.
    void setUrlOptions(const platform::UrlLoader::Options& options) { m_urlOptions = options; }
    void setClientKey(const QString& key) { m_clientKey = key; }
    QMainWindow* window() const;
    QWebEngineView* webView() const { return m_webView; }
    int viewMode() const { return m_viewMode; }
    // Closes the window and its web view before the program ends.
    void closeDown();

private:
    static std::optional<QString> text(const std::optional<QString>& field);
    static void setText(std::optional<QString>& field, const QString& value);
    void makeWindow();
    QTimer* startWait(int mode, QTimer*& field, void (EfileNavigatorController::*tick)());
    void stopTimer(QTimer*& timer);
    // The watch timers and the close timer, null where not running.
    QList<QTimer*> watchTimers() const;
    void finish(int code);
    // On the main thread: the alert, then the "ERROR - " status, then exit 1. The page rules go on
    // behind the alert; the worker that failed sends nothing more.
    void endWithFailure(const QString& message, const QString& informativeText, const QString& status);
    void onMainThread(const std::function<void()>& work, bool wait);
    void setProgress(std::optional<int> maximum, double value);
    platform::UrlLoader::Request request(const QString& url, const QByteArray& method) const;
    std::optional<QString> baseUploadUrl() const { return text(m_baseUploadUrl); }

    std::unique_ptr<QMainWindow> m_window;
    QWidget* m_waitingPanel = nullptr;
    QLabel* m_lbProgress = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QWebEngineView* m_webView = nullptr;
    int m_viewMode = -1;

    static std::mutex s_textMutex;
    std::optional<QString> m_ein, m_vendor, m_isTest, m_customerNumber, m_baseUploadUrl, m_sessionKey;
    std::optional<QString> m_headerFile, m_payloadFile;
    std::optional<QString> m_sessionCreationInternalError, m_headerUploadInternalError, m_payloadUploadInternalError;
    std::optional<QString> m_url, m_logFilePath, m_outputFilePath;
    std::atomic<bool> m_isSessionCreated{false}, m_isHeaderUploaded{false}, m_isPayloadUploaded{false};
    std::atomic<bool> m_cancel{false}, m_isEinEnrolled{false}, m_isEinEnrollmentChecked{false};
    std::atomic<bool> m_enableLogging{false}, m_cancelled{false};

    QTimer* mSessionCreationWatchTimer = nullptr;
    QTimer* mHeaderUploadWatchTimer = nullptr;
    QTimer* mPayloadUploadWatchTimer = nullptr;
    QTimer* mCloseWindowTimer = nullptr;
    QTimer* mEinEnrollmentWatchTimer = nullptr;
    int m_alertsUp = 0;                          // alerts on the screen now
    QList<QPointer<QTimer>> m_restingWatches;   // watches that go on once the last alert is answered
    bool m_barResting = false;                   // the "please wait" bar is put away behind an alert

    platform::UrlLoader::Options m_urlOptions;
    QString m_clientKey;
    std::function<void(int)> m_exitSink;
    QString m_createWebViewName;   // the operation's name, for its address line
    std::atomic<bool> m_ending{false};    // the closing address came, or the program ends
    std::atomic<bool> m_failing{false};   // a failure's alert is up; the program ends after it
    bool m_finished = false;
    int m_exitCode = 0;
};
