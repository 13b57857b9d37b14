#include "tests/common/TestSupport.h"

#include "platform/Folders.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace testing_support {

QString tempHome() { return qEnvironmentVariable("HOME"); }

QString makeTempFolder(const QString& prefix)
{
    const QString path = tempHome() + "/tmp/" + prefix + "-" + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(path);
    return path;
}

void resetUserFolders()
{
    platform::UserDefaults::resetStandard();
    for (const char* var : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
        QDir dir(qEnvironmentVariable(var));
        dir.removeRecursively();
        QDir().mkpath(dir.path());
    }
}

QString sourceDir() { return QStringLiteral(TALLISK_SOURCE_DIR_STR); }

QString installSampleForms(const QString& sampleFormsFolder)
{
    const QString forms = platform::applicationSupportFolder(QStringLiteral("Tallisk/Forms"));
    const QDir samples(sampleFormsFolder);
    for (const QString& name : samples.entryList({QStringLiteral("*.ydl")}, QDir::Files)) {
        QFile::remove(forms + QLatin1Char('/') + name);
        QFile::copy(samples.filePath(name), forms + QLatin1Char('/') + name);
    }
    return forms;
}

} // namespace testing_support
