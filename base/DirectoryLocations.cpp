/*
 * Looks up named folders under the platform's application-support root, creates them when needed
 * and returns their paths. The named lookups go through supportFolderLogged, which calls
 * findOrCreateDirectory and writes its error text to the system log, so their callers learn of a
 * failure only from an empty optional. No path is kept between calls.
 */
#include "base/DirectoryLocations.h"

#include "platform/Folders.h"
#include "platform/SystemLog.h"

#include <QDir>
#include <QFile>

namespace DirectoryLocations {

namespace {

std::optional<QString> supportFolderLogged(const QString& name)
{
    QString error;
    std::optional<QString> folder = findOrCreateDirectory(name, &error);
    if (!folder)
        platform::systemLog(QStringLiteral("Unable to find or create application support directory:\n")
                            + error);
    return folder;
}

} // namespace

std::optional<QString> findOrCreateDirectory(const QString& component, QString* error)
{
    const QString root = platform::applicationSupportRoot();
    if (root.isEmpty()) {
        if (error)
            *error = QStringLiteral("No path found for directory in domain.");
        return std::nullopt;
    }
    const QString path = component.isEmpty() ? root : root + QLatin1Char('/') + component;
    // An empty component makes the root itself with mkpath; a named one goes to the platform.
    // Either way an empty string stands for failure, so the one test below covers both.
    const QString made = component.isEmpty() ? (QDir().mkpath(root) ? root : QString())
                                             : platform::applicationSupportFolder(component);
    if (made.isEmpty()) {
        if (error)
            *error = QStringLiteral("The folder \"%1\" could not be created.").arg(path);
        return std::nullopt;
    }
    if (error)
        error->clear();
    return made;
}

std::optional<QString> applicationSupportDirectory()
{
    // The user's own: it holds the companies with their tax numbers and the stored signatures.
    std::optional<QString> folder = supportFolderLogged(QStringLiteral("Tallisk"));
    // Set on every call, so a folder that already existed is limited to its owner too.
    if (folder)
        QFile::setPermissions(*folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

std::optional<QString> efilingApplicationSupportDirectory()
{
    return supportFolderLogged(QStringLiteral("Sendwick"));
}

std::optional<QString> efileClientConfigurationPath()
{
    // Only the folder is made here; the file itself may not exist yet.
    const std::optional<QString> folder = supportFolderLogged(QStringLiteral("Kestrin"));
    return folder ? std::optional(*folder + QStringLiteral("/prtowlbn.CFG")) : std::nullopt;
}

} // namespace DirectoryLocations
