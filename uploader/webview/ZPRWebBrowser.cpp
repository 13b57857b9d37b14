/*
 * Shows a bundled page filled in for one company and form, and uploads the payroll file when that
 * page asks for it. openWebBrowser stores the file path, builds the window on its first call and
 * loads the page under the server's base address. WebFormsPage tests navigations with uploadKeyOf
 * and turns a command address into a later uploadWQD call, which reads the file at the stored
 * path. The EIN and form name must be set before opening, because the page is filled in then.
 */
#include "uploader/webview/ZPRWebBrowser.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Presenter.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"
#include "uploader/webview/Multipart.h"
#include "uploader/webview/ServerWebPage.h"

#include <QFileInfo>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

std::unique_ptr<ZPRWebBrowser> g_shared;

// The page's navigations: the upload command is taken here and never loaded.
class WebFormsPage : public webview::ServerWebPage {
public:
    WebFormsPage(ZPRWebBrowser& browser, QObject* parent)
        : webview::ServerWebPage(parent), m_browser(browser)
    {
        // The command address has a scheme of its own, which a page script reaches too.
        settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        // An empty key still counts as a command; only nullopt lets the page load the address.
        const std::optional<QString> key = ZPRWebBrowser::uploadKeyOf(url);
        if (!key)
            return true;
        // Uploaded after the navigation callback has returned, not inside it.
        QTimer::singleShot(0, &m_browser, [browser = &m_browser, key = *key] { browser->uploadWQD(key); });
        return false;
    }

private:
    // The browser owns the window, the window the view and the view this page, so the reference
    // outlives the page.
    ZPRWebBrowser& m_browser;
};

} // namespace

ZPRWebBrowser& ZPRWebBrowser::sharedInstance()
{
    if (!g_shared)
        g_shared.reset(new ZPRWebBrowser);
    return *g_shared;
}

// References from sharedInstance are dead after this; the next call makes a new browser with no
// path, EIN or form name.
void ZPRWebBrowser::resetSharedInstance() { g_shared.reset(); }

// Defined here, where QWidget is a complete type, because the unique_ptr member needs that to
// delete the window.
ZPRWebBrowser::ZPRWebBrowser() = default;
ZPRWebBrowser::~ZPRWebBrowser() = default;

QWidget* ZPRWebBrowser::webBrowserWindow() const { return m_webBrowserWindow.get(); }
QWebEngineView* ZPRWebBrowser::webView() const { return m_webView; }

void ZPRWebBrowser::makeWindow()
{
    if (m_webBrowserWindow)
        return;
    m_webBrowserWindow = std::make_unique<QWidget>();
    m_webBrowserWindow->resize(1000, 760);
    auto* layout = new QVBoxLayout(m_webBrowserWindow.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_webView = new QWebEngineView(m_webBrowserWindow.get());
    m_webView->setPage(new WebFormsPage(*this, m_webView));
    layout->addWidget(m_webView);
    connect(m_webView, &QWebEngineView::titleChanged, m_webBrowserWindow.get(), &QWidget::setWindowTitle);
    connect(m_webView, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (!ok)
            return;
        // The script answers later through the callback, so pageBody() is current only once
        // pageBodyRead has been emitted.
        m_webView->page()->runJavaScript(QStringLiteral("document.body ? document.body.innerHTML : ''"),
                                         [this](const QVariant& body) {
                                             m_pageBody = body.toString();
                                             emit pageBodyRead();
                                         });
    });
}

QString ZPRWebBrowser::baseAddress() const
{
    return platform::UserDefaults::standard().stringOr(baseAddressKey, defaultBaseAddress);
}

QString ZPRWebBrowser::integrationPage(const QString& page, const QString& ein, const QString& formName)
{
    QString filled = page;
    filled.replace(QLatin1String("**EIN**PH**"), ein.toHtmlEscaped());
    filled.replace(QLatin1String("**FORM**PH**"), formName.toHtmlEscaped());
    filled.replace(QLatin1String("**VENDOR**PH**"), vendorCode);
    return filled;
}

void ZPRWebBrowser::openWebBrowser(const QString& wqdPath)
{
    m_WQDPath = wqdPath;
    makeWindow();
    const std::optional<QByteArray> page = platform::readWholeFile(platform::bundleResource(QStringLiteral("ClientIntegration.html")));
    if (!page) {
        platform::systemLog(QStringLiteral("The web-forms page ClientIntegration.html is missing."));
        return;
    }
    // Keeps pageBody() from answering with the previous page's text while the new one loads, or if
    // it fails to load.
    m_pageBody.clear();
    m_webView->setHtml(integrationPage(QString::fromUtf8(*page), m_EIN, m_formName), QUrl(baseAddress()));
    platform::Presenter::shared().showWindow(*m_webBrowserWindow);
}

std::optional<QString> ZPRWebBrowser::uploadKeyOf(const QUrl& url)
{
    // Decoding comes before the split, so an encoded semicolon separates too:
    // command:UPLOADWQD;K7;x gives the key K7 and drops the rest.
    const QStringList pieces = QUrl::fromPercentEncoding(url.toEncoded()).split(QLatin1Char(';'));
    if (pieces[0].compare(QLatin1String("command:uploadWQD"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return pieces.size() > 1 ? pieces[1] : QString();
}

platform::UrlLoader::Result ZPRWebBrowser::uploadWQD(const QString& uploadKey)
{
    platform::UrlLoader::Result result;
    QString error;
    const std::optional<QByteArray> data = platform::readWholeFile(m_WQDPath, &error);
    if (!data) {
        result.error = QStringLiteral("The payroll-data file could not be read: %1").arg(error);
    } else {
        // A fresh UUID for each upload keeps the boundary from turning up inside the file's own
        // bytes, which would cut the part short.
        const QByteArray boundary = "TalliskForm" + QUuid::createUuid().toByteArray(QUuid::Id128);
        QByteArray fileName = QFileInfo(m_WQDPath).fileName().toUtf8();
        // The name stands in quotes on a header line: a quote would end the value early and a line
        // break the header, so a"b.wqd is sent as a_b.wqd.
        fileName.replace('"', '_').replace('\r', '_').replace('\n', '_');
        platform::UrlLoader::Request request;
        QString base = baseAddress();
        // uploadPath begins with a slash, so every trailing one of the base goes, not just the
        // last.
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        request.url = base + uploadPath;
        request.method = "POST";
        request.followRedirects = false;
        request.headers = {{"Content-Type", webview::multipartContentType(boundary)}};
        request.body = webview::multipartBody(
            boundary, {{"form-data; name=\"wqdFile\"; filename=\"" + fileName + "\"", "application/octet-stream", *data},
                       {"form-data; name=\"UploadKey\"", {}, uploadKey.toUtf8()},
                       {"form-data; name=\"FormName\"", {}, m_formName.toUtf8()}});
        result = platform::UrlLoader::send(request, platform::UrlLoader::Options::fromDefaults());
    }
    if (!result.ok)
        platform::systemLog(QStringLiteral("The payroll data could not be uploaded to the web-forms server: %1").arg(result.error));
    // Emitted on failure too, an unreadable file included; the page's timer call drops the
    // returned result, so listeners learn the outcome here.
    emit uploadFinished(result.ok);
    return result;
}
