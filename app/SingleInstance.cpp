#include "app/SingleInstance.h"

#include "base/DirectoryLocations.h"
#include "platform/Folders.h"
#include "platform/Presenter.h"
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
#include <pwd.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A message is each path in UTF-8 followed by a NUL, then one more NUL. The running Tallisk greets
// each connection from its event loop, and answers a whole message once it is in.
constexpr char kGreeting = 'T';
constexpr char kReceived = 'K';
constexpr qsizetype kMaxMessage = 1 << 20;
// How long a start that was greeted waits for the answer: the run that greeted it turns its events.
constexpr int kAnswerMs = 5000;

bool waitForByte(QLocalSocket& socket, const QDeadlineTimer& by, char expected)
{
    while (socket.bytesAvailable() == 0) {
        if (by.hasExpired() || socket.state() != QLocalSocket::ConnectedState)
            return false;
        socket.waitForReadyRead(int(std::clamp<qint64>(by.remainingTime(), 1, 100)));
    }
    char got = 0;
    return socket.getChar(&got) && got == expected;
}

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

QString SingleInstance::defaultLockPath()
{
    // Without a data folder nothing of the user's can be reached, and the lock beside the socket
    // still keeps the starts of this login apart.
    const std::optional<QString> folder = DirectoryLocations::applicationSupportDirectory();
    return folder ? *folder + QStringLiteral("/.instance.lock") : defaultName() + QStringLiteral(".lock");
}

SingleInstance::SingleInstance() : SingleInstance(defaultName(), defaultLockPath()) {}

SingleInstance::SingleInstance(QString name, QString lockPath, QObject* parent)
    : QObject(parent), m_name(std::move(name)),
      m_lockPath(lockPath.isEmpty() ? m_name + QStringLiteral(".lock") : std::move(lockPath))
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
    const QByteArray path = QFile::encodeName(m_lockPath);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // Taken before the look at the file, whose calls set errno again.
        const int error = errno;
        m_lockProblem = lockProblem(m_lockPath, error);
        platform::systemLog(QStringLiteral("The lock %1 could not be opened: %2 (%3)")
                                .arg(m_lockPath, m_lockProblem, QString::fromLocal8Bit(std::strerror(error))));
        return false;
    }
    m_lockProblem.clear();
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_lockFd = fd;
    return true;
}

QString SingleInstance::lockProblem(const QString& lockPath, int error)
{
    const QByteArray path = QFile::encodeName(lockPath);
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0) {
        if (errno == ENOENT)
            return QStringLiteral("it cannot be made in its folder \"%1\" (%2)")
                .arg(QFileInfo(lockPath).absolutePath(), QString::fromLocal8Bit(std::strerror(error)));
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    if (S_ISLNK(status.st_mode)) {
        const QString target = QFileInfo(lockPath).symLinkTarget();
        return QFileInfo::exists(lockPath)
                   ? QStringLiteral("it is a link to \"%1\", not a file of its own").arg(target)
                   : QStringLiteral("it is a link to \"%1\", which does not exist").arg(target);
    }
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("it is a folder");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("it is not a plain file");
    if (status.st_uid != ::geteuid()) {
        const passwd* owner = ::getpwuid(status.st_uid);
        return QStringLiteral("it belongs to another user (%1), as after a run of Tallisk as that user")
            .arg(owner ? QString::fromLocal8Bit(owner->pw_name) : QString::number(status.st_uid));
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

SingleInstance::Start SingleInstance::start(const QStringList& paths, int waitMs)
{
    const QDeadlineTimer giveUp(waitMs);
    for (;;) {
        if (handOff(paths, int(std::max<qint64>(giveUp.remainingTime(), 1))))
            return Start::HandedOff;
        // The lock decides: a socket that cannot be made leaves this run the only one all the same.
        if (claim()) {
            listen();
            return Start::Running;
        }
        // A lock file that cannot be opened is held by no one: waiting does not mend it.
        if (!m_lockProblem.isEmpty()) {
            platform::Presenter::shared().alert(
                QStringLiteral("Tallisk cannot start!"),
                QStringLiteral("The lock file \"%1\" of the data folder cannot be opened: %2.").arg(m_lockPath, m_lockProblem),
                {QStringLiteral("OK")});
            return Start::Failed;
        }
        if (giveUp.hasExpired())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp<qint64>(giveUp.remainingTime(), 1, 100)));
    }
    platform::systemLog(QStringLiteral("Another run of Tallisk holds %1 but does not answer at %2; this start ends.")
                            .arg(m_lockPath, m_name));
    platform::Presenter::shared().alert(
        QStringLiteral("Tallisk is already running!"),
        QStringLiteral("Another Tallisk holds the data folder \"%1\" but does not answer. Please quit it, or wait a "
                       "moment and start Tallisk again.").arg(QFileInfo(m_lockPath).absolutePath()),
        {QStringLiteral("OK")});
    return Start::Failed;
}

bool SingleInstance::handOff(const QStringList& paths, int timeoutMs) const
{
    const QDeadlineTimer greetedBy(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // A run that is stopped, or inside a step of its launch that turns no events, does not
    // greet: it is not given the files, which it would open later, unasked.
    if (!waitForByte(socket, greetedBy, kGreeting))
        return false;
    QByteArray message;
    for (const QString& path : paths)
        if (!path.isEmpty())
            message += path.toUtf8() + '\0';
    socket.write(message + '\0');
    if (!socket.waitForBytesWritten(kAnswerMs))
        return false;
    return waitForByte(socket, QDeadlineTimer(kAnswerMs), kReceived);
}

bool SingleInstance::listen()
{
    if (!claim()) {
        platform::systemLog(QStringLiteral("Another run of Tallisk holds %1; this one does not listen.").arg(m_lockPath));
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
        socket->putChar(kGreeting);
        socket->flush();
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
