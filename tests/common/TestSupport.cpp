#include "tests/common/TestSupport.h"

#include "platform/UserDefaults.h"

#include <QDir>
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

} // namespace testing_support
