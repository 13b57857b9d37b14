#pragma once
// What the upload client's tests share: the web engine set up before the test main makes the
// application, the local e-file server, and the files of one upload.
#include "platform/Files.h"
#include "platform/TextEncoding.h"
#include "tests/common/TestSupport.h"
#include "tests/servers/TestEfileServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <functional>

namespace uploader_tests {

// The web engine needs this before the application object exists.
inline const bool kSharedContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

inline QByteArray randomBytes(qint64 size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        data[i] = char(QRandomGenerator::global()->bounded(256));
    return data;
}

inline QString writeFile(const QString& folder, const QString& name, const QByteArray& data)
{
    const QString path = folder + "/" + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(data);
    return path;
}

inline QString readText(const QString& path)
{
    return QString::fromUtf8(platform::readWholeFile(path).value_or(QByteArray()));
}

// Runs the event loop until `done` holds or `ms` pass.
inline bool spinUntil(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace uploader_tests
