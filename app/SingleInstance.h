#pragma once
// One running Tallisk per user and data folder: a second start hands the files it was given
// to the running one and ends. The channel is a local socket in the user's private runtime
// folder, open to this user only. Which start runs is decided by a lock file beside the socket
// ("<socket>.lock", flock'ed): the start that takes it holds it for its life, and only then
// listens, so two starts never both run, however their steps interleave.
#include <QObject>
#include <QStringList>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket of this user's Tallisk for the current data folder.
    static QString defaultName();

    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Start { HandedOff, Running, Failed };
    // A start's whole decision: hands the files to the running Tallisk, or takes the lock and
    // listens (Running). While another start holds the lock but does not listen yet, it tries
    // again until `waitMs` have passed (Failed then, logged: the caller tells the user and ends).
    // A first start listens right after it takes the lock, so a long wait only keeps the user
    // waiting in silence.
    Start start(const QStringList& paths, int waitMs = 15000);

    // Hands the files to a running Tallisk. True when one answered; the caller then ends.
    bool handOff(const QStringList& paths, int timeoutMs = 5000) const;
    // Takes the lock beside the socket, without waiting; true when this object holds it now.
    bool claim();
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
    QLocalServer* m_server = nullptr;
    int m_lockFd = -1;
};
