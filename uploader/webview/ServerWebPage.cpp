/*
 * Decides on certificates the web engine complains about and keeps new windows out of the client.
 * Such a certificate is put to Qt's own check of the chain, which uses the default configuration
 * that trustCABundle extends, so the bundle must be added before pages load. A new window gets a
 * short-lived OutsidePage that hands its first address to the opener, and openOutside passes on
 * only http and https addresses.
 */
#include "uploader/webview/ServerWebPage.h"

#include "platform/SystemLog.h"
#include "platform/Workspace.h"

#include <QSslConfiguration>
#include <QSslError>
#include <QWebEngineCertificateError>

namespace webview {

// The page a new window would show: its first navigation goes to the opener instead of loading.
class ServerWebPage::OutsidePage : public QWebEnginePage {
public:
    // The opener is also the parent, so Qt deletes this page along with it and the reference does
    // not outlive its target.
    explicit OutsidePage(ServerWebPage& opener) : QWebEnginePage(opener.profile(), &opener), m_opener(opener) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        m_opener.newWindowNavigation(url);
        // Deleted later, not at once, because the engine is still inside a call to this object;
        // returning false keeps the address from loading here.
        deleteLater();
        return false;
    }

private:
    ServerWebPage& m_opener;
};

ServerWebPage::ServerWebPage(QObject* parent)
    : QWebEnginePage(parent)
{
    connect(this, &QWebEnginePage::certificateError, this, [](QWebEngineCertificateError error) {
        error.defer();
        if (error.isOverridable() && chainIsTrusted(error.certificateChain(), error.url().host())) {
            error.acceptCertificate();
        } else {
            platform::systemLog(QStringLiteral("*** certificate refused for %1: %2").arg(error.url().host(), error.description()));
            error.rejectCertificate();
        }
    });
}

void ServerWebPage::trustCABundle(const QString& path)
{
    if (path.isEmpty())
        return;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // A bundle that yields no certificate is only logged; those already in the configuration stay
    // in force.
    if (!configuration.addCaCertificates(path, QSsl::Pem))
        platform::systemLog(QStringLiteral("*** no certificate read from the CA bundle %1").arg(path));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

bool ServerWebPage::chainIsTrusted(const QList<QSslCertificate>& chain, const QString& host)
{
    // The verification returns a list of errors, so an empty list means that the chain passed for
    // this host.
    return !chain.isEmpty() && QSslCertificate::verify(chain, host).isEmpty();
}

bool ServerWebPage::opensInDefaultBrowser(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool ServerWebPage::openOutside(const QUrl& url)
{
    if (!opensInDefaultBrowser(url)) {
        platform::systemLog(QStringLiteral("*** refused to open an address of scheme \"%1\" outside").arg(url.scheme()));
        return false;
    }
    return platform::openUrl(url);
}

QWebEnginePage* ServerWebPage::makeOutsidePage() { return new OutsidePage(*this); }

QWebEnginePage* ServerWebPage::createWindow(WebWindowType) { return makeOutsidePage(); }

} // namespace webview
