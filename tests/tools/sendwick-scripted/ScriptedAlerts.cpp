// The test build's alerts. Each alert is appended to "SendwickAlerts.txt" in the client's support
// folder as "title<TAB>text" and answered with its first button. While "SendwickAlerts.hold" lies
// there, the alert stays up as a modal alert would, the main loop running behind it, until the
// test removes the file.
#include "base/DirectoryLocations.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QTimer>

#include <memory>

namespace {

class RecordedAlerts : public platform::ScriptedPresenter {
public:
    platform::AlertAnswer runAlert(const platform::Alert& alert) override
    {
        const QString folder = DirectoryLocations::efilingApplicationSupportDirectory().value_or(QString());
        QFile record(folder + QStringLiteral("/SendwickAlerts.txt"));
        if (record.open(QIODevice::WriteOnly | QIODevice::Append)) {
            record.write((alert.title + QLatin1Char('\t') + alert.text + QLatin1Char('\n')).toUtf8());
            record.close();
        }
        const QString hold = folder + QStringLiteral("/SendwickAlerts.hold");
        if (QFileInfo::exists(hold)) {
            QEventLoop loop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                if (!QFileInfo::exists(hold))
                    loop.quit();
            });
            poll.start(20);
            loop.exec();
        }
        return ScriptedPresenter::runAlert(alert);
    }
};

} // namespace

std::unique_ptr<platform::Presenter> makeScriptedAlerts() { return std::make_unique<RecordedAlerts>(); }
