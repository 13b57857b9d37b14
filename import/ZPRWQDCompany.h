#pragma once
// The company of a data file's CMP record, as read (phones and EIN already formatted).
#include <QString>

class ZPRWQDCompany {
public:
    QString companyName;
    QString tradeName;
    QString addressLine1;
    QString addressLine2;
    QString city;
    QString state;
    QString county;
    QString countyCode;
    QString zipCode;
    QString country;
    QString countryCode;
    QString countryZipCode;     // postal code outside the United States
    QString dbaName;
    QString branch;
    QString taxArea;
    QString phoneNumber;
    QString phoneExtension;
    QString faxNumber;
    QString industryCode;
    QString ein;
    QString contactTitle;
    QString contactName;
    QString contactPhone;
    QString contactPhoneExtension;
    QString contactAddress;
    QString numberOfEmployees;  // read, filled nowhere
    QString emailAddress;
    QString terminationDate;    // read, filled nowhere
    QString contactFirstName;   // the contact name's first word
    QString contactLastName;    // its other words, joined by single blanks
    QString nonUSState;         // read, filled nowhere
};
