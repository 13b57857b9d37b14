#pragma once
// One running Tallisk per user and data folder: a second start hands the files it was given
// to the running one and ends. The channel is a local socket in the user's private runtime
// folder, open to this user only.
#include <QObject>
#include <QStringList>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket of this user's Tallisk for the current data folder.
    static QString defaultName();

    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);

    // Hands the files to a running Tallisk. True when one answered; the caller then ends.
    bool handOff(const QStringList& paths, int timeoutMs = 5000) const;
    // Becomes the running Tallisk; false when the socket cannot be made.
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
};
