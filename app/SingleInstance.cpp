#include "app/SingleInstance.h"

#include "platform/Folders.h"
#include "platform/SystemLog.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A message is each path in UTF-8 followed by a NUL, then one more NUL.
constexpr char kReceived = 'K';
constexpr qsizetype kMaxMessage = 1 << 20;
// How long a second start waits for the answer of a run that took its connection.
constexpr int kLaunchAnswerMs = 120000;

} // namespace

QString SingleInstance::defaultName()
{
    // Keyed by the data folder, so a run with folders of its own (the sample run, a test) does
    // not hand its files to the user's everyday Tallisk.
    const QByteArray key = QCryptographicHash::hash(platform::applicationSupportRoot().toUtf8(),
                                                    QCryptographicHash::Sha256).toHex().left(16);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
           + QStringLiteral("/tallisk-") + QString::fromLatin1(key);
}

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), m_name(std::move(name))
{
}

SingleInstance::~SingleInstance()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool SingleInstance::claim()
{
    if (m_lockFd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(m_name + QStringLiteral(".lock"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        platform::systemLog(QStringLiteral("The lock %1 could not be opened: %2")
                                .arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_lockFd = fd;
    return true;
}

SingleInstance::Start SingleInstance::start(const QStringList& paths, int waitMs)
{
    const QDeadlineTimer giveUp(waitMs);
    for (;;) {
        if (handOff(paths))
            return Start::HandedOff;
        // The lock decides: a socket that cannot be made leaves this run the only one all the same.
        if (claim()) {
            listen();
            return Start::Running;
        }
        // Another start holds the lock and does not listen yet: it is inside its own start.
        if (giveUp.hasExpired()) {
            platform::systemLog(QStringLiteral("Another start of Tallisk for this data folder holds %1.lock but does not "
                                               "answer; this start ends.").arg(m_name));
            return Start::Failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

bool SingleInstance::handOff(const QStringList& paths, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message;
    for (const QString& path : paths)
        if (!path.isEmpty())
            message += path.toUtf8() + '\0';
    socket.write(message + '\0');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // A run that took the connection is alive, though it may still be inside its launch (which
    // reads and downloads before its event loop turns): its answer is awaited while it stays
    // connected, so a second start never takes over from a slow first one.
    const QDeadlineTimer answerBy(std::max(timeoutMs, kLaunchAnswerMs));
    while (socket.bytesAvailable() == 0) {
        if (answerBy.hasExpired() || socket.state() != QLocalSocket::ConnectedState)
            return false;
        socket.waitForReadyRead(int(std::clamp<qint64>(answerBy.remainingTime(), 1, 1000)));
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kReceived;
}

bool SingleInstance::listen()
{
    if (!claim()) {
        platform::systemLog(QStringLiteral("Another run of Tallisk holds %1.lock; this one does not listen.").arg(m_name));
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // The lock is ours, so a socket left there belongs to an ended run.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name)) {
            platform::systemLog(QStringLiteral("Cannot listen at %1: %2").arg(m_name, m_server->errorString()));
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::receive);
    return true;
}

void SingleInstance::receive()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() > kMaxMessage) {
                socket->abort();
                return;
            }
            const bool complete = *buffer == QByteArray(1, '\0') || buffer->endsWith(QByteArray(2, '\0'));
            if (!complete)
                return;   // the rest has not arrived yet
            QStringList files;
            for (const QByteArray& part : buffer->split('\0')) {
                const QFileInfo info(QString::fromUtf8(part));
                if (!part.isEmpty() && info.isAbsolute() && info.isFile())
                    files << info.filePath();
            }
            socket->putChar(kReceived);
            socket->flush();
            socket->disconnectFromServer();
            if (files.isEmpty())
                emit activationRequested();
            else
                emit filesReceived(files);
        });
    }
}
