// The client's own web page, in this process: a page's title becomes the window's, a main-frame
// load that fails is logged with the engine's description of the failure, and a page that asks
// for a new window has its address logged and handed to the default browser; each of these
// callbacks notes its start and end. The client waits on the server's not-enrolled page
// meanwhile, which ends nothing.
#include "platform/SystemLog.h"
#include "platform/UrlLoader.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "uploader/EfileNavigatorController.h"
#include "uploader/SendwickSettings.h"
#include "uploader/webview/ServerWebPage.h"
#include "tests/uploader/UploaderTestSupport.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace uploader_tests;
using test_servers::TestCertificate;
using test_servers::TestEfileServer;

namespace {

// The default browser as the platform's address handler reaches it.
class Browser : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

// The log's lines written since the watch began.
class LogLines {
public:
    LogLines() : m_start(QFileInfo(platform::systemLogPath()).size()) {}
    QString text() const { return readText(platform::systemLogPath()).mid(m_start); }

private:
    qint64 m_start;
};

// A log line's text as a pattern, and the pattern of lines in this order with any lines between.
QString line(const QString& text) { return QStringLiteral("\\] ") + QRegularExpression::escape(text) + QStringLiteral("\n"); }
QRegularExpression linesInOrder(const QStringList& lines) { return QRegularExpression(lines.join(QStringLiteral(R"((?:.*\n)*?.*)"))); }
QStringList startAndEnd(const QString& operation) { return {line(operation + " started"), line(operation + " finished")}; }

const QString kTitle = QStringLiteral("void EfileNavigatorController::didReceiveTitle(const QString&)");
const QString kPolicy = QStringLiteral("bool EfileNavigatorController::decidePolicyForNavigationAction(const QUrl&, bool)");
const QString kCreate =
    QStringLiteral("QWebEnginePage* EfileNavigatorController::createWebViewWithRequest(webview::ServerWebPage&)");

TEST(ClientPage, ATitleAFailedLoadAndANewWindowAreLogged)
{
    testing_support::resetUserFolders();
    platform::ScriptedPresenter presenter;
    const TestCertificate* certificate = TestCertificate::shared();
    ASSERT_TRUE(certificate);
    TestEfileServer server(*certificate);
    ASSERT_TRUE(server.start());
    server.setEinReply("0");
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString(sendwick::baseAddressKey, server.baseUrl());
    defaults.setString(platform::UrlLoader::caBundleKey, certificate->certPath);
    webview::ServerWebPage::trustCABundle(certificate->certPath);
    Browser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");

    const LogLines fromStart;
    EfileNavigatorController controller;
    std::vector<int> exits;
    controller.setExitSink([&](int code) { exits.push_back(code); });
    controller.awakeFromNib({QStringLiteral("sendwick")});
    // The window, larger than the test's screen, is made to fit it.
    const QRect screen = controller.window()->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(controller.window()->frameGeometry()));
    ASSERT_TRUE(spinUntil([&] { return server.paths().contains(TestEfileServer::notEnrolledPath) && controller.viewMode() == 1; }));
    QWebEnginePage& page = *controller.webView()->page();
    ASSERT_TRUE(spinUntil([&] { return !page.isLoading(); }));
    ASSERT_TRUE(spinUntil([&] { return controller.window()->windowTitle() == "Not enrolled"; }))
        << controller.window()->windowTitle().toStdString();
    // The web view's own navigations are allowed, each through the policy decision.
    for (const QString& operation : {kTitle, kPolicy})
        EXPECT_TRUE(linesInOrder(startAndEnd(operation)).match(fromStart.text()).hasMatch())
            << operation.toStdString() << "\n" << fromStart.text().toStdString();

    const LogLines log;
    page.load(QUrl(QStringLiteral("https://127.0.0.1:1/nothing-here.aspx")));
    ASSERT_TRUE(spinUntil([&] { return log.text().contains("*** loading page error: "); })) << log.text().toStdString();
    const QString failed = log.text().section("*** loading page error: ", 1).section('\n', 0, 0);
    EXPECT_FALSE(failed.isEmpty());
    EXPECT_FALSE(failed.contains("127.0.0.1")) << failed.toStdString();   // the description, not the address

    page.runJavaScript(QStringLiteral("window.open('https://help.tallisk.example/upload.html');"));
    ASSERT_TRUE(spinUntil([&] { return !browser.opened.isEmpty(); })) << log.text().toStdString();
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("https://help.tallisk.example/upload.html")});
    // The new view is made, its address line (" %s url: %@": a blank, the operation's name, the
    // address) comes with its first navigation, which the policy decision sends outside.
    const QRegularExpression created = linesInOrder(
        startAndEnd(kCreate) + QStringList{line(" " + kCreate + " url: https://help.tallisk.example/upload.html")}
        + startAndEnd(kPolicy));
    EXPECT_TRUE(created.match(log.text()).hasMatch()) << log.text().toStdString();
    EXPECT_TRUE(exits.empty());
    EXPECT_TRUE(presenter.alerts().empty());

    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    controller.closeDown();
}

} // namespace

#include "ClientPageTest.moc"
