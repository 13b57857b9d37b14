// Shared main of every test program: a private HOME, offscreen Qt, then GoogleTest.
#include "platform/widgets/QtPresenter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

// Under the sanitizers (the build-asan pass) the test programs run, and are listed while building,
// without leak checks: Qt, fontconfig and the web engine keep memory until exit.
#if defined(__SANITIZE_ADDRESS__)
#define TALLISK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALLISK_ASAN 1
#endif
#endif
#ifdef TALLISK_ASAN
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }
#endif

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + "/tallisk-test-XXXXXX");
    if (!home.isValid())
        return 2;
    const QByteArray root = home.path().toUtf8();
    setenv("HOME", root.constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/.cache").constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/.config").constData(), 1);
    setenv("XDG_RUNTIME_DIR", root.constData(), 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (const char* sub : {"/.local/share", "/.cache", "/.config"})
        QDir().mkpath(home.path() + sub);

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    platform::installQtPresenter();
    QCoreApplication::setApplicationName(QStringLiteral("Tallisk"));
    return RUN_ALL_TESTS();
}
