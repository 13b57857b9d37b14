// The shared web view: its own check of the server's certificate chain, the outside-link rule,
// and the web-forms window with its upload command.
#include "platform/Folders.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "uploader/webview/ServerWebPage.h"
#include "uploader/webview/ZPRWebBrowser.h"
#include "tests/uploader/UploaderTestSupport.h"

#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace uploader_tests;
using test_servers::TestCertificate;
using test_servers::TestHttpsServer;
using webview::ServerWebPage;

namespace {

// Loads the address and waits for the page's verdict. No verdict within the time spinUntil allows
// counts as a failed load.
bool loads(ServerWebPage& page, const QString& url)
{
    std::optional<bool> finished;
    const auto connection = QObject::connect(&page, &QWebEnginePage::loadFinished, [&](bool ok) { finished = ok; });
    page.load(QUrl(url));
    spinUntil([&] { return finished.has_value(); });
    // The handler writes to a local variable by reference, so it must be gone before this function
    // returns; the same page is loaded again by a later call.
    QObject::disconnect(connection);
    return finished.value_or(false);
}

} // namespace

TEST(WebView, ThePageTrustsOnlyAChainThatVerifiesForItsHost)
{
    const TestCertificate* trusted = TestCertificate::shared();
    ASSERT_TRUE(trusted);
    // This certificate is made afresh and never added to the trusted bundle. Both servers serve
    // the same page, so the certificate is the only thing that can make the two loads differ.
    const auto stranger = TestCertificate::make(testing_support::makeTempFolder(QStringLiteral("stranger")));
    ASSERT_TRUE(stranger);
    ServerWebPage::trustCABundle(trusted->certPath);

    TestHttpsServer good(*trusted);
    TestHttpsServer bad(*stranger);
    ASSERT_TRUE(good.start() && bad.start());
    for (TestHttpsServer* server : {&good, &bad})
        server->route("GET", "/page.html", [](const test_servers::TestRequest&) {
            test_servers::TestResponse page{200, "<title>ok</title>"};
            page.contentType = QStringLiteral("text/html");
            return page;
        });

    QWebEngineView view;
    auto* page = new ServerWebPage(&view);
    view.setPage(page);
    EXPECT_TRUE(loads(*page, good.baseUrl() + "/page.html"));
    EXPECT_FALSE(loads(*page, bad.baseUrl() + "/page.html"));
    EXPECT_TRUE(bad.requests().isEmpty());   // refused at the handshake
    // The right chain for another name is no better.
    EXPECT_FALSE(ServerWebPage::chainIsTrusted(QSslCertificate::fromPath(trusted->certPath), "localhost"));
    EXPECT_TRUE(ServerWebPage::chainIsTrusted(QSslCertificate::fromPath(trusted->certPath), "127.0.0.1"));
    // An empty chain has nothing to verify and must be refused, not passed for want of an error.
    EXPECT_FALSE(ServerWebPage::chainIsTrusted({}, "127.0.0.1"));
}

// Only http and https go to the default browser; local files, scripts, custom schemes and an empty
// address are refused.
TEST(WebView, OnlyWebAddressesOpenOutside)
{
    for (const char* yes : {"http://example.com/a", "https://example.com/b?c"})
        EXPECT_TRUE(ServerWebPage::opensInDefaultBrowser(QUrl(yes))) << yes;
    for (const char* no : {"file:///etc/passwd", "mailto:a@b.c", "smb://host/share", "javascript:alert(1)", "custom:x", ""})
        EXPECT_FALSE(ServerWebPage::opensInDefaultBrowser(QUrl(no))) << no;
    // Only a refused address is tried here, so running the test opens no real browser.
    EXPECT_FALSE(ServerWebPage::openOutside(QUrl("file:///etc/passwd")));
}

// The command is matched in any case but must start the address and end at a semicolon or at the
// end. The key is the field after the first semicolon, so "abc;def" gives "abc". A command without
// a key gives an empty one, while an address that is no command gives none.
TEST(WebForms, TheUploadCommandIsReadFromTheAddress)
{
    struct Case { const char* url; std::optional<QString> key; };
    for (const Case& c : {Case{"command:uploadWQD;K-77", "K-77"}, Case{"COMMAND:UPLOADWQD;abc;def", "abc"},
                          Case{"command:uploadWQD", ""}, Case{"command:uploadWQDx;K", {}},
                          Case{"https://h/command:uploadWQD;K", {}}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(ZPRWebBrowser::uploadKeyOf(QUrl(QString::fromLatin1(c.url))), c.key);
    }
    // The form name is escaped for HTML as it replaces its placeholder; the vendor is not passed
    // in but filled in by the browser.
    EXPECT_EQ(ZPRWebBrowser::integrationPage("**EIN**PH**/**FORM**PH**/**VENDOR**PH**", "12-3", "<W-2 & Co>"),
              "12-3/&lt;W-2 &amp; Co&gt;/ZEL318");
}

TEST(WebForms, OpensTheFilledPageAndUploadsThePayrollDataOnItsCommand)
{
    testing_support::resetUserFolders();
    const TestCertificate* certificate = TestCertificate::shared();
    ASSERT_TRUE(certificate);
    TestHttpsServer server(*certificate);
    ASSERT_TRUE(server.start());
    server.route("POST", ZPRWebBrowser::uploadPath, [](const test_servers::TestRequest&) {
        return test_servers::TestResponse{200, "stored"};
    });
    // The browser takes its server address and the certificate bundle from the user defaults, so
    // both are pointed at the local server before the page is opened.
    platform::UserDefaults::standard().setString(ZPRWebBrowser::baseAddressKey, server.baseUrl() + "/");
    platform::UserDefaults::standard().setString(platform::UrlLoader::caBundleKey, certificate->certPath);
    platform::setBundleResourcesForTests(QStringLiteral(TALLISK_FIXTURES "/webforms"));
    platform::ScriptedPresenter presenter;
    const QByteArray wqd = "CMP\t12-3456789\r\nEMP\t1\r\n";
    const QString wqdPath = writeFile(testing_support::makeTempFolder(), "payroll.wqd", wqd);

    ZPRWebBrowser& browser = ZPRWebBrowser::sharedInstance();
    browser.setEIN("12-3456789");
    browser.setFormName("941 & Co");
    bool read = false;
    // Connected before the page is opened, so the signal cannot be missed.
    QObject::connect(&browser, &ZPRWebBrowser::pageBodyRead, [&] { read = true; });
    browser.openWebBrowser(wqdPath);
    EXPECT_EQ(browser.WQDPath(), wqdPath);
    ASSERT_TRUE(spinUntil([&] { return read; }));
    EXPECT_TRUE(browser.pageBody().contains("<p id=\"ein\">12-3456789</p>")) << browser.pageBody().toStdString();
    EXPECT_TRUE(browser.pageBody().contains("941 &amp; Co"));
    EXPECT_TRUE(browser.pageBody().contains("ZEL318"));
    // Exactly one record, the window itself: no message was presented along the way.
    ASSERT_EQ(presenter.records().size(), 1u);
    EXPECT_EQ(presenter.records()[0].kind, platform::ScriptedPresenter::Record::WindowKind);

    std::optional<bool> uploaded;
    QObject::connect(&browser, &ZPRWebBrowser::uploadFinished, [&](bool ok) { uploaded = ok; });
    // The page gives its command by navigating to an address, so the script does the same, and the
    // view has to catch the navigation and start the upload.
    browser.webView()->page()->runJavaScript("location.href = 'command:uploadWQD;K-77';");
    ASSERT_TRUE(spinUntil([&] { return uploaded.has_value(); }));
    EXPECT_TRUE(*uploaded);
    QList<test_servers::TestRequest> requests;   // the page may also ask the server for its icon
    for (const auto& request : server.receivedRequests()) {
        if (request.method == "POST")
            requests << request;
    }
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].path, ZPRWebBrowser::uploadPath);
    QMap<QString, QByteArray> parts;
    for (const auto& part : requests[0].parts)
        parts[part.name] = part.content;
    // The file must arrive byte for byte, with its tabs and CR LF line ends.
    EXPECT_EQ(parts.value("wqdFile"), wqd);
    EXPECT_EQ(parts.value("UploadKey"), "K-77");
    // The form name is sent as it was set; the escaped form seen in the page body is for HTML
    // only.
    EXPECT_EQ(parts.value("FormName"), "941 & Co");
    // The command address itself was never loaded.
    EXPECT_TRUE(browser.webView()->url().scheme() != "command");

    // The browser is shared by the whole process and its handlers above refer to this test's
    // locals, so it is reset before they go out of scope.
    ZPRWebBrowser::resetSharedInstance();
    platform::setBundleResourcesForTests({});
}
