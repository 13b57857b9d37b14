/*
 * Checks that openUrl() and revealInFileManager() return false for script, ftp and smb addresses,
 * for local files a desktop could launch, for a missing file and for a plain folder.
 */
#include "platform/Workspace.h"

#include "tests/common/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace platform;

// Only the refusals: they decide before anything is handed to the desktop.
TEST(WorkspaceTest, AddressesThatWouldRunSomethingAreRefused)
{
    const QString folder = testing_support::makeTempFolder("ws");
    QFile script(folder + "/run.sh");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n");
    // The owner's execute bit is what makes run.sh runnable; app.desktop below gets no such bit,
    // so its name alone has to lead to the refusal.
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    script.close();
    QFile launcher(folder + "/app.desktop");
    ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    launcher.close();

    for (const QUrl& url : {QUrl("javascript:alert(1)"), QUrl("ftp://example.com/x"), QUrl("smb://host/share"),
                            QUrl::fromLocalFile(folder + "/run.sh"), QUrl::fromLocalFile(folder + "/app.desktop"),
                            QUrl::fromLocalFile(folder + "/absent.pdf"), QUrl::fromLocalFile(folder)})
        EXPECT_FALSE(openUrl(url)) << url.toString().toStdString();
    EXPECT_FALSE(revealInFileManager(folder + "/absent.pdf"));
}
