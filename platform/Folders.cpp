#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::mutex g_resourcesMutex;
QString g_resourcesOverride;

} // namespace

QString applicationSupportRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString applicationSupportFolder(const QString& name)
{
    // The name is a relative folder below the root; leaving the root is refused.
    const QString clean = QDir::cleanPath(name);
    if (name.isEmpty() || QDir::isAbsolutePath(clean) || clean == ".." || clean.startsWith("../"))
        return {};
    const QString path = applicationSupportRoot() + "/" + clean;
    return QDir().mkpath(path) ? path : QString();
}

// mkpath answers true for a folder that already exists; a folder that cannot be made shows up
// later as the failure of whatever is written into it.
QString cachesFolder()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/Tallisk";
    QDir().mkpath(path);
    return path;
}

QString cleanupAtStartupFolder()
{
    const QString path = cachesFolder() + "/Cleanup At Startup";
    QDir().mkpath(path);
    return path;
}

std::optional<QString> refusalOfOwnFolder(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("it cannot be examined (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("it is a symbolic link");
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("it is not a folder");
    if (info.st_uid != ::geteuid())
        return QStringLiteral("it is not owned by the user");
    return std::nullopt;
}

QString configFolder()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tallisk";
    QDir().mkpath(path);
    return path;
}

QString bundleResources()
{
    {
        std::lock_guard lock(g_resourcesMutex);
        if (!g_resourcesOverride.isEmpty())
            return g_resourcesOverride;
    }
    if (QCoreApplication::instance()) {
        const QString installed = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/tallisk");
        if (QFileInfo(installed).isDir())
            return installed;
    }
    // Run from the build tree: the build's resources folder holds the generated files (reference
    // database, scrambled forms) beside links to every entry of the source tree's resources.
    const QString built = QStringLiteral(TALLISK_BUILD_RESOURCES);
    if (QFileInfo(built).isDir())
        return built;
    return QStringLiteral(TALLISK_SOURCE_RESOURCES);
}

QString bundleResource(const QString& name) { return bundleResources() + "/" + name; }

void setBundleResourcesForTests(const QString& path)
{
    std::lock_guard lock(g_resourcesMutex);
    g_resourcesOverride = path;
}

} // namespace platform
