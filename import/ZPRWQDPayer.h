#pragma once
// The payer of a 1099 data file (a PYR record). Reading one stores the payer in the company
// store under its TIN, as a company record does for a company.
#include <QString>
#include <QStringList>

struct CompanyRecord;

class ZPRWQDPayer {
public:
    QString tin;          // "-" after the second character when written without one; an EIN as "12-3456789"
    QString companyName;  // empty for a payer who is a person with a name
    QString firstName;
    QString middleName;
    QString lastName;
    QString fullName;     // the three names; empty for an EIN payer
    QString name;
    QString transferAgent;
    QString address1;
    QString address2;
    QString city;
    QString state;
    QString zipCode;
    QString phone;
    QString rtn;          // read, filled nowhere
    QString title;        // the contact's
    QString contactName;
    QString email;
    QString fax;
    QString nonUSStateProvince;
    QString nonUSPostalCode;
    QString countryCode;
    QString nationalIDNumber;
    QString suffix;
    qint64 tinType = 0;   // as written: 1 EIN, 2 SSN, 3 ITIN, 0 not given
    bool tinIsEIN = false;
    bool tinIsITIN = false;
    bool companyChanged = false;

    // Takes the padded columns of a PYR record, then finds the company of the TIN in the store
    // (made current) or adds it, and writes the payer's non-empty values into it: a changed
    // known company is written to the store's file, a new one opens the company setup wizard.
    void initWithLine(const QStringList& columns);
    // A non-empty text goes into the record under the key; a new or different value marks the
    // payer's company as changed.
    void updateStoredCompany(CompanyRecord& record, const QString& data, const QString& key);
};
