#pragma once
// Shared start of every fuzz program: the user's folders in a folder of the run (log lines,
// stores and unpacked files never reach the real ones), the Qt application the readers need, and
// a scripted presenter, so an alert is answered and never shown.
#include "platform/widgets/ScriptedPresenter.h"

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>

#include <cstdlib>

namespace fuzz_support {

enum class App { Core, Widgets };

// The run's home folder, made on the first call.
inline const QString& home()
{
    static QTemporaryDir folder;
    static const QString path = folder.path();
    return path;
}

inline void start(int* argc, char*** argv, App kind)
{
    const QByteArray root = home().toUtf8();
    setenv("HOME", root.constData(), 1);
    for (const char* variable : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
        setenv(variable, root.constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Never destroyed: at exit Qt's own globals are gone before a static application would be.
    if (kind == App::Widgets)
        new QApplication(*argc, *argv);
    else
        new QCoreApplication(*argc, *argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tallisk"));
    static platform::ScriptedPresenter presenter;
}

// Forgets the alerts of the last input.
inline void clearAlerts() { static_cast<platform::ScriptedPresenter&>(platform::Presenter::shared()).clear(); }

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace fuzz_support
