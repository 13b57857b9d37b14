#pragma once
// The web-forms window: the bundle page "ClientIntegration.html" filled in for one company and
// form, shown against the web-forms server; the page's "command:uploadWQD;<key>" address uploads
// the payroll-data file to that server.
#include "platform/UrlLoader.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class QWebEngineView;
class QWidget;

class ZPRWebBrowser : public QObject {
    Q_OBJECT
public:
    static inline const QString baseAddressKey = QStringLiteral("webFormsBaseUrl");
    static inline const QString defaultBaseAddress = QStringLiteral("https://webforms.tallisk.example/");
    static inline const QString vendorCode = QStringLiteral("ZEL318");
    static inline const QString uploadPath = QStringLiteral("/api/storagebays/uploadwqd");

    static ZPRWebBrowser& sharedInstance();
    static void resetSharedInstance();   // tests
    ~ZPRWebBrowser() override;

    void openWebBrowser(const QString& wqdPath);

    QString WQDPath() const { return m_WQDPath; }
    QString formName() const { return m_formName; }
    void setFormName(const QString& name) { m_formName = name; }
    QString EIN() const { return m_EIN; }
    void setEIN(const QString& ein) { m_EIN = ein; }
    QWidget* webBrowserWindow() const;
    QWebEngineView* webView() const;
    // The page body as read back once the page had loaded.
    QString pageBody() const { return m_pageBody; }

    // The bundle page with its markers replaced (values escaped for HTML).
    static QString integrationPage(const QString& page, const QString& ein, const QString& formName);
    // The upload key of a "command:uploadWQD;<key>" address (command in any case); nothing for
    // every other address.
    static std::optional<QString> uploadKeyOf(const QUrl& url);
    // The payroll-data file as parts "wqdFile", "UploadKey" and "FormName".
    platform::UrlLoader::Result uploadWQD(const QString& uploadKey);

signals:
    void pageBodyRead();
    void uploadFinished(bool ok);

private:
    ZPRWebBrowser();
    void makeWindow();
    QString baseAddress() const;

    std::unique_ptr<QWidget> m_webBrowserWindow;
    QWebEngineView* m_webView = nullptr;
    QString m_WQDPath;
    QString m_formName;
    QString m_EIN;
    QString m_pageBody;
};
