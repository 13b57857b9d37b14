/*
 * Connects the company store's window hooks to the shared window controllers, so that code calling
 * a hook needs no window class. Each hook that opens a window asks for its controller when it is
 * called, so install() itself builds no window.
 */
#include "company/ui/CompanyWindows.h"

#include "company/CompanyWindowHooks.h"
#include "company/ui/ZPRAccountIDWindowController.h"
#include "company/ui/ZPRCompanyWizardWindowController.h"
#include "company/ui/ZPRSelectStateListWindowController.h"

namespace CompanyWindows {

void install()
{
    CompanyWindowHooks::Hooks hooks;
    hooks.openCompanyWizard = [] { return ZPRCompanyWizardWindowController::sharedInstance().openCompanyWizard(); };
    hooks.openForNewCompany = [] {
        // The flag has to be set before opening, because openCompanyWizard reads it to enable or
        // disable Cancel. It stays off until a successful Finish turns it on again.
        ZPRCompanyWizardWindowController& wizard = ZPRCompanyWizardWindowController::sharedInstance();
        wizard.setCanBeCancelled(false);
        return wizard.openCompanyWizard();
    };
    hooks.setIs1099 = [](bool is1099) { ZPRCompanyWizardWindowController::setIs1099(is1099); };
    hooks.selectStateListForm = [](const ZPRStateList& row) {
        return ZPRSelectStateListWindowController::sharedInstance().selectForm(row);
    };
    hooks.openAccountIDEditor = [](const QString& description, const QString& pimID, const QString& accountID,
                                   QWidget* parentWindow) {
        return ZPRAccountIDWindowController::sharedInstance().openAccountIDEditor(description, pimID, accountID,
                                                                                  parentWindow);
    };
    CompanyWindowHooks::install(std::move(hooks));
}

} // namespace CompanyWindows
