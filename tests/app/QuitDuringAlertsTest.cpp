// The end of the session or Ctrl+C while a store's "not read!" alert is up: the alert's loop
// ends, the program ends as its Quit does, and nothing that holds widgets is left to go after
// the application. Each run is a child of the test, ended as the program's main ends: the
// application goes first, then the static objects.
#include "app/QuitSignals.h"
#include "company/ZPRCompanyData.h"
#include "efile/SignatureStore.h"
#include "efile/ZPRArchiveManager.h"
#include "efile/ui/SigningWindows.h"
#include "platform/Files.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Store {
    const char* title;
    std::function<QString()> path;
    std::function<void()> read;   // as the program reads the store, showing its alert
};

TEST(QuitDuringAlerts, ASignalWhileAStoresAlertIsUpEndsTheProgramAndNoWindowOutlivesIt)
{
    const Store stores[] = {
        {"Stored signatures not read!", [] { return SignatureStore::pathToSignatures(); },
         [] { SignatureSelectWindowController::sharedInstance(); }},
        {"Filing history not read!", [] { return ZPRArchiveManager::pathToHistoryDir() + "/history.plist"; },
         [] {
             ZPRArchiveManager::resetSharedInstance();
             ZPRArchiveManager::sharedInstance();
         }},
        {"Company list not read!", [] { return ZPRCompanyData::companiesPath(); },
         [] {
             ZPRCompanyData::resetSharedInstance();
             ZPRCompanyData::sharedInstance().initialize();
         }},
    };
    for (const Store& store : stores) {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(store.title);
            SCOPED_TRACE(signal);
            testing_support::resetUserFolders();
            const QString path = store.path();
            QDir().mkpath(QFileInfo(path).path());
            ASSERT_TRUE(platform::writeFileAtomically(path, "not a property list"));
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // As the program's main: the signals quit, and with no delegate yet end the loop.
                QuitSignals::install([] { QCoreApplication::exit(0); });
                bool alertShown = false;
                QTimer::singleShot(300, [&] {
                    alertShown = QApplication::activeModalWidget() != nullptr;
                    ::kill(getpid(), signal);
                });
                const QWidgetList before = QApplication::allWidgets();
                store.read();
                if (!alertShown)
                    _exit(3);
                // What the read made that holds widgets goes with the application at the latest.
                QList<QPointer<QWidget>> made;
                for (QWidget* widget : QApplication::allWidgets())
                    if (!before.contains(widget))
                        made.append(widget);
                static_cast<QApplication*>(QCoreApplication::instance())->~QApplication();
                for (const QPointer<QWidget>& widget : made)
                    if (widget)
                        _exit(4);
                std::exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
            EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "3: the alert was not up, 4: a widget outlived the application";
        }
    }
    ZPRArchiveManager::resetSharedInstance();
    ZPRCompanyData::resetSharedInstance();
}

} // namespace
