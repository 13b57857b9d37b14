/*
 * Keeps one set of callbacks for the whole program and forwards calls to it. Each callback is
 * tested first, because calling an empty std::function throws. install() replaces the set as a
 * whole, so a hook left empty in the new value falls back to its default answer.
 */
#include "company/CompanyWindowHooks.h"

#include "company/CompanyWizard.h"

namespace CompanyWindowHooks {
namespace {

// Built on the first call, so it is ready even for code that runs during static initialization.
Hooks& hooks()
{
    static Hooks installedHooks;
    return installedHooks;
}

} // namespace

void install(Hooks value) { hooks() = std::move(value); }

const Hooks& installed() { return hooks(); }

qint64 selectStateListForm(const ZPRStateList& row)
{
    return hooks().selectStateListForm ? hooks().selectStateListForm(row) : 0;
}

QString openAccountIDEditor(const QString& description, const QString& pimID, const QString& accountID,
                            QWidget* parentWindow)
{
    return hooks().openAccountIDEditor ? hooks().openAccountIDEditor(description, pimID, accountID, parentWindow)
                                       : QString();
}

} // namespace CompanyWindowHooks

bool CompanyWizard::open()
{
    return CompanyWindowHooks::installed().openCompanyWizard && CompanyWindowHooks::installed().openCompanyWizard();
}

bool CompanyWizard::openForNewCompany()
{
    return CompanyWindowHooks::installed().openForNewCompany && CompanyWindowHooks::installed().openForNewCompany();
}

void CompanyWizard::setIs1099(bool is1099)
{
    if (CompanyWindowHooks::installed().setIs1099)
        CompanyWindowHooks::installed().setIs1099(is1099);
}
