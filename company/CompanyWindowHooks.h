#pragma once
// The company windows (company/ui) as the company store and the rest of the model code reach
// them: hooks that CompanyWindows::install() fills when the program sets itself up. Without
// them nothing opens: the wizard answers false, the state-form choice none, the account-ID
// prompt "". Main thread only.
#include <QString>
#include <functional>

class QWidget;
struct ZPRStateList;

namespace CompanyWindowHooks {

struct Hooks {
    std::function<bool()> openCompanyWizard;           // CompanyWizard::open
    std::function<bool()> openForNewCompany;           // CompanyWizard::openForNewCompany
    std::function<void(bool)> setIs1099;               // CompanyWizard::setIs1099
    // The choice between a state's two forms: 1 form A, 2 form B, 0 none.
    std::function<qint64(const ZPRStateList&)> selectStateListForm;
    // The modal prompt for a valid account ID of a payroll item; "" when it ended otherwise.
    std::function<QString(const QString& description, const QString& pimID, const QString& accountID,
                          QWidget* parentWindow)>
        openAccountIDEditor;
};

void install(Hooks hooks);
const Hooks& installed();

// The calls through the hooks.
qint64 selectStateListForm(const ZPRStateList& row);
QString openAccountIDEditor(const QString& description, const QString& pimID, const QString& accountID,
                            QWidget* parentWindow = nullptr);

} // namespace CompanyWindowHooks
