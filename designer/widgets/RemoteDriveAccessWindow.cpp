/*
 * Asks for a user name and password and reports the answer to the RemoteDriveAccess it was made
 * for. install() registers a function that builds the dialog and runs it; the buttons then call
 * either handleRDAOK() or handleRDACancel().
 */
#include "designer/widgets/RemoteDriveAccessWindow.h"

#include "designer/RemoteDriveAccess.h"
#include "designer/widgets/DialogButtons.h"
#include "platform/Presenter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RemoteDriveAccessWindow::RemoteDriveAccessWindow(RemoteDriveAccess& access, QWidget* parent)
    : QDialog(parent), m_access(access)
{
    setObjectName(QStringLiteral("RDAWindow"));
    setWindowTitle(QStringLiteral("Connect to Server"));
    // Made without a parent; the layout set up below hands the fields to the dialog.
    m_user = new QLineEdit(access.userName);
    m_user->setObjectName(QStringLiteral("RDAUserName"));
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("RDAPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_save = new QCheckBox(QStringLiteral("Remember this password"));
    m_save->setObjectName(QStringLiteral("RDASaveCheckbox"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name:"), m_user);
    form->addRow(QStringLiteral("Password:"), m_password);
    form->addRow(QString(), m_save);
    const auto [cancel, ok] =
        layOutFormWithButtons(*this, form, QStringLiteral("OK"), QStringLiteral("okButton"), QStringLiteral("cancelButton"));

    connect(cancel, &QPushButton::clicked, this, [this] {
        m_access.handleRDACancel();
        reject();
    });
    // The password is copied before its field is cleared; in the other order an empty one would be
    // passed on.
    connect(ok, &QPushButton::clicked, this, [this] {
        // The dialog leaves the screen before the caller mounts the share.
        const QString user = m_user->text();
        const QString password = m_password->text();
        const bool save = m_save->isChecked();
        m_password->clear();
        accept();
        m_access.handleRDAOK(user, password, save);
    });
}

void RemoteDriveAccessWindow::install()
{
    // The dialog lives for one run only, so each opening starts with an empty password field and
    // an unticked box.
    RemoteDriveAccess::setWindowShower([](RemoteDriveAccess& access) {
        RemoteDriveAccessWindow window(access);
        platform::Presenter::shared().runDialog(window);
    });
}
