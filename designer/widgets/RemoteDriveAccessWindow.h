#pragma once
// The network-share dialog: user name, password and whether to keep them.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class RemoteDriveAccess;

class RemoteDriveAccessWindow : public QDialog {
    Q_OBJECT
public:
    explicit RemoteDriveAccessWindow(RemoteDriveAccess& access, QWidget* parent = nullptr);
    // Makes RemoteDriveAccess::showRDAWindow open this dialog.
    static void install();

private:
    RemoteDriveAccess& m_access;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_save = nullptr;
};
