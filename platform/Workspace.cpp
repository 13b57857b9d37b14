/*
 * Hands folders, documents and web or mail addresses to the desktop through QDesktopServices,
 * after checking that each is of a kind that may be opened.
 */
#include "platform/Workspace.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace platform {

bool revealInFileManager(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

bool openUrl(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return QDesktopServices::openUrl(url);
    if (!url.isLocalFile())
        return false;
    // Addresses can come from data; "opening" a program or a launcher would run it.
    const QFileInfo info(url.toLocalFile());
    // A folder or a missing file fails isFile(). A launcher is caught by its suffix in any case,
    // because it needs no execute permission.
    if (!info.isFile() || info.isExecutable() || info.suffix().compare("desktop", Qt::CaseInsensitive) == 0)
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace platform
