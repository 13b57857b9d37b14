// The test build's alerts. Each alert is appended to "SendwickAlerts.txt" in the client's support
// folder as "title<TAB>text" and answered with its first button. While "SendwickAlerts.hold" lies
// there, the alert stays up as a modal alert would, the main loop running behind it, until the
// test removes the file.
#include "app/base/DirectoryLocations.h"
#include "platform/widgets/ScriptedPresenter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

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
        while (QFileInfo::exists(hold)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        return ScriptedPresenter::runAlert(alert);
    }
};

} // namespace

std::unique_ptr<platform::Presenter> makeScriptedAlerts() { return std::make_unique<RecordedAlerts>(); }
