#pragma once
// The lines of the filing files: texts escaped for XML inside their elements and attributes.
#include "base/ZPRUtilities.h"

#include <QString>

namespace EFilingLines {

// The twelve company lines of the header's Sender, Preparer and TaxPayer blocks: the element
// suffix, the company key, and the preparer key a reopened filing's sender values go to.
struct CompanyLine {
    const char* suffix;
    const char* companyKey;
    const char* preparerKey;
};
inline constexpr CompanyLine kCompanyLines[] = {
    {"Name", "name", "companyName35Field"},           {"EIN", "ein", "ein35Field"},
    {"ContactName", "contactname", "contactName35Field"}, {"Title", "contacttitle", "contactTitle35Field"},
    {"Address1", "address1", "addressLine135Field"},  {"Address2", "address2", "addressLine235Field"},
    {"City", "city", "city35Field"},                  {"State", "state", "state35Field"},
    {"Zip", "zipcode", "zipCode35Field"},             {"Phone", "phone", "phone35Field"},
    {"Fax", "fax", "fax35Field"},                     {"Email", "contactemail", "contactEmail35Field"},
};

// <name>value</name>, the value escaped.
inline QString element(const QString& name, const QString& value)
{
    return QStringLiteral("<%1>%2</%1>").arg(name, ZPRUtilities::validateXML(value));
}

} // namespace EFilingLines
