/*
 * Connects the program to the session bus in both directions. Incoming calls arrive at two
 * adaptors on one exported object and are passed on to HeadlessApp; outgoing events leave through
 * BusPeer as blocking method calls. registerService exports the object and then claims the name,
 * and unregisterService undoes this in the reverse order.
 */
#include "designer/DBusDesignerLink.h"

#include "designer/HeadlessApp.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>

namespace {

class QVidAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tallisk.QVid")
public:
    explicit QVidAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}
public slots:
    void WBld(const QString& data)
    {
        // The call itself is the request; its text is not used.
        Q_UNUSED(data);
        HeadlessApp::sharedInstance().processWQD(true);
    }
};

class AevtAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tallisk.aevt")
public:
    explicit AevtAdaptor(QObject* parent) : QDBusAbstractAdaptor(parent) {}
public slots:
    void quit() { HeadlessApp::sharedInstance().processQuit(); }
};

// Holds the exported object between registering and unregistering; null means nothing is exported.
std::unique_ptr<QObject>& serviceObject()
{
    static std::unique_ptr<QObject> object;
    return object;
}

class BusPeer : public DesignerPeer {
public:
    explicit BusPeer(QString name) : m_name(std::move(name)) {}

    bool isRunning() override
    {
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        // An empty name counts as not running, without asking the bus.
        return bus && !m_name.isEmpty() && bus->isServiceRegistered(m_name).value();
    }

    bool send(const QString& eventID, const QString& data) override
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            m_name, DBusDesignerLink::peerObjectPath, DBusDesignerLink::interfacePrefix + DesignerLink::eventClass, eventID);
        message << data;
        // The bus's default time-out; the main thread waits, as for every event sent.
        const QDBusMessage reply = QDBusConnection::sessionBus().call(message, QDBus::Block);
        // An error reply, including a time-out, counts as not delivered.
        return reply.type() == QDBusMessage::ReplyMessage;
    }

private:
    QString m_name;
};

} // namespace

namespace DBusDesignerLink {

bool registerService(QString* error)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        if (error)
            *error = bus.lastError().message();
        return false;
    }
    // The object is exported before the name is claimed, so a caller that finds the name also
    // finds the object. If claiming fails, the object stays and a later attempt only asks for the
    // name.
    if (!serviceObject()) {
        auto object = std::make_unique<QObject>();
        // The adaptors are children of the object and are deleted with it.
        new QVidAdaptor(object.get());
        new AevtAdaptor(object.get());
        if (!bus.registerObject(objectPath, object.get())) {
            if (error)
                *error = QStringLiteral("The object %1 is already on the bus.").arg(objectPath);
            return false;
        }
        serviceObject() = std::move(object);
    }
    if (!bus.registerService(serviceName)) {
        if (error)
            *error = bus.lastError().message();
        return false;
    }
    return true;
}

void unregisterService()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.unregisterService(serviceName);
    bus.unregisterObject(objectPath);
    serviceObject().reset();
}

std::unique_ptr<DesignerPeer> makePeer(const QString& bundleIdentifier)
{
    return std::make_unique<BusPeer>(bundleIdentifier);
}

} // namespace DBusDesignerLink

#include "DBusDesignerLink.moc"
