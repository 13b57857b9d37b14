// The company record: the company store updated from the file, and the company and preparer
// fields of every page.
#include "import/ZPRWQDSupport.h"

#include "base/ZPRUtilities.h"
#include "company/ZPRCompanyData.h"
#include "company/ZPRSQLSupport.h"
#include "company/ZPRTaxTableSupport.h"
#include "field/ContentObject.h"
#include "field/FieldKinds.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDStoredCompany.h"

#include <algorithm>

namespace {

// Keeps just the ASCII digits, in their order, so "(831) 555-0100" gives "8315550100". Digits of
// other scripts are dropped as well, which QChar::isDigit would let through. A text without any
// gives an empty string, so the callers test the length before they cut it.
QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    return digits;
}

// The company keys of the store each file value goes under, in the order they are written.
struct StoredValue {
    // A pointer to member lets one table serve both directions: handleCMP writes the file's values
    // to the store through it, and mergeZPRCompanyData reads the empty ones back.
    QString ZPRWQDCompany::*value;
    const char* key;
};
// A company value outside this table, such as the county, the DBA name or the tax area, is neither
// stored by handleCMP nor filled from the store when the file leaves it empty. The EIN is left out
// because it is what finds the record.
constexpr StoredValue kStoredValues[] = {
    {&ZPRWQDCompany::companyName, "name"},
    {&ZPRWQDCompany::tradeName, "tradename"},
    {&ZPRWQDCompany::addressLine1, "address1"},
    {&ZPRWQDCompany::addressLine2, "address2"},
    {&ZPRWQDCompany::city, "city"},
    {&ZPRWQDCompany::state, "state"},
    {&ZPRWQDCompany::zipCode, "zipcode"},
    {&ZPRWQDCompany::phoneNumber, "phone"},
    {&ZPRWQDCompany::phoneExtension, "extension"},
    {&ZPRWQDCompany::faxNumber, "fax"},
    {&ZPRWQDCompany::contactName, "contactname"},
    {&ZPRWQDCompany::contactTitle, "contacttitle"},
    {&ZPRWQDCompany::emailAddress, "contactemail"},
    {&ZPRWQDCompany::contactPhone, "contactphone"},
    {&ZPRWQDCompany::contactPhoneExtension, "contactextension"},
    {&ZPRWQDCompany::contactAddress, "contactaddress"},
};

} // namespace

// Formatting a formatted number again gives the same text, so values from the file and from the
// store may both pass through here. An extension inside the text counts too: "831-555-0100 x12"
// has twelve digits and comes back unchanged.
QString ZPRWQDSupport::formatPhoneNumber(const QString& text)
{
    QString digits = digitsOf(text);
    // A number written with the country code ("1-831-555-0100") is the same ten digits.
    if (digits.size() == 11 && digits.front() == QLatin1Char('1'))
        digits.remove(0, 1);
    if (digits.size() != 10)
        return text;
    return QStringLiteral("(%1) %2-%3").arg(digits.left(3), digits.mid(3, 3), digits.mid(6));
}

QString ZPRWQDSupport::formatEIN(const QString& text)
{
    // A dash already written is dropped here and set again below, so "12-3456789" and "123456789"
    // give the same key for the company store. The length is not checked: "123" becomes "12-3".
    const QString digits = digitsOf(text);
    return digits.size() < 2 ? digits : digits.left(2) + QLatin1Char('-') + digits.mid(2);
}

QString ZPRWQDSupport::combineThreeNames(const QString& first, const QString& second, const QString& third)
{
    QString result = first.isEmpty() ? QString("") : first;
    // Both texts go into a single arg() call, so a "%1" or "%2" inside a name stays plain text and
    // is not replaced.
    for (const QString* name : {&second, &third})
        if (!name->isEmpty())
            result = QStringLiteral("%1 %2").arg(result, *name);
    return result;
}

// Works in three passes, because the last one overwrites the state tax type by which the first
// finds its items. Both lists are changed in place, so the ids given here are still in the
// conversions at the next company record.
void ZPRWQDSupport::convertGlobalTTToUniqueID(QList<ZPRESIToELIConversion>& conversions, ZPRWQDPIMItems& items,
                                              const ZPRTaxTableSupport* taxTables)
{
    qint64 highest = 0;
    for (ZPRESIToELIConversion& conversion : conversions) {
        // There is no early exit: the highest id needs every item, and the last match wins. Items
        // converted at an earlier company record no longer have the state tax type, so without a
        // new match the conversion keeps the state id it learned then.
        for (const auto& item : items) {
            highest = std::max(highest, item->uniqueIdentifierAsInt);
            if (conversion.ESIIdentifier == item->pimIDTaxTypeAsInt)
                conversion.ESIUniqueID = item->uniqueIdentifierAsInt;
        }
    }
    // A conversion numbered by an earlier company record keeps its id: the items converted then
    // carry it, and state records read later are booked under it.
    qint64 next = highest;
    // With a highest item id of 12, two conversions still at 0 get 13 and 14, whether or not an
    // item matches them.
    for (ZPRESIToELIConversion& conversion : conversions)
        if (conversion.ELIUniqueID == 0)
            conversion.ELIUniqueID = ++next;
    // All items of one state tax type end up with the same local unique id, so records booked
    // under that id no longer tell them apart.
    for (const ZPRESIToELIConversion& conversion : conversions) {
        for (const auto& item : items) {
            if (item->pimIDTaxTypeAsInt != conversion.ESIIdentifier)
                continue;
            // The number and the text of the tax type and of the id must change together, since
            // lookups use either form. The text has to be set before the W-2 name is looked up by
            // it.
            item->pimIDTaxTypeAsInt = conversion.ELIIdentifier;
            item->pimIDTaxType = QString::number(conversion.ELIIdentifier);
            item->uniqueIdentifierAsInt = conversion.ELIUniqueID;
            item->uniqueIdentifier = QString::number(conversion.ELIUniqueID);
            // Box 20 names the local tax it now is, not the state item's (empty) name.
            if (taxTables)
                item->w2Locality = taxTables->returnW2NameFromPIMID(item->pimIDTaxType);
        }
    }
}

// The flag is only raised here, never lowered, so one differing value among many is enough. The
// caller clears it before the first value of a company.
void ZPRWQDSupport::updateStoredCompany(CompanyRecord& record, const QString& data, const QString& key)
{
    if (wqd::storeValue(record, data, key))
        m_companyChanged = true;
}

void ZPRWQDSupport::mergeZPRCompanyData()
{
    const CompanyRecord* record = ZPRCompanyData::sharedInstance().currentCompany();
    if (!m_companyData || !record)
        return;
    // A value from the file wins; the store fills gaps only. A key the record lacks leaves the
    // value empty, and a stored phone such as "8315550100" gets the same format as one from the
    // file.
    for (const StoredValue& stored : kStoredValues) {
        QString& value = (*m_companyData).*stored.value;
        if (!value.isEmpty())
            continue;
        if (const std::optional<QString> text = record->value(QString::fromLatin1(stored.key))) {
            const bool phone = stored.value == &ZPRWQDCompany::phoneNumber || stored.value == &ZPRWQDCompany::contactPhone;
            value = phone ? formatPhoneNumber(*text) : *text;
        }
    }
}

void ZPRWQDSupport::handleCMP(QStringList columns, ZPRFormArray* formSet, QString& ein)
{
    ZPRSQLSupport& sql = ZPRSQLSupport::sharedInstance();
    // Runs on the payroll items read so far; items of later PIM records are not converted by this
    // call. The fallback to the shared tax tables means converted items have their W-2 locality
    // renamed here in every case.
    convertGlobalTTToUniqueID(sql.ESIToELIConversions(), *m_managers.pimItems,
                              m_taxTableSupport ? m_taxTableSupport : &ZPRTaxTableSupport::sharedInstance());

    // The columns below are indexed without a check, up to columns[35], so the minimum for CMP
    // must not fall below 36. Column 0 is the tag.
    ZPRUtilities::validateArray(columns, minimumColumns(ZPRWQDTag::CMP));
    ZPRWQDCompany company;
    company.companyName = columns[1];
    company.tradeName = columns[2];
    company.addressLine1 = columns[3];
    company.addressLine2 = columns[4];
    company.city = columns[5];
    company.state = columns[6];
    company.county = columns[7];
    company.countyCode = columns[8];
    company.zipCode = columns[9];
    company.country = columns[10];
    company.countryCode = columns[11];
    company.countryZipCode = columns[12];
    company.dbaName = columns[13];
    company.branch = columns[14];
    company.taxArea = columns[15];
    company.phoneNumber = formatPhoneNumber(columns[16]);
    company.phoneExtension = columns[17];
    company.faxNumber = columns[18];
    company.industryCode = columns[19];
    company.ein = formatEIN(columns[20]);
    company.contactTitle = columns[23];
    company.contactName = columns[24];
    // The first word is the first name and all the rest the last name: "Mary Ann Smith" gives
    // "Mary" and "Ann Smith". Repeated blanks are skipped, and a single word leaves the last name
    // empty.
    const QStringList words = company.contactName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    company.contactFirstName = words.value(0, QString(""));
    company.contactLastName = words.mid(1).join(QLatin1Char(' '));
    company.contactPhone = formatPhoneNumber(columns[25]);
    company.contactPhoneExtension = columns[26];
    company.contactAddress = columns[27];
    company.numberOfEmployees = columns[28];
    company.emailAddress = columns[30];
    company.terminationDate = columns[34];
    company.nonUSState = columns[35];
    // Replaces the company of an earlier record whole, and must come before mergeZPRCompanyData,
    // which fills the gaps in this member and not in the local copy.
    m_companyData = company;
    ein = company.ein;

    // The company by its EIN, made current; a new one is added as the current company.
    m_companyChanged = false;
    bool known = false;
    // The reference leads into the store, so the updates below change the stored record directly.
    // Empty values of the file do not overwrite what is there.
    CompanyRecord& record = wqd::storedCompany(company.ein, known);
    for (const StoredValue& stored : kStoredValues)
        updateStoredCompany(record, company.*stored.value, QString::fromLatin1(stored.key));
    // Comes before the save, so that account IDs added to the company are part of what is written.
    m_managers.pimCodeManager->checkStateLocalIDs();
    if (m_companyChanged)
        wqd::saveChangedCompany(known);
    // Comes after the save step, so that what this step leaves in the current company can still
    // fill the file's gaps.
    mergeZPRCompanyData();
    // While page fills wait, only the flag is set and the pages stay untouched, so a read that
    // stops later has changed none of them.
    if (formSet && m_pageFillsWait)
        m_companyFillWaits = true;
    else if (formSet)
        fillCompanyFields(*formSet);
}

// Needs company data to be present, as it is dereferenced unchecked. Company fields come from that
// data, preparer fields from the "35Field" keys of the store's current company.
void ZPRWQDSupport::fillCompanyFields(const ZPRFormArray& formSet) const
{
    const ZPRWQDCompany& c = *m_companyData;
    const CompanyRecord* preparer = ZPRCompanyData::sharedInstance().currentCompany();
    // Keeps a missing key apart from an empty text. preparerText gives up that difference;
    // "DPhone" keeps it, so without a stored phone it gets an empty content object while "PPhone"
    // gets the text "".
    const auto stored = [&](const char* key) {
        return preparer ? preparer->value(QString::fromLatin1(key)) : std::nullopt;
    };
    const auto preparerText = [&](const char* key) { return stored(key).value_or(QString("")); };
    const QString address = c.addressLine2.isEmpty() ? c.addressLine1
                                                     : QStringLiteral("%1\n%2").arg(c.addressLine1, c.addressLine2);
    const QString contact = combineThreeNames(preparerText("firstName35Field"), preparerText("middleName35Field"),
                                              preparerText("lastName35Field"));
    const std::optional<QString> preparerPhone = stored("phone35Field");
    const QString cityStateZip = QStringLiteral("%1, %2 %3").arg(c.city, c.state, c.zipCode);
    // The fills run in this order on each page, so where two names reach the same field the later
    // entry stays.
    const QList<std::pair<const char*, std::optional<QString>>> fills = {
        {"CName", c.companyName},
        {"DName", preparerText("companyName35Field")},
        {"PName", preparerText("companyName35Field")},
        {"PTIN", preparerText("tin35Field")},
        {"PEIN", preparerText("ein35Field")},
        {"PContact", contact},
        {"PPhone", preparerText("phone35Field")},
        {"PAddress1", preparerText("addressLine135Field")},
        {"PCity", preparerText("city35Field")},
        {"PState", preparerText("state35Field")},
        {"PZip", preparerText("zipCode35Field")},
        {"TradeName", c.tradeName},
        {"CAddress", address},
        {"CAddress1", c.addressLine1},
        {"CAddress2", c.addressLine2},
        {"CCity", c.city},
        {"CState", c.state},
        {"CCounty", c.county},
        {"CCountyCode", c.countyCode},
        {"County Code", c.countyCode},
        {"CZip", c.zipCode},
        {"CACSZ", QStringLiteral("%1\n%2").arg(address, cityStateZip)},
        // "CCS" also reaches the "CCSZ" fields by its first letters, so it comes first and the
        // "CCSZ" fields keep their ZIP code.
        {"CCS", QStringLiteral("%1, %2").arg(c.city, c.state)},
        {"CCSZ", cityStateZip},
        {"CNACSZ", QStringLiteral("%1\n%2\n%3").arg(c.companyName, address, cityStateZip)},
        {"CCountry", c.country},
        {"CCountryCode", c.countryCode},
        {"CNon-US Zip", c.countryZipCode},
        {"CCountryZip", c.countryZipCode},
        {"DBA Name", c.dbaName},
        {"Branch", c.branch},
        {"Tax Area", c.taxArea},
        {"CPhone", c.phoneNumber},
        {"DPhone", preparerPhone},
        {"CPhoneExt", c.phoneExtension},
        {"CFax", c.faxNumber},
        {"Industry Code", c.industryCode},
        {"EIN", c.ein},
        {"CContact", c.contactName},
        {"CContactFirst", c.contactFirstName},
        {"CContactLast", c.contactLastName},
        {"Title", c.contactTitle},
        {"Email", c.emailAddress},
        {"Email Address", c.emailAddress},
        {"CContactPhone", c.contactPhone},
        {"CContactPhoneExt", c.contactPhoneExtension},
        {"CContactAddress", c.contactAddress},
        // Nothing before a VER record has named the maker.
        {"Vendor Code", m_sourceVendor.isNull() ? std::nullopt : std::optional(m_sourceVendor)},
    };
    // The set may hold null entries, which are skipped.
    for (ZPRForm* page : formSet) {
        if (!page)
            continue;
        for (const auto& [name, value] : fills)
            page->fillFromWQD(QString::fromLatin1(name), -1, c_ContentType_String,
                              value ? ContentObject::text(*value) : ContentObject());
    }
}
