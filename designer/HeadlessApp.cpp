/*
 * Fetches the WQD item store from a configured URL, keeps it on disk and passes its items one by
 * one to a peer program over D-Bus. installAppleEventHandler comes first: it loads the library,
 * which sets m_manager, and then registers the service. processWQD later sends from that manager,
 * and processQuit ends the run. One shared object holds the manager and the peer link between
 * these calls.
 */
#include "designer/HeadlessApp.h"

#include "designer/DBusDesignerLink.h"
#include "designer/RemoteDriveAccess.h"
#include "designer/WQDManager.h"
#include "designer/WQDStore.h"
#include "platform/Files.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

std::unique_ptr<HeadlessApp>& instance()
{
    static std::unique_ptr<HeadlessApp> app;
    return app;
}

// Stays empty until setTerminateHandler is called; processQuit then falls back to quitting the
// application.
std::function<void()>& terminateHandler()
{
    static std::function<void()> handler;
    return handler;
}

} // namespace

HeadlessApp& HeadlessApp::sharedInstance()
{
    if (!instance())
        instance() = std::make_unique<HeadlessApp>();
    return *instance();
}

// Destroys the object, so references from sharedInstance must not be kept across this call. The
// next sharedInstance call makes a new one.
void HeadlessApp::resetSharedInstance() { instance().reset(); }

void HeadlessApp::setTerminateHandler(std::function<void()> handler) { terminateHandler() = std::move(handler); }

void HeadlessApp::loadPreferences()
{
    pathToWQDItems = RemoteDriveAccess::sharedInstance().returnPathToDownloadedFile();
}

// The download's result is not looked at: without a new file the manager is still taken and
// sorted.
void HeadlessApp::loadWQDBuilderLibrary()
{
    copyWQDItemsFromDropbox();
    m_manager = &WQDManager::sharedInstance(false);
    m_manager->sortWQDItems();
}

platform::UrlLoader::Options HeadlessApp::downloadOptions()
{
    const auto& defaults = platform::UserDefaults::standard();
    platform::UrlLoader::Options options;
    options.connectTimeout = long(defaults.integer(downloadConnectTimeoutKey).value_or(defaultConnectTimeout));
    options.timeout = long(defaults.integer(downloadTimeoutKey).value_or(defaultTimeout));
    options.maxBytes = maxDownloadBytes;
    return options;
}

bool HeadlessApp::copyWQDItemsFromDropbox()
{
    const QString path = RemoteDriveAccess::sharedInstance().returnPathToDownloadedFile();
    const QString url = platform::UserDefaults::standard().stringOr(downloadURLKey, QString()).trimmed();
    if (url.isEmpty())
        return false;
    // The support folder could not be made (its lookup logged why): nothing is fetched that
    // could not be kept.
    if (path.isEmpty())
        return false;
    const platform::UrlLoader::Result result = platform::UrlLoader::get(url, downloadOptions());
    // No answer, an error page or a cut transfer: nothing arrived, the last store stays.
    if (!result.ok || result.body.isEmpty())
        return false;
    QString error;
    // Parsed just as a check, before the write, so a body that does not parse cannot replace the
    // stored file.
    if (!WQDStore::parse(result.body, &error)) {
        platform::systemLog(QStringLiteral("Error: %1").arg(error));
        return false;
    }
    if (!platform::writeFileAtomically(path, result.body, &error)) {
        platform::systemLog(QStringLiteral("Error: %1").arg(error));
        return false;
    }
    return true;
}

// The identifier is read when the peer is made; a later change of the setting does not affect a
// peer already held.
DesignerPeer& HeadlessApp::peer()
{
    if (!m_peer)
        m_peer = DBusDesignerLink::makePeer(platform::UserDefaults::standard().stringOr(
            orvendelIdentifierKey, QStringLiteral("org.orvendel.Orvendel")));
    return *m_peer;
}

bool HeadlessApp::installAppleEventHandler()
{
    appComplete = false;
    // Loaded before the service is registered, so the items are there once requests can come in.
    loadWQDBuilderLibrary();
    if (!m_manager)
        return false;
    QString error;
    if (!DBusDesignerLink::registerService(&error)) {
        platform::systemLog(QStringLiteral("The designer link is not on the session bus: %1").arg(error));
        return false;
    }
    return true;
}

bool HeadlessApp::orvendelProcess() { return peer().isRunning(); }

// With eventGiven the items already loaded are sent. Otherwise the peer gets the reload event
// first, then the library is loaded again, then the items follow.
void HeadlessApp::processWQD(bool eventGiven)
{
    if (!orvendelProcess()) {
        platform::systemLog(QStringLiteral("Orvendel Process not found!"));
        return;
    }
    if (!eventGiven) {
        peer().send(DesignerLink::reloadEvent, QString());
        loadWQDBuilderLibrary();
    }
    if (!m_manager)
        return;
    // An item that cannot be delivered is skipped; the next one goes all the same.
    for (qsizetype i = 0; const WQDItemPtr item = m_manager->returnWQDItemAtIndex(i); ++i)
        peer().send(DesignerLink::itemEvent, DesignerLink::itemRecord(*item));
}

void HeadlessApp::processQuit()
{
    appComplete = true;
    // Runs once control is back in the event loop, so the caller finishes first. The handler is
    // looked up at that moment, not when processQuit is called.
    QTimer::singleShot(0, [] {
        if (terminateHandler())
            terminateHandler()();
        else
            QCoreApplication::quit();
    });
}
