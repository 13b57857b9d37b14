// A stand-in for the form-design program on the session bus. It owns the bus name given with
// --name, records every event Tallisk sends it ("WBld<TAB>record" or "WBlr<TAB>data", one a line)
// into the --record file and, with --request, asks Tallisk for the dictionary and quits once
// the request has been answered; with --quit it sends Tallisk the quit event instead.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QTimer>

namespace {

QString g_record;

void record(const QString& event, const QString& data)
{
    QFile file(g_record);
    if (file.open(QIODevice::Append))
        file.write((event + QLatin1Char('\t') + data + QLatin1Char('\n')).toUtf8());
}

class Events : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tallisk.QVid")
public:
    explicit Events(QObject* parent) : QDBusAbstractAdaptor(parent) {}
public slots:
    void WBld(const QString& data) { record(QStringLiteral("WBld"), data); }
    void WBlr(const QString& data) { record(QStringLiteral("WBlr"), data); }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("name"), QStringLiteral("Bus name to own."), QStringLiteral("name")});
    parser.addOption({QStringLiteral("record"), QStringLiteral("File of received events."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("request"), QStringLiteral("Ask Tallisk for the dictionary.")});
    parser.addOption({QStringLiteral("quit"), QStringLiteral("Ask Tallisk to quit.")});
    parser.process(app);
    g_record = parser.value(QStringLiteral("record"));

    QDBusConnection bus = QDBusConnection::sessionBus();
    QObject root;
    new Events(&root);
    if (!bus.registerObject(QStringLiteral("/"), &root) || !bus.registerService(parser.value(QStringLiteral("name"))))
        return 2;
    record(QStringLiteral("ready"), QString());

    const bool quit = parser.isSet(QStringLiteral("quit"));
    if (!quit && !parser.isSet(QStringLiteral("request")))
        return app.exec();   // waits to be killed

    QDBusMessage call = quit ? QDBusMessage::createMethodCall(QStringLiteral("org.tallisk.Tallisk"), QStringLiteral("/HeadlessApp"),
                                                              QStringLiteral("org.tallisk.aevt"), QStringLiteral("quit"))
                             : QDBusMessage::createMethodCall(QStringLiteral("org.tallisk.Tallisk"), QStringLiteral("/HeadlessApp"),
                                                              QStringLiteral("org.tallisk.QVid"), QStringLiteral("WBld"));
    if (!quit)
        call << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), &app);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &app, [&app](QDBusPendingCallWatcher* w) {
        record(w->isError() ? QStringLiteral("error") : QStringLiteral("answered"), w->error().message());
        app.exit(w->isError() ? 1 : 0);
    });
    return app.exec();
}

#include "main.moc"
