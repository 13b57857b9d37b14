#pragma once
// What the e-file road of a W-2 or 1099 set asks the user before it prints and files: the e-file
// option of the run, and the contact and payer data of the W-3 or 1096 transmittal. The sheets
// that ask stand above the form window; the program installs them as one object of this kind
// (FormWindowServices::optionSheets). Transmittal answers are kept per EIN, so the set of a
// second company in the same run is never filed with the first company's contact or numbers.
#include <QString>
#include <QtGlobal>

class QWidget;

// The W-3 options of one successful Continue.
struct ZPRW3Options {
    bool payer941 = false, payer943 = false, payer944 = false, payerCT1 = false;
    bool payerHouseholdEmp = false, payerMedicareGovtEmp = false, payerMilitary = false;
    bool payer3rdPartySickPay = false;   // not a kind of payer
    qint64 kindOfEmployer = 0;           // 0 none, 1 501c non-govt, 2 state/local non-501c, 3 state/local 501c, 4 federal
    QString establishmentNumber, otherEIN, field13, field14;
    QString contact, email, fax, phone;
    QString HIREExemptWagesAndTips;
    QString employmentCode;              // of the one kind of payer chosen; "" when none
    bool validated = false;
};

// The 1096 options of one successful Continue.
struct ZPR1096Options {
    QString contact, email, fax, phone, ein, ssn;
};

class EFileOptionSheets {
public:
    // E-file option codes the two option sheets answer.
    static constexpr qint64 kPrintTransmittal = -2;
    static constexpr qint64 kCancelled = -1;
    static constexpr qint64 kPrintOnly = 0;
    static constexpr qint64 kFederal = 1;
    static constexpr qint64 kState = 2;
    static constexpr qint64 kFederalAndState = 3;
    static constexpr qint64 kCompleteService = 15;

    virtual ~EFileOptionSheets() = default;

    // The W-2 sheet: -2, -1, 0, 1, 2, 3 or 15. The 1099 sheet: -2, -1, 0 or 1.
    virtual qint64 openW2EFileOptions(QWidget* window) = 0;
    virtual qint64 open1099EFileOptions(QWidget* window) = 0;

    // The validated W-3 options of the EIN; null before a successful Continue for it, and while
    // the sheet is shown again for it.
    virtual const ZPRW3Options* w3Options(const QString& ein) const = 0;
    // The options of the EIN's last successful Continue, validated or not; null when none.
    virtual const ZPRW3Options* lastW3Options(const QString& ein) const = 0;
    // Shows the W-3 sheet for the EIN; false when it was cancelled.
    virtual bool showW3Options(QWidget* window, const QString& ein) = 0;

    // The verified 1096 options of the EIN; null before a successful Continue for it.
    virtual const ZPR1096Options* options1096(const QString& ein) const = 0;
    // Shows the 1096 sheet for the EIN; false when it was cancelled.
    virtual bool show1096Options(QWidget* window, const QString& ein) = 0;
};
