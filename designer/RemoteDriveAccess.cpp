/*
 * Names the local path of the dictionary file, passes the entered share credentials from the
 * dialog to whoever opened it, and looks up which share is mounted. showRDAWindow keeps the caller
 * and runs the installed shower; handleRDAOK later fills in the credentials and calls the caller
 * back. remapDrive stands apart from that exchange: it reads the kernel's mount table and leaves
 * the share's source in localPath.
 */
#include "designer/RemoteDriveAccess.h"

#include "base/DirectoryLocations.h"
#include "designer/CredentialStore.h"
#include "designer/WQDStore.h"
#include "platform/Files.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <cerrno>
#include <memory>

namespace {

std::unique_ptr<RemoteDriveAccess>& instance()
{
    static std::unique_ptr<RemoteDriveAccess> access;
    return access;
}

RemoteDriveAccess::WindowShower& windowShower()
{
    static RemoteDriveAccess::WindowShower shower;
    return shower;
}

QString supportFolder() { return DirectoryLocations::applicationSupportDirectory().value_or(QString()); }

// A mountinfo field with its octal escapes ("\040" for a blank) decoded.
QString unescaped(const QByteArray& field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // An escape needs the backslash and three more characters; anything that does not read as
        // octal is kept as written. "my\040share" becomes "my share".
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(field.at(i));
    }
    // Decoded once at the end, because one UTF-8 character can be spread over several escapes.
    return QString::fromUtf8(out);
}

} // namespace

RemoteDriveAccess& RemoteDriveAccess::sharedInstance()
{
    if (!instance()) {
        instance() = std::make_unique<RemoteDriveAccess>();
        instance()->loadFromKeychain();
    }
    return *instance();
}

void RemoteDriveAccess::resetSharedInstance() { instance().reset(); }

void RemoteDriveAccess::setWindowShower(WindowShower shower) { windowShower() = std::move(shower); }

RemoteDriveAccess::RemoteDriveAccess()
{
    pathToDatabase = QStringLiteral("SMB://") + shareServer() + QStringLiteral("/DFS/WQDBuilderSupport/WQDItems.xml");
    localPath = QStringLiteral("file://") + supportFolder() + "/";
    pathToNetworkDrive = supportFolder() + "/";
}

QString RemoteDriveAccess::shareServer()
{
    return platform::UserDefaults::standard().stringOr(shareServerKey, QString());
}

QString RemoteDriveAccess::returnPathToDownloadedFile() const
{
    // Without the support folder there is no place for the file: no path, never "/WQDItems.xml".
    const QString folder = supportFolder();
    return folder.isEmpty() ? QString() : folder + "/" + WQDStore::fileName;
}

void RemoteDriveAccess::showRDAWindow(Caller* caller)
{
    // Set before the shower runs, so an answer given while the dialog is still being shown finds
    // its caller. The pointer is not owned: the caller must live as long as the dialog can answer.
    callingClass = caller;
    if (windowShower())
        windowShower()(*this);
}

void RemoteDriveAccess::handleRDAOK(const QString& user, const QString& secret, bool saveCredentials)
{
    // Both fields are filled before the callback, so mountNetworkDrive can read them. A failed
    // store is only logged and does not stop the mounting.
    userName = user;
    password = secret;
    if (saveCredentials)
        createCredentialForUsername(userName, password);
    if (callingClass)
        callingClass->mountNetworkDrive();
}

bool RemoteDriveAccess::createCredentialForUsername(const QString& user, const QString& secret)
{
    QString error;
    if (CredentialStore::shared().store(createProtectionSpaceForBasicAuthentication(), user, secret, &error))
        return true;
    platform::systemLog(QStringLiteral("The share password was not stored: no secret store could keep it (%1).").arg(error));
    return false;
}

QString RemoteDriveAccess::createProtectionSpaceForBasicAuthentication() const
{
    return QStringLiteral("SMB://") + shareServer();
}

bool RemoteDriveAccess::remapDrive()
{
    // cleanPath drops the trailing slash: "/mnt/DFS/" becomes "/mnt/DFS", the form in which the
    // mount table lists it.
    const QString wanted = QDir::cleanPath(
        platform::UserDefaults::standard().stringOr(mountPointKey, QStringLiteral("/mnt/DFS/")));
    const auto table = platform::readWholeFile(QStringLiteral("/proc/self/mountinfo"));
    int error = table ? ENOENT : EIO;
    if (table) {
        // "id parent major:minor root mount-point options [optional...] - type source options"
        for (const QByteArray& line : table->split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            // The number of optional fields varies, so the source is counted from the "-" and not
            // from the start. In "36 35 98:0 / /mnt/DFS rw shared:1 - cifs //srv/DFS rw" the dash
            // is field 7 and the source field 9.
            const qsizetype dash = fields.indexOf("-");
            if (fields.size() < 5 || dash < 0 || dash + 2 >= fields.size())
                continue;
            if (unescaped(fields.at(4)) != wanted)
                continue;
            localPath = unescaped(fields.at(dash + 2));
            platform::systemLog(QStringLiteral("The server location is: %1").arg(localPath));
            return true;
        }
    }
    platform::systemLogF("An error occurred: %i", error);
    return false;
}
