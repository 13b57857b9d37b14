#pragma once
// One running Tallisk per data folder: a second start hands the files it was given to the
// running one and ends. The channel is a local socket in the user's private runtime folder, open
// to this user only. Which start runs is decided by a lock file in the data folder itself
// (flock'ed), so that two logins with runtime folders of their own never both run on one data
// folder: the start that takes it holds it for its life, and only then listens, so two starts
// never both run, however their steps interleave.
#include <QObject>
#include <QStringList>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket of this user's Tallisk for the current data folder, and the lock in that folder.
    static QString defaultName();
    static QString defaultLockPath();
    // How long a start tries to reach the Tallisk that holds the lock before it tells the user.
    static constexpr int kTellAfterMs = 1500;

    // The socket and lock of the current data folder.
    SingleInstance();
    // A socket of its own, with its lock beside it ("<socket>.lock") unless one is given.
    explicit SingleInstance(QString name, QString lockPath = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Start { HandedOff, Running, Failed };
    // A start's whole decision: hands the files to the running Tallisk, or takes the lock and
    // listens (Running). While another run holds the lock but does not answer (stopped, busy
    // inside its launch, not listening yet, or listening where this start's runtime folder does
    // not reach), it tries again until `waitMs` have passed; then the user is told that another
    // Tallisk holds the data folder and does not answer, and the caller ends (Failed). A lock
    // file that cannot be opened is told at once, as what it is, and the caller ends (Failed).
    Start start(const QStringList& paths, int waitMs = kTellAfterMs);

    // Hands the files to a running Tallisk. True when one answered; the caller then ends. A run
    // that does not greet its connection within `timeoutMs` is not given the files at all, so
    // that it does not open them later, after the user was told that it does not answer.
    bool handOff(const QStringList& paths, int timeoutMs = 5000) const;
    // Takes the lock, without waiting; true when this object holds it now. When the lock file
    // cannot be opened at all, lockProblem() says why.
    bool claim();
    QString lockProblem() const { return m_lockProblem; }
    // What is wrong with a lock file that open() refused with `error`: a folder, a link, a file
    // of another user, or the system's reason.
    static QString lockProblem(const QString& lockPath, int error);
    // Becomes the running Tallisk (after claim); false when the socket cannot be made.
    bool listen();

signals:
    // Files handed over by a later start: absolute paths of existing files only.
    void filesReceived(const QStringList& paths);
    // A later start without files: the running one comes to the front.
    void activationRequested();

private:
    void receive();

    QString m_name;
    QString m_lockPath;
    QLocalServer* m_server = nullptr;
    int m_lockFd = -1;
    QString m_lockProblem;
};
