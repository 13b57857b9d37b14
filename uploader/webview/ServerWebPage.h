#pragma once
// A web page that shows a server's own pages: the certificate chain is checked against the CA
// bundle setting as well as the system's, and a page that asks for a new window gets a hidden
// one whose first address goes to the default browser (web addresses only).
#include <QList>
#include <QSslCertificate>
#include <QUrl>
#include <QWebEnginePage>

namespace webview {

class ServerWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit ServerWebPage(QObject* parent = nullptr);

    // The certificates of `path` (PEM) are trusted from now on, besides the system's.
    static void trustCABundle(const QString& path);
    // Verification of the whole chain for `host`; never a decision on the error type alone.
    static bool chainIsTrusted(const QList<QSslCertificate>& chain, const QString& host);
    // Addresses a server page may open outside: http and https only.
    static bool opensInDefaultBrowser(const QUrl& url);
    // Hands `url` to the default browser when allowed; false (and logged) when refused.
    static bool openOutside(const QUrl& url);
    // The hidden page of a new window: it shows nothing and hands its first navigation to
    // newWindowNavigation of this page.
    QWebEnginePage* makeOutsidePage();

protected:
    class OutsidePage;
    QWebEnginePage* createWindow(WebWindowType type) override;
    // The first navigation of a new window of this page, the only moment its address is known;
    // by default the address goes to the default browser.
    virtual void newWindowNavigation(const QUrl& url) { openOutside(url); }
};

} // namespace webview
