#pragma once
// One recipient of a 1099 data file: its RCP record, completed by the RMG (1099-MISC amounts),
// RNG (1099-NEC amounts) and RNS (state rows) records that follow it.
#include "platform/Decimal.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class ZPRForm;

// One state row: "RNSPIMID", "RNSState", "stateTaxWithheld", "payersStateID" and
// "stateTaxableAmount", texts as written.
using ZPRRNSRecord = QMap<QString, QString>;

class ZPRRecipient {
public:
    using Decimal = platform::Decimal;

    QString tin;   // as written
    QString company;
    QString firstName;
    QString middleName;
    QString lastName;
    QString fullName;
    QString name;
    QString additionalNames;
    QString address1;
    QString address2;
    QString city;
    QString state;
    QString zipCode;
    QString accountNumber;
    QString nonUSState;
    QString nonUSPostalCode;
    QString countryCode;
    QString nationalIDNumber;
    QString internalID;
    QString nationalEIN;
    QString email;
    QString sortText;
    QString entityID;   // a new upper-case UUID for every recipient
    qint64 tinType = 0; // 1 EIN, 2 SSN, 3 ITIN, 4 none
    bool secondTINNotice = false;
    bool changed = false;
    bool electronic1099 = false;
    bool fatca = false;
    qint32 recipientTypeCode = 0;
    Decimal federalWithheld;
    Decimal nonEmployeeCompensation;
    bool directSales = false;
    QString destinationState;
    bool RMGValid = false;
    Decimal rents;
    Decimal royalties;
    Decimal otherIncome;
    Decimal fishingBoat;
    Decimal medicalPayments;
    Decimal substitutePayments;
    Decimal cropInsurance;
    Decimal excessGoldenParachute;
    Decimal grossProceeds;
    Decimal section409ADeferrals;
    Decimal section409AIncome;
    Decimal fishPurchasedForResale;
    bool RNGValid = false;
    bool RNSValid = false;
    QList<ZPRRNSRecord> RNSRecords;
    // Nothing fills these; the state rows stay in RNSRecords.
    QString RNSPIMID;
    QString RNSState;
    QString payersStateID;
    Decimal stateTaxWithheld;
    Decimal stateTaxableAmount;

    // Each takes the padded columns of its record. RMG and RNG share the nonemployee
    // compensation, withholding, direct-sales flag and destination state: the later record wins.
    void initWithRCP(const QStringList& columns);
    // A province, a foreign postal code or a country other than the United States.
    bool livesAbroad() const;
    void initWithRMG(const QStringList& columns);
    void initWithRNG(const QStringList& columns);
    void initWithRNS(const QStringList& columns);

    // A statement has two state rows: a recipient of more state rows has further statements.
    static constexpr qsizetype kStateRowsPerStatement = 2;
    qsizetype statementCount() const;
    // The recipient's statement (0 the first) in slot matrixIndex of a 1099 page: the row of that
    // index of its matrix fields and the index-th of its plain fields. The MISC and the NEC names
    // are both filled; a page has the fields of its own form. A further statement has the
    // recipient and its own state rows, and no amounts of the first.
    void fillFromWQD(ZPRForm& page, qint64 matrixIndex, qsizetype statement = 0) const;

    // The name the recipient goes by: its name, else its full name, else its company name.
    QString displayName() const;
};
