#pragma once
// The lines of the filing files: texts escaped for XML inside their elements and attributes.
#include "base/ZPRUtilities.h"

#include <QString>

namespace EFilingLines {

// The twelve company lines of the header's Sender, Preparer and TaxPayer blocks: the element
// suffix, the company key, the preparer key a reopened filing's sender values go to, and what the
// review calls the line.
struct CompanyLine {
    const char* suffix;
    const char* companyKey;
    const char* preparerKey;
    const char* label;
};
inline constexpr CompanyLine kCompanyLines[] = {
    {"Name", "name", "companyName35Field", "company name"},
    {"EIN", "ein", "ein35Field", "EIN"},
    {"ContactName", "contactname", "contactName35Field", "contact name"},
    {"Title", "contacttitle", "contactTitle35Field", "contact title"},
    {"Address1", "address1", "addressLine135Field", "address"},
    {"Address2", "address2", "addressLine235Field", "second address line"},
    {"City", "city", "city35Field", "city"},
    {"State", "state", "state35Field", "state"},
    {"Zip", "zipcode", "zipCode35Field", "ZIP code"},
    {"Phone", "phone", "phone35Field", "phone number"},
    {"Fax", "fax", "fax35Field", "fax number"},
    {"Email", "contactemail", "contactEmail35Field", "contact email"},
};

// <name>value</name>, the value escaped.
inline QString element(const QString& name, const QString& value)
{
    return QStringLiteral("<%1>%2</%1>").arg(name, ZPRUtilities::validateXML(value));
}

} // namespace EFilingLines
