/*
 * Checks an account ID typed by the user against the tax type that belongs to a PIM ID, and
 * reports each step's outcome as an alert. The Validate button leads to handleValidateButton,
 * which asks the shared tax table support for the subcategory and state of the PIM ID and hands
 * both to the account ID check.
 */
#include "company/ui/ZPRTestWindowWindowController.h"

#include "company/ZPRTaxTableSupport.h"
#include "platform/Presenter.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

ZPRTestWindowWindowController& ZPRTestWindowWindowController::sharedInstance()
{
    // Lives until the program ends; never destroyed after the application object is gone.
    static auto* instance = new ZPRTestWindowWindowController;
    return *instance;
}

ZPRTestWindowWindowController::ZPRTestWindowWindowController(QWidget* parent)
    : QDialog(parent), m_pimIDField(new QLineEdit(this)), m_accountIDField(new QLineEdit(this)),
      m_validateButton(new QPushButton(tr("Validate"), this))
{
    setWindowTitle(tr("Account ID Test"));
    auto* layout = new QFormLayout(this);
    layout->addRow(tr("PIM ID:"), m_pimIDField);
    layout->addRow(tr("Account ID:"), m_accountIDField);
    layout->addRow(m_validateButton);
    // As the dialog's default button, Enter in either field starts the check.
    m_validateButton->setDefault(true);
    connect(m_validateButton, &QPushButton::clicked, this, &ZPRTestWindowWindowController::handleValidateButton);
}

void ZPRTestWindowWindowController::openWindow() { platform::Presenter::shared().showWindow(*this); }

void ZPRTestWindowWindowController::handleValidateButton()
{
    platform::Presenter& presenter = platform::Presenter::shared();
    // Returns nothing, so "return sheet(...)" shows the alert and leaves the handler.
    const auto sheet = [&](const QString& title, const QString& text) { presenter.alert(title, text, {"OK"}, this); };
    const QString pimID = m_pimIDField->text();
    if (pimID.isEmpty())
        return sheet("Error", "You can leave the Account ID field blank, but the PIM ID is required.");

    ZPRTaxTableSupport& support = ZPRTaxTableSupport::sharedInstance();
    const int subCategory = support.returnSubCategoryFromPIMID(pimID);
    // Subcategory 0 means no match, so it ends here before a state is looked up.
    if (subCategory == 0)
        return sheet("Error", "There is no tax type for the entered PIM ID.");

    // The account ID goes in as typed, even when empty; the check decides whether blank passes.
    if (support.validateAccountID(m_accountIDField->text(), support.returnStateFromPIMID(pimID), subCategory))
        return sheet("Success!", "The entered Account ID has passed the test.");
    QString message;
    if (support.returnLastError(&message) != 0)
        sheet("The entered Account ID has failed the check.", message);
}
