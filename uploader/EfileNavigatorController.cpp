/*
 * Runs one filing session in a window that shows either a waiting panel or the server's web pages,
 * and leaves a status text and an exit code behind. awakeFromNib reads the configuration and
 * starts the enrollment check; from there the watch timers poll for each background result and
 * start the next step: session, upload and login, then submitting the header and payload pages.
 * Page loads feed back through SendwickPage into didFinishLoad, which picks a wait or shows the
 * page. Every way out meets in finish(), and m_ending, m_failing and m_finished keep a later
 * ending from overriding an earlier one. Window work belongs to the controller's own thread, and
 * onMainThread carries calls there.
 */
#include "uploader/EfileNavigatorController.h"

#include "base/DirectoryLocations.h"
#include "platform/Files.h"
#include "platform/Presenter.h"
#include "platform/UserDefaults.h"
#include "uploader/PageRules.h"
#include "uploader/SendwickConfig.h"
#include "uploader/SendwickLog.h"
#include "uploader/SendwickSettings.h"
#include "uploader/WindowPlacement.h"
#include "uploader/webview/ServerWebPage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

#include <cstdio>
#include <future>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using sendwick::OperationLog;
using sendwick::log;

// Static, so one lock covers the text fields of every controller that go through text() and
// setText().
std::mutex EfileNavigatorController::s_textMutex;

namespace {

const QString kConnecting = QStringLiteral("Connecting to the Kestrin eFile Center, please wait...");
const QString kUploading = QStringLiteral("Uploading filing information, please wait...");

// The server's pages: the closing address is taken from every frame's navigations.
class SendwickPage : public webview::ServerWebPage {
public:
    SendwickPage(EfileNavigatorController& controller, QObject* parent)
        : webview::ServerWebPage(parent), m_controller(controller)
    {
        // A failed load is only logged here. The loadFinished signal reports it too, and
        // didFinishLoad then returns without changing the view.
        connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& loading) {
            if (loading.status() == QWebEngineLoadingInfo::LoadFailedStatus)
                m_controller.didFailLoad(loading.errorString());
        });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        // With true the first call lets everything through, so didStartProvisionalLoad really
        // decides. It is still evaluated first, and a false from either drops the navigation
        // before the page loads.
        return m_controller.decidePolicyForNavigationAction(url, true) && m_controller.didStartProvisionalLoad(url);
    }
    // Links and scripts alike ask the engine for a new window here; it names no address yet.
    QWebEnginePage* createWindow(WebWindowType) override { return m_controller.createWebViewWithRequest(*this); }
    void newWindowNavigation(const QUrl& url) override { m_controller.newWebViewNavigation(url); }

private:
    EfileNavigatorController& m_controller;
};

// The user's closing of the window is the window-close rule; the program's own end is not.
class SendwickWindow : public QMainWindow {
public:
    explicit SendwickWindow(EfileNavigatorController& controller) : m_controller(controller) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        m_controller.windowWillClose();
        event->accept();
    }

private:
    // The controller owns this window through m_window, so the reference lives as long as the
    // window does.
    EfileNavigatorController& m_controller;
};

// The log file holds EINs and paths: only its owner reads it.
bool openLogForAppending(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // The mode 0600 counts only when this call creates the file; O_APPEND without O_TRUNC keeps
    // the entries of earlier runs.
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Narrows a log that already existed with wider permissions, which the mode given to open()
    // does not touch. The descriptor is only for this preparation: the caller reopens the file by
    // name for stderr.
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

} // namespace

EfileNavigatorController::EfileNavigatorController()
    : m_exitSink([](int code) { QCoreApplication::exit(code); })
{
    const OperationLog trace(Q_FUNC_INFO);
}

EfileNavigatorController::~EfileNavigatorController() = default;

// Hands out a copy made under the lock, so the caller can go on using the value while another
// thread replaces the field.
std::optional<QString> EfileNavigatorController::text(const std::optional<QString>& field)
{
    std::lock_guard lock(s_textMutex);
    return field;
}

void EfileNavigatorController::setText(std::optional<QString>& field, const QString& value)
{
    std::lock_guard lock(s_textMutex);
    field = value;
}

QMainWindow* EfileNavigatorController::window() const { return m_window.get(); }

// Builds the widget tree, all of it parented below m_window. The raw member pointers therefore own
// nothing and dangle once the window goes, which is why closeDown clears them. Panel and web view
// share one layout with equal stretch; setViewMode shows one and hides the other.
void EfileNavigatorController::makeWindow()
{
    m_window = std::make_unique<SendwickWindow>(*this);
    auto* central = new QWidget(m_window.get());
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    // The waiting panel: label and progress bar in the middle of the window.
    m_waitingPanel = new QWidget(central);
    auto* waiting = new QVBoxLayout(m_waitingPanel);
    m_lbProgress = new QLabel(m_waitingPanel);
    m_lbProgress->setAlignment(Qt::AlignCenter);
    m_progressBar = new QProgressBar(m_waitingPanel);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedWidth(420);
    // Put away behind an alert, the bar keeps its place, so the text above it stays put.
    QSizePolicy keepPlace = m_progressBar->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_progressBar->setSizePolicy(keepPlace);
    waiting->addStretch(1);
    waiting->addWidget(m_lbProgress, 0, Qt::AlignHCenter);
    waiting->addWidget(m_progressBar, 0, Qt::AlignHCenter);
    waiting->addStretch(1);
    m_webView = new QWebEngineView(central);
    m_webView->setPage(new SendwickPage(*this, m_webView));
    layout->addWidget(m_waitingPanel, 1);
    layout->addWidget(m_webView, 1);
    m_window->setCentralWidget(central);
    connect(m_webView, &QWebEngineView::titleChanged, this, &EfileNavigatorController::didReceiveTitle);
    connect(m_webView, &QWebEngineView::loadFinished, this, &EfileNavigatorController::didFinishLoad);
}

void EfileNavigatorController::awakeFromNib(const QStringList& arguments)
{
    const OperationLog trace(Q_FUNC_INFO);
    makeWindow();
    if (!loadConfig()) {
        // Nothing can run without the whole configuration; the caller learns it from the status.
        saveStatus(QStringLiteral("ERROR - Error: can't load configuration file"));
        // finish() only asks for the end and comes back, so the return is needed to keep the rest
        // of start-up from running.
        finish(1);
        return;
    }
    const std::optional<QString> folder = DirectoryLocations::efilingApplicationSupportDirectory();
    // Both log settings are set after loadConfig and so take precedence over what the
    // configuration said. Without a support folder the path is empty and stderr stays where it
    // was.
    setLogFilePath(folder ? QStringLiteral("%1/%2").arg(*folder, QStringLiteral("Efilelog.txt")) : QString());
    setEnableLogging(shouldEnableLogging());
    if (enableLogging() && !logFilePath().isEmpty()) {
        if (!openLogForAppending(logFilePath())) {
            log(QStringLiteral("*** Can't open log file"));
        } else {
            log(QStringLiteral("Redirecting stderr to %1").arg(logFilePath()));
            // Unlike a failed openLogForAppending, which leaves stderr usable and lets the run go
            // on, a failed freopen has already closed the old stream, so the run ends here.
            if (!std::freopen(QFile::encodeName(logFilePath()).constData(), "a", stderr)) {
                log(QStringLiteral("*** Can't open log file"));
                saveStatus(QStringLiteral("ERROR - Can't open log file"));
                finish(1);
                return;
            }
        }
    }
    const auto& defaults = platform::UserDefaults::standard();
    setMUrl(sendwick::baseAddressFromArgument(arguments.size() > 1 ? std::optional(arguments[1]) : std::nullopt,
                                              defaults.stringOr(sendwick::baseAddressKey, sendwick::defaultBaseAddress)));
    m_clientKey = defaults.stringOr(sendwick::clientKeyKey, sendwick::defaultClientKey);
    m_urlOptions = platform::UrlLoader::Options::fromDefaults();
    m_progressBar->setRange(0, 0);   // indeterminate: animates by itself
    sendwick::placeWindow(*m_window, QSize(1024, 768));
    m_window->show();
    // The address, client key and loader options are set before the first thread starts. The wait
    // comes first as well: its immediate tick finds no answer yet and leaves the timer running to
    // pick the answer up.
    startUIWaitingForEinEnrollmentCheck();
    startEinEnrollmentCheckThread();
    log(QStringLiteral("ein: %1, vendor: %2, test: %3, %4, %5, %6")
            .arg(mEin(), mVendor(), mIsTest(), mCustomerNumber(), mHeaderFile(), mPayloadFile()));
}

// False means only that a required element is missing. An explicit path wins over the standard
// location.
bool EfileNavigatorController::loadConfig(const std::optional<QString>& path)
{
    const OperationLog trace(Q_FUNC_INFO);
    const std::optional<QString> configPath = path ? path : DirectoryLocations::efileClientConfigurationPath();
    const std::optional<QByteArray> bytes = configPath ? platform::readWholeFile(*configPath) : std::nullopt;
    if (!bytes)
        return true;   // no file: the fields stay unset and start-up goes on
    const SendwickConfig config = SendwickConfig::read(*bytes);
    // The two arrays are matched by position, so an entry added to one needs its partner at the
    // same index in the other: index 4, for example, copies config.header into m_headerFile.
    std::optional<QString>* const fields[] = {&m_ein, &m_vendor, &m_isTest, &m_customerNumber, &m_headerFile,
                                              &m_payloadFile, &m_logFilePath, &m_outputFilePath};
    const std::optional<QString>* const read[] = {&config.ein, &config.vendor, &config.isTest, &config.customerNumber,
                                                  &config.header, &config.payload, &config.logFilePath,
                                                  &config.outputFilePath};
    for (size_t i = 0; i < std::size(fields); ++i) {
        // An element the file does not give leaves its field as it was. The copying comes before
        // the check for a missing element, so a status path that was read can still receive the
        // error status.
        if (*read[i])
            setText(*fields[i], **read[i]);
    }
    if (config.enableLogging)
        setEnableLogging(*config.enableLogging);
    if (config.missingElement) {
        logError(QStringLiteral("The element %1 is missing.").arg(*config.missingElement),
                 QStringLiteral("Error: can't load configuration file"));
        return false;
    }
    return true;
}

bool EfileNavigatorController::shouldEnableLogging()
{
    const OperationLog trace(Q_FUNC_INFO);
    const std::optional<QString> folder = DirectoryLocations::efilingApplicationSupportDirectory();
    return folder && sendwick::loggingSwitchIsOn(platform::readWholeFile(QStringLiteral("%1/%2").arg(*folder, QStringLiteral("Efilelog.config"))));
}

// Mode 0 shows the panel with the connecting text, 1 the web page, 2 and 3 the panel with the
// uploading text; others, such as -1 or 4, change nothing. The window is tested inside the posted
// work, because a call queued by another thread may run after closeDown.
void EfileNavigatorController::setViewMode(int mode)
{
    const OperationLog trace(Q_FUNC_INFO);
    onMainThread([this, mode] {
        if (!m_window || mode < 0 || mode > 3)
            return;
        m_viewMode = mode;
        const bool waiting = mode != 1;
        m_waitingPanel->setVisible(waiting);
        m_webView->setVisible(!waiting);
        if (mode == 0)
            m_lbProgress->setText(kConnecting);
        else if (mode >= 2)
            m_lbProgress->setText(kUploading);
    }, false);
}

// Replaces the whole file, so the last status written is the one that remains; callers check
// m_ending first where an earlier status must stand. Without an output path the status is dropped.
void EfileNavigatorController::saveStatus(const QString& status)
{
    const OperationLog trace(Q_FUNC_INFO);
    const QString path = outputFilePath();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(status.toLocal8Bit());
}

void EfileNavigatorController::showAlertWithMessage(const QString& message, const QString& informativeText, int alertStyle)
{
    const OperationLog trace(Q_FUNC_INFO);
    // Capturing by reference is sound only because the call below waits: the arguments outlive the
    // work even when another thread asks for the alert.
    onMainThread([&] {
        // The watches tick at every turn of the loop: behind an alert they would only spin a
        // core. They rest while it is up (a watch begun behind it too) and go on after it,
        // unless the program ends.
        for (QTimer* timer : watchTimers())
            if (timer && timer->isActive()) {
                timer->stop();
                m_restingWatches.append(timer);
            }
        // So does the "please wait" bar: it redraws itself many times a second, and with a web
        // view in the window every redraw composes the whole window, without graphics
        // acceleration all in software. It is put away, its place kept, until the alert goes.
        if (m_alertsUp == 0 && m_progressBar && m_progressBar->isVisibleTo(m_waitingPanel)) {
            m_progressBar->hide();
            m_barResting = true;
        }
        ++m_alertsUp;
        platform::Alert alert;
        alert.title = QCoreApplication::translate("Sendwick", message.toUtf8().constData());
        alert.text = informativeText;
        alert.buttons = {QCoreApplication::translate("Sendwick", "OK")};
        // Style 1 is informational and every other value critical; endWithFailure passes 2.
        alert.style = alertStyle == 1 ? platform::AlertStyle::Informational : platform::AlertStyle::Critical;
        alert.window = m_window.get();
        platform::Presenter::shared().runAlert(alert);
        // Alerts can overlap: with two up the count goes 1, 2, then back to 1, where nothing
        // restarts, and only at 0 do the watches and the bar resume.
        if (--m_alertsUp == 0) {
            const QList<QTimer*> watches = watchTimers();
            // A watch stopped while resting may still exist, since stopTimer deletes it later, so
            // a live pointer is not enough: it must also still be in one of the controller's timer
            // fields. The list is emptied before the loop.
            for (const QPointer<QTimer>& timer : std::exchange(m_restingWatches, {}))
                if (timer && !m_finished && watches.contains(timer.data()))
                    timer->start();
            if (std::exchange(m_barResting, false) && m_progressBar && !m_finished)
                m_progressBar->show();
        }
    }, true);
}

void EfileNavigatorController::logError(const QString& failure, const QString& message)
{
    const OperationLog trace(Q_FUNC_INFO);
    log(QStringLiteral("%1 %2").arg(failure, message));
}

// Starts a polling wait, replacing one already running in the same field. The field must be set
// before the first tick, because ticks give up when it is null. That tick runs at once, so if the
// result is already there it ends the wait and the returned pointer is null.
QTimer* EfileNavigatorController::startWait(int mode, QTimer*& field, void (EfileNavigatorController::*tick)())
{
    setViewMode(mode);
    stopTimer(field);
    field = new QTimer(this);
    field->setInterval(0);
    connect(field, &QTimer::timeout, this, tick);
    if (m_alertsUp > 0)
        m_restingWatches.append(field);
    else
        field->start();
    (this->*tick)();
    return field;
}

QList<QTimer*> EfileNavigatorController::watchTimers() const
{
    // Fields without a running wait are null here, so callers must test each entry.
    return {mEinEnrollmentWatchTimer, mSessionCreationWatchTimer, mHeaderUploadWatchTimer, mPayloadUploadWatchTimer,
            mCloseWindowTimer};
}

void EfileNavigatorController::stopTimer(QTimer*& timer)
{
    if (!timer)
        return;
    timer->stop();
    // The ticks call this from the timer's own timeout signal, where deleting it directly would
    // destroy the sender in mid-signal. Clearing the caller's field marks the wait as over.
    timer->deleteLater();
    timer = nullptr;
}

void EfileNavigatorController::startUIWaitingForEinEnrollmentCheck()
{
    const OperationLog trace(Q_FUNC_INFO);
    startWait(0, mEinEnrollmentWatchTimer, &EfileNavigatorController::einEnrollmentWatchTimerTick);
}

void EfileNavigatorController::startUIWaitingForSessionCreation()
{
    const OperationLog trace(Q_FUNC_INFO);
    startWait(0, mSessionCreationWatchTimer, &EfileNavigatorController::sessionCreationWatchTimerTick);
}

void EfileNavigatorController::startUIWaitingForHeaderToUpload()
{
    const OperationLog trace(Q_FUNC_INFO);
    startWait(2, mHeaderUploadWatchTimer, &EfileNavigatorController::headerUploadWatchTimerTick);
}

void EfileNavigatorController::startUIWaitingForPayloadToUpload()
{
    const OperationLog trace(Q_FUNC_INFO);
    startWait(3, mPayloadUploadWatchTimer, &EfileNavigatorController::payloadUploadWatchTimerTick);
}

// The ticks run as often as the main loop turns: a tick that only finds it must wait on logs
// nothing, so that a wait does not fill the log; the tick that acts logs as every operation does.
void EfileNavigatorController::einEnrollmentWatchTimerTick()
{
    if (!m_isEinEnrollmentChecked || m_ending || !mEinEnrollmentWatchTimer)
        return;
    const OperationLog trace(Q_FUNC_INFO);
    stopTimer(mEinEnrollmentWatchTimer);
    if (m_isEinEnrolled) {
        startUIWaitingForSessionCreation();
        startSessionCreationThread();
        return;
    }
    // No session is started for an EIN that is not enrolled: the page is shown and the run stays
    // open. If the user then closes the window, the uploads are not done, so windowWillClose
    // records CANCELLED.
    m_webView->load(QUrl(mUrl() + QStringLiteral("/public/error/einnotenrolled_mac.aspx")));
    setViewMode(1);
}

void EfileNavigatorController::sessionCreationWatchTimerTick()
{
    // An error text ends this wait just as a created session does, and it is looked at first, so
    // the login is never tried after a failure.
    const QString failure = mSessionCreationInternalError();
    if ((failure.isEmpty() && !m_isSessionCreated) || m_ending || !mSessionCreationWatchTimer)
        return;
    const OperationLog trace(Q_FUNC_INFO);
    stopTimer(mSessionCreationWatchTimer);
    if (!failure.isEmpty()) {
        log(failure);
        const QString text = QStringLiteral("An error occurred creating a new session:  %1").arg(failure);
        endWithFailure(QStringLiteral("Session Creation Error"), text, QStringLiteral("ERROR - ") + text);
        return;
    }
    // The upload starts beside the login and does not wait for the server's upload pages. If a
    // file is already up when its page arrives, the first tick of that wait submits the page at
    // once.
    startUploadThread();
    login();
}

void EfileNavigatorController::headerUploadWatchTimerTick()
{
    if ((mHeaderUploadInternalError().isEmpty() && !m_isHeaderUploaded) || m_ending || !mHeaderUploadWatchTimer)
        return;
    const OperationLog trace(Q_FUNC_INFO);
    stopTimer(mHeaderUploadWatchTimer);
    submitPage();
}

void EfileNavigatorController::payloadUploadWatchTimerTick()
{
    if ((mPayloadUploadInternalError().isEmpty() && !m_isPayloadUploaded) || m_ending || !mPayloadUploadWatchTimer)
        return;
    const OperationLog trace(Q_FUNC_INFO);
    stopTimer(mPayloadUploadWatchTimer);
    submitPage();
}

void EfileNavigatorController::closeWindowTimerTick()
{
    const OperationLog trace(Q_FUNC_INFO);
    stopTimer(mCloseWindowTimer);
    // The exit code is 0 whether or not the filing was completed; the status saved in
    // didStartProvisionalLoad tells the two apart.
    m_cancel = true;
    finish(0);
}

void EfileNavigatorController::login()
{
    const OperationLog trace(Q_FUNC_INFO);
    // The session key is the whole query string, so this can run only after the session has been
    // created.
    m_webView->load(QUrl(mUrl() + QStringLiteral("/public/server/login.aspx") + QStringLiteral("?") + mSessionKey()));
}

void EfileNavigatorController::submitPage()
{
    const OperationLog trace(Q_FUNC_INFO);
    // Calls the submit() function of the page now loaded. It runs asynchronously and its result is
    // not read; the next page shows up through didFinishLoad.
    m_webView->page()->runJavaScript(QStringLiteral("submit()"));
}

// Nothing calls it; it does nothing.
void EfileNavigatorController::doCreaeSessionTimer() { const OperationLog trace(Q_FUNC_INFO); }

bool EfileNavigatorController::isHeaderUploadUrl(const QString& url)
{
    const OperationLog trace(Q_FUNC_INFO);
    return sendwick::isHeaderUploadUrl(url);
}

// Its end is logged with its answer, in place of the plain "finished" line.
bool EfileNavigatorController::isPayloadUploadUrl(const QString& url)
{
    log(QStringLiteral("%1 started").arg(QLatin1String(Q_FUNC_INFO)));
    const bool answer = sendwick::isPayloadUploadUrl(url);
    log(QStringLiteral("%1 finished with: %2").arg(QLatin1String(Q_FUNC_INFO)).arg(answer ? 1 : 0));
    return answer;
}

void EfileNavigatorController::windowWillClose()
{
    const OperationLog trace(Q_FUNC_INFO);
    // An ending already under way has settled its status, and closing the window must not replace
    // it with CANCELLED.
    if (m_ending)
        return;
    // Closing counts as cancelling until both files are up; after that the status file is left
    // alone and the run simply ends with 0.
    if (!(m_isHeaderUploaded && m_isPayloadUploaded)) {
        m_cancelled = true;
        log(QStringLiteral("%1 CANCELLED").arg(trace.name()));
        saveStatus(QStringLiteral("CANCELLED"));
    }
    finish(0);
}

// Answers whether the navigation may go on. A closing address is a signal from the server and is
// never loaded: its status is saved and the end is scheduled.
bool EfileNavigatorController::didStartProvisionalLoad(const QUrl& url)
{
    const OperationLog trace(Q_FUNC_INFO);
    const QString address = url.toString();
    log(QStringLiteral("%1 url: %2").arg(QLatin1String(Q_FUNC_INFO), sendwick::redactedUrl(address)));
    const std::optional<sendwick::ClosingAddress> closing = sendwick::closingAddress(address);
    if (!closing)
        return true;
    // After the closing address, or behind a failure's alert, the failure's status stays.
    if (m_ending || m_failing)
        return false;
    const QString status = sendwick::closingStatus(*closing);
    log(status);
    saveStatus(status);
    // Set before returning, so that a window closed or a worker failing before the posted work
    // runs leaves this status alone. The watch ticks and didFinishLoad stop acting from here too.
    m_ending = true;   // nothing else writes a status now
    // The alert and the end come after the navigation callback has returned.
    QTimer::singleShot(0, this, [this, completed = closing->completed] {
        if (!completed)
            showAlertWithMessage(QStringLiteral("Information"), QStringLiteral("Filing not completed"), 1);
        mCloseWindowTimer = new QTimer(this);
        mCloseWindowTimer->setInterval(100);
        connect(mCloseWindowTimer, &QTimer::timeout, this, &EfileNavigatorController::closeWindowTimerTick);
        mCloseWindowTimer->start();
        closeWindowTimerTick();
    });
    return false;
}

void EfileNavigatorController::didFailLoad(const QString& description)
{
    const OperationLog trace(Q_FUNC_INFO);
    log(QStringLiteral("*** loading page error: %1").arg(description));
}

void EfileNavigatorController::didReceiveTitle(const QString& title)
{
    const OperationLog trace(Q_FUNC_INFO);
    if (m_window)
        m_window->setWindowTitle(title);
}

bool EfileNavigatorController::decidePolicyForNavigationAction(const QUrl& url, bool inWebView)
{
    const OperationLog trace(Q_FUNC_INFO);
    if (inWebView)
        return true;
    webview::ServerWebPage::openOutside(url);
    return false;
}

QWebEnginePage* EfileNavigatorController::createWebViewWithRequest(webview::ServerWebPage& opener)
{
    const OperationLog trace(Q_FUNC_INFO);
    // The address is known only later, in newWebViewNavigation, which logs it under this
    // operation's name.
    m_createWebViewName = trace.name();
    return opener.makeOutsidePage();
}

void EfileNavigatorController::newWebViewNavigation(const QUrl& url)
{
    log(QStringLiteral(" %1 url: %2").arg(m_createWebViewName, sendwick::redactedUrl(url.toString())));
    decidePolicyForNavigationAction(url, false);
}

// The page rules keep running behind a failure's alert, until the program ends after it.
void EfileNavigatorController::didFinishLoad(bool ok)
{
    const OperationLog trace(Q_FUNC_INFO);
    if (!ok || m_ending)
        return;
    const QString address = m_webView->page()->url().toString();
    // An upload page can arrive before or after its upload has ended. A failure known by now ends
    // the run; otherwise the wait takes over, and its first tick covers an upload that has
    // finished already.
    if (isHeaderUploadUrl(address)) {
        const QString failure = mHeaderUploadInternalError();
        if (failure.isEmpty()) {
            startUIWaitingForHeaderToUpload();
            return;
        }
        log(QStringLiteral("%1 ERROR!").arg(QLatin1String(Q_FUNC_INFO)));
        const QString text = QStringLiteral("An error occurred uploading the header file:  %1").arg(failure);
        log(text);
        endWithFailure(QStringLiteral("Header Upload Error"), text, QStringLiteral("ERROR - ") + text);
    } else if (isPayloadUploadUrl(address)) {
        const QString failure = mPayloadUploadInternalError();
        if (failure.isEmpty()) {
            startUIWaitingForPayloadToUpload();
            return;
        }
        log(QStringLiteral("%1 ERROR!").arg(QLatin1String(Q_FUNC_INFO)));
        const QString text = QStringLiteral("An error occurred uploading the payload file:  %1").arg(failure);
        log(text);
        endWithFailure(QStringLiteral("Payload Upload Error"), text, QStringLiteral("ERROR - ") + text);
    } else {
        setViewMode(1);
    }
}

// The first call decides the exit code and later ones do nothing. From another thread this returns
// before the work has run.
void EfileNavigatorController::finish(int code)
{
    onMainThread([this, code] {
        if (m_finished)
            return;
        m_ending = true;
        m_finished = true;
        m_exitCode = code;
        for (QTimer** timer : {&mSessionCreationWatchTimer, &mHeaderUploadWatchTimer, &mPayloadUploadWatchTimer,
                               &mCloseWindowTimer, &mEinEnrollmentWatchTimer})
            stopTimer(*timer);
        // By default this is QCoreApplication::exit, which only tells the event loop to stop, so
        // code after a call to finish() still runs.
        m_exitSink(code);
    }, false);
}

void EfileNavigatorController::endWithFailure(const QString& message, const QString& informativeText, const QString& status)
{
    const auto fail = [this, message, informativeText, status] {
        // Of several failures only the first to get here raises an alert and writes its status;
        // none does once the run is ending.
        if (m_ending || m_failing.exchange(true))
            return;
        showAlertWithMessage(message, informativeText, 2);
        saveStatus(status);
        finish(1);
    };
    if (QThread::currentThread() == thread()) {
        fail();
        return;
    }
    // A worker's failure: the alert runs from a main-loop turn of its own (a timer's), never
    // from inside the hand-over, so that the web engine's work goes on behind it; the worker
    // waits until the alert is dismissed and the status written.
    std::promise<void> handled;
    // The references to locals stay valid because this thread blocks below until set_value. That
    // happens even when fail() returns early, so the worker is always released once the timer
    // fires. The main loop must be turning: a main thread that waited for this worker meanwhile
    // would lock both.
    QMetaObject::invokeMethod(this, [this, &fail, &handled] {
        QTimer::singleShot(1, this, [&fail, &handled] {
            fail();
            handled.set_value();
        });
    }, Qt::QueuedConnection);
    handled.get_future().wait();
}

// On the controller's own thread the work runs at once, whatever wait says. From elsewhere, work
// passed without waiting outlives the call, so it must capture by value.
void EfileNavigatorController::onMainThread(const std::function<void()>& work, bool wait)
{
    if (QThread::currentThread() == thread()) {
        work();
        return;
    }
    if (wait)
        QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
    else
        QMetaObject::invokeMethod(this, work, Qt::QueuedConnection);
}

void EfileNavigatorController::setProgress(std::optional<int> maximum, double value)
{
    onMainThread([this, maximum, value] {
        if (!m_progressBar)
            return;
        // Without a maximum the range stays as it is, and a maximum of 0 gives the animated bar
        // again. The value loses its fraction: 41.9 shows as 41.
        if (maximum)
            m_progressBar->setRange(0, *maximum);
        m_progressBar->setValue(int(value));
    }, false);
}

void EfileNavigatorController::closeDown()
{
    // The pointers are cleared before the window deletes its widgets, so calls still queued find
    // null and skip their work. As it destroys widgets, it must run on the main thread.
    m_ending = true;
    m_webView = nullptr;
    m_waitingPanel = nullptr;
    m_lbProgress = nullptr;
    m_progressBar = nullptr;
    m_window.reset();
}
