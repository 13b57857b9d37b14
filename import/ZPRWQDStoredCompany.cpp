/*
 * Finds or adds a company by its number, takes in values while telling whether they changed it,
 * and saves by whether it was known.
 */
#include "import/ZPRWQDStoredCompany.h"

#include "company/CompanyRecord.h"
#include "company/ZPRCompanyData.h"
#include "company/CompanyWizard.h"

namespace wqd {

CompanyRecord& storedCompany(const QString& ein, bool& known)
{
    ZPRCompanyData& store = ZPRCompanyData::sharedInstance();
    CompanyRecord* record = store.companyForEIN(ein, true);
    // Set before the add below, so a newly added company still gives false.
    known = record;
    if (!record)
        record = store.addCompany(ZPRCompanyData::newCompany(ein), true);
    return *record;
}

bool storeValue(CompanyRecord& record, const QString& data, const QString& key)
{
    if (data.isEmpty())
        return false;
    // Copied out before setValue overwrites it, or the comparison would miss the change.
    const std::optional<QString> stored = record.value(key);
    record.setValue(key, data);
    return !stored || *stored != data;
}

void saveChangedCompany(bool known)
{
    if (known)
        ZPRCompanyData::sharedInstance().writeCompaniesTellingUser();
    else
        CompanyWizard::openForNewCompany();
}

} // namespace wqd
