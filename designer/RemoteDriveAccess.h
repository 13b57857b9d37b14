#pragma once
// The local path of the downloaded dictionary, and the model of the network-share dialog: the
// entered credentials, their keeping in the system's secret store, the hand-over to the caller
// that mounts the share, and the lookup of the share's mounted volume.
#include <QString>
#include <functional>

class RemoteDriveAccess {
public:
    // The object that opened the dialog mounts the share with the entered credentials.
    class Caller {
    public:
        virtual ~Caller() = default;
        virtual void mountNetworkDrive() = 0;
    };

    static inline const QString shareServerKey = QStringLiteral("RemoteDriveShareServer");
    static inline const QString mountPointKey = QStringLiteral("RemoteDriveMountPoint");

    static RemoteDriveAccess& sharedInstance();
    static void resetSharedInstance();
    // Shows the dialog (installed by the dialog's window).
    using WindowShower = std::function<void(RemoteDriveAccess&)>;
    static void setWindowShower(WindowShower shower);

    RemoteDriveAccess();

    QString returnPathToDownloadedFile() const;
    void loadFromKeychain() {}

    void showRDAWindow(Caller* caller);
    // The dialog's buttons, with what the dialog holds.
    void handleRDAOK(const QString& user, const QString& password, bool saveCredentials);
    void handleRDACancel() {}
    bool createCredentialForUsername(const QString& user, const QString& password);
    QString createProtectionSpaceForBasicAuthentication() const;
    // Finds the source of the volume mounted at the mount point (a setting); false when none.
    bool remapDrive();

    QString userName;
    QString password;
    QString pathToDatabase;
    QString localPath;
    QString pathToNetworkDrive;
    Caller* callingClass = nullptr;

private:
    static QString shareServer();
};
