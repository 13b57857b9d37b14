/*
 * Runs one shared modal dialog that hands back an account ID only after the tax table has accepted
 * it. openAccountIDEditor keeps the PIM ID and fills the field before the dialog runs; okButton
 * checks the field against that kept ID and closes the dialog only on success. The result code
 * then decides whether the caller gets the text or an empty string.
 */
#include "company/ui/ZPRAccountIDWindowController.h"

#include "company/ZPRTaxTableSupport.h"
#include "platform/Presenter.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ZPRAccountIDWindowController& ZPRAccountIDWindowController::sharedInstance()
{
    // Lives until the program ends; never destroyed after the application object is gone.
    static auto* instance = new ZPRAccountIDWindowController;
    return *instance;
}

ZPRAccountIDWindowController::ZPRAccountIDWindowController(QWidget* parent)
    : QDialog(parent), m_descriptionLabel(new QLabel(this)), m_accountIDField(new QLineEdit(this))
{
    setWindowTitle(tr("Account ID"));
    m_descriptionLabel->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_descriptionLabel);
    layout->addWidget(m_accountIDField);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &ZPRAccountIDWindowController::okButton);
    connect(buttons, &QDialogButtonBox::rejected, this, &ZPRAccountIDWindowController::cancelButton);
}

QString ZPRAccountIDWindowController::openAccountIDEditor(const QString& description, const QString& pimID,
                                                          const QString& accountID, QWidget*)
{
    m_pimID = pimID;
    m_descriptionLabel->setText(description);
    m_accountIDField->setText(accountID);
    // Only OK accepts; Cancel, Escape and closing the window all answer nothing.
    const int code = platform::Presenter::shared().runDialog(*this);
    hide();
    return code == QDialog::Accepted ? m_accountIDField->text() : QString("");
}

void ZPRAccountIDWindowController::okButton()
{
    ZPRTaxTableSupport& support = ZPRTaxTableSupport::sharedInstance();
    // An item whose state and subcategory have no row in the tax table passes here too. A false
    // answer has just set the error text, so the alert shows the reason for this entry.
    if (support.validateAccountID(m_accountIDField->text(), m_pimID)) {
        accept();
        return;
    }
    platform::Presenter::shared().alert("The entered Account ID has failed the check.", support.lastErrorString(),
                                        {"OK"}, this);
}

// The code differs from QDialog::Accepted, so openAccountIDEditor answers "" for it.
void ZPRAccountIDWindowController::cancelButton() { done(kCancelCode); }
