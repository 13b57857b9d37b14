// sendwick: uploads one e-file package that the program has prepared, then exits.
#include "platform/ProcessGuard.h"
#include "platform/SystemLog.h"
#include "platform/UrlLoader.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/QtPresenter.h"
#include "uploader/EfileNavigatorController.h"
#include "uploader/SendwickSettings.h"
#include "uploader/webview/ServerWebPage.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <unistd.h>

#ifdef SENDWICK_SCRIPTED_ALERTS
// The tests' build of the client only (tests/tools/sendwick-scripted): alerts that answer themselves.
std::unique_ptr<platform::Presenter> makeScriptedAlerts();
#endif

int main(int argc, char** argv)
{
    // The client's log is its own (standard error, or Efilelog.txt), never the program's log.
    platform::setSystemLogWritesFile(false);
    // Before any secret is in memory.
    platform::makeProcessNonDumpable();
    auto& defaults = platform::UserDefaults::standard();
    // The web engine reads its flags when it starts, so they are settled before anything else.
    // Its own messages stay out of the client's log, which is the client's account of the upload:
    // the engine complains about every certificate it does not know before the page's own check
    // of the chain accepts it. Only its fatal messages remain; flags given later can say otherwise.
    QByteArray flags = "--log-level=3";
    const QByteArray given = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
    if (!given.isEmpty())
        flags += " " + given;
    const QString extraFlags = defaults.stringOr(sendwick::chromiumFlagsKey, {}).trimmed();
    if (!extraFlags.isEmpty())
        flags += " " + extraFlags.toUtf8();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    platform::installQtPresenter();
    QCoreApplication::setApplicationName(QStringLiteral("Sendwick"));
    app.setQuitOnLastWindowClosed(false);

#ifdef SENDWICK_SCRIPTED_ALERTS
    const std::unique_ptr<platform::Presenter> scripted = makeScriptedAlerts();
#endif
    webview::ServerWebPage::trustCABundle(defaults.stringOr(platform::UrlLoader::caBundleKey, {}));

    // Workers may still be blocked on the network when the program ends; the controller stays.
    auto* controller = new EfileNavigatorController;
    controller->awakeFromNib(app.arguments());
    const int code = controller->finished() ? controller->exitCode() : app.exec();
    controller->closeDown();
    std::fflush(stdout);
    std::fflush(stderr);
    // No static destructor may run under a worker that is still on its way out.
    _exit(code);
}
