#include "app/ShellServices.h"

#include "app/ZPRFormUpdater.h"
#include "company/CompanyWizard.h"
#include "company/ZPRCompanyData.h"
#include "company/ZPRDBManager.h"
#include "company/ZPRStateListDATSupport.h"
#include "form/FormHooks.h"
#include "form/ZPRAliasManager.h"
#include "platform/UserDefaults.h"

namespace {

ShellServices builtIn()
{
    ShellServices s;
    s.loadAliasMap = [] { ZPRAliasManager::sharedInstance(); };
    s.checkForUpdates = [] { ZPRFormUpdater::sharedInstance().checkForUpdates(false, false); };
    s.referenceDatabaseSmokeTest = [] { ZPRDBManager::testDB(); };
    s.loadCompanyStore = [] { ZPRCompanyData::sharedInstance().initialize(); };
    s.loadStateList = [] { ZPRStateListDATSupport::sharedInstance().loadStateListDB(); };
    s.openCompanyWizard = [] { CompanyWizard::open(); };
    // The pages tell the company wizard, as they are read, whether the form is a 1099.
    FormHooks::setIs1099Handler(&CompanyWizard::setIs1099);
    s.restoreForms = []() -> std::optional<QStringList> {
        auto& defaults = platform::UserDefaults::standard();
        if (defaults.integer(QStringLiteral("restoreFormsFromPreviousSession")).value_or(0) == 0)
            return std::nullopt;
        if (!defaults.contains(QStringLiteral("listOfForms")))
            return std::nullopt;
        return defaults.stringList(QStringLiteral("listOfForms"));
    };
    s.saveFormsForRestore = [](const QStringList& paths) {
        platform::UserDefaults::standard().setStringList(QStringLiteral("listOfForms"), paths);
    };
    return s;
}

ShellServices& instance()
{
    static ShellServices services = builtIn();
    return services;
}

} // namespace

ShellServices& ShellServices::shared() { return instance(); }

void ShellServices::resetShared() { instance() = builtIn(); }
