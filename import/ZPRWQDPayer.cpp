/*
 * Turns the columns of one payer record into fields, settles the kind of its TIN and copies the
 * result into the company store. The order matters: the kind of TIN decides which names stay and
 * how the TIN is written, and the finished TIN is then the key to the stored company.
 * updateStoredCompany notes whether anything differed, and a single save at the end covers all
 * values.
 */
#include "import/ZPRWQDPayer.h"

#include "base/ZPRUtilities.h"
#include "company/ReferenceValues.h"
#include "import/ZPRWQDPeople.h"
#include "import/ZPRWQDStoredCompany.h"
#include "import/ZPRWQDSupport.h"

void ZPRWQDPayer::initWithLine(const QStringList& columns)
{
    // QStringList::value gives an empty text for a missing column, so a short record leaves its
    // later fields empty instead of failing.
    tin = ZPRUtilities::validateEIN(columns.value(1));
    companyName = columns.value(2);
    firstName = columns.value(3);
    middleName = columns.value(4);
    lastName = columns.value(5);
    name = columns.value(6);
    transferAgent = columns.value(7);
    address1 = columns.value(8);
    address2 = columns.value(9);
    city = columns.value(10);
    state = columns.value(11);
    zipCode = columns.value(12);
    phone = columns.value(13);
    rtn = columns.value(14);
    title = columns.value(15);
    contactName = columns.value(16);
    email = columns.value(17);
    fax = columns.value(18);
    nonUSStateProvince = columns.value(19);
    nonUSPostalCode = columns.value(20);
    countryCode = columns.value(21);
    nationalIDNumber = columns.value(22);
    tinType = leadingWholeNumber(columns.value(23));
    suffix = columns.value(24);
    fullName = wqd::fullName(firstName, middleName, lastName);

    tinIsEIN = tinIsITIN = false;
    switch (tinType) {
    case 1: tinIsEIN = true; break;
    case 3: tinIsITIN = true; break;
    // Without a given type the text decides: "12-3456789" is an EIN by its hyphen, "912-34-5678"
    // an ITIN by its first digit, and "123-45-6789" neither.
    case 0:
        if (tin.size() > 2) {
            tinIsEIN = wqd::tinHasEINHyphen(tin);
            tinIsITIN = !tinIsEIN && wqd::tinIsITIN(tin);
        }
        break;
    default: break;
    }
    if (tinIsEIN) {
        // nameOf prefers a full name to a company name, so the person's name has to go for the
        // company name to count.
        fullName = QString("");
        // The same EIN written "12 3456789" or "123456789" is the same company, as for a CMP record.
        tin = ZPRWQDSupport::formatEIN(tin);
    } else if (!fullName.isEmpty() || !name.isEmpty()) {
        // Only a payer with some other name loses the company name; otherwise it would be left
        // with none.
        companyName = QString("");
    }

    // Cleared for each record, so that changes from an earlier one cannot cause a save.
    companyChanged = false;
    bool known = false;
    CompanyRecord& record = wqd::storedCompany(tin, known);
    // With neither flag set the type is stored as "SSN", which covers type 2 and also any number
    // not handled above.
    updateStoredCompany(record, QLatin1String(tinIsEIN ? "EIN" : tinIsITIN ? "ITIN" : "SSN"), QStringLiteral("tinType"));
    // The name the payer goes by; stored once, so that a name replaced on the way changes nothing.
    updateStoredCompany(record, wqd::nameOf(companyName, fullName, name), QStringLiteral("name"));
    const std::pair<const QString*, const char*> values[] = {
        {&address1, "address1"}, {&address2, "address2"}, {&city, "city"},        {&state, "state"},
        {&zipCode, "zipcode"},   {&phone, "phone"},       {&fax, "fax"},          {&contactName, "contactname"},
        {&title, "contacttitle"}, {&email, "contactemail"},
    };
    for (const auto& [value, key] : values)
        updateStoredCompany(record, *value, QString::fromLatin1(key));
    if (companyChanged)
        wqd::saveChangedCompany(known);
}

void ZPRWQDPayer::updateStoredCompany(CompanyRecord& record, const QString& data, const QString& key)
{
    // The flag is only raised here, never lowered, so one changed value among many is enough for
    // the save.
    if (wqd::storeValue(record, data, key))
        companyChanged = true;
}
