// Tallisk starts through its application delegate. Files given to it are open-document
// requests; when Tallisk already runs they go to the running one.
#include "app/QuitSignals.h"
#include "app/SingleInstance.h"
#include "app/ZPRAppDelegate.h"
#include "platform/ProcessGuard.h"
#include "platform/widgets/QtPresenter.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    // Before any secret is in memory.
    platform::makeProcessNonDumpable();
    QApplication app(argc, argv);
    platform::installQtPresenter();
    QCoreApplication::setApplicationName(QStringLiteral("Tallisk"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALLISK_VERSION));
    // From the start, so that a signal of any moment ends the program the way its Quit does.
    QuitSignals::install([] {
        if (ZPRAppDelegate* delegate = ZPRAppDelegate::shared())
            delegate->quitBySignal();
        else
            QCoreApplication::exit(0);
    });
    // Ties the windows to the installed desktop entry (its icon and name in the desktop's switcher).
    QGuiApplication::setDesktopFileName(QStringLiteral("tallisk"));

    QStringList files;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        files << QDir::current().absoluteFilePath(argument);

    SingleInstance instance;
    switch (instance.start(files)) {
    case SingleInstance::Start::HandedOff:
        return 0;
    case SingleInstance::Start::Failed:   // the user was told
        return 1;
    case SingleInstance::Start::Running:
        break;
    }

    ZPRAppDelegate delegate;
    QObject::connect(&instance, &SingleInstance::filesReceived, &delegate, [&delegate](const QStringList& paths) {
        for (const QString& path : paths)
            delegate.openFile(path);
    });
    QObject::connect(&instance, &SingleInstance::activationRequested, &delegate, &ZPRAppDelegate::activate);

    if (!delegate.applicationDidFinishLaunching())
        return 0;
    delegate.openStartFiles(files);
    // A quit during the launch's modal windows has left their loops; the main loop is not begun.
    if (delegate.isQuitting())
        return 0;
    return app.exec();
}
