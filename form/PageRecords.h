#pragma once
// The value records of a page: its options (PGV), its payroll-data requirements (DAT) and its
// document numbers (DCN). Plain records, copied out by value; everything starts at zero.
#include <QtGlobal>

struct PGVData {
    bool queueableReport = false;
    bool monthlyBreakout = false;
    bool dontReorderVertically = false;
    bool printWarning = false;
    bool skipUnpaidEmployees = false;
    bool nextPageIsContinuation = false;
    bool supressCommasInNumbers = false;
    bool requestNewPrintingTemplateOnFirstPage = false;
    bool dontDisplayInList = false;
    bool paymentCoupon = false;
    bool upperCaseAllFields = false;
    bool formIsNOTCertified = false;
    bool pauseBeforePrintingThisPage = false;
    bool formIsntEfileable = false;
    bool dueDateIsReceivedDate = false;
    bool alwaysDisplayThisPage = false;
    bool employeesAreSortedBySSN = false;
    bool formUsesSSNMasking = false;
    bool onlyIncludeEmployeesWithUI = false;
    bool allowITINs = false;
    bool hasMixedQuarterlyAnnualData = false;
    bool promptForQuarterNumber = false;
    qint16 numberOfEmployeesPerPage = 0;
    qint16 numberOfEmployeesOnNextPage = 0;
    qint16 formType = 0;             // kept and written back; the DCN form type is the one that counts
    qint16 certificationLevel = 0;   // 3: print fields only; 4: not printable
    qint16 checkForm = 0;
    qint16 verticalGridSpace = 0;
    qint16 horizontalGridSpace = 0;
    qint16 verticalGridOffset = 0;
    qint16 horizontalGridOffset = 0;
    qint16 offSetForAligningFieldsAboveLines = 0;
    qint16 maximumPagesForReport = 0;
    float lengthOfPageInInches = 0;
    qint16 subtotalAfter = 0;
};

struct DATData {
    qint32 payrollDateLimiter = 0;
    qint32 quorvaneDateLimiter = 0;   // the period kind of the form
    bool requiresQuarterly = false;
    bool requiresMonthly = false;
    bool requiresDaily = false;
    bool requiresMixedAnnual = false;
};

struct DCNData {
    qint16 formVersion = 0;
    qint16 formRevision = 0;
    qint32 formType = 0;                // a ZPRFormType
    qint32 category = 0;
    qint32 priceClass = 0;
    qint32 totalUIWagesAlternative = 0;
    qint32 hrType = 0;
    char stateAbbreviation[3] = {0, 0, 0};   // two ASCII letters and a NUL, or empty
};

// The DCN form type; its texts are ZPRForm::stringFromFormType / formTypeFromString.
enum ZPRFormType : qint32 {
    c_FormType_Federal = 0,
    c_FormType_State = 1,
    c_FormType_SalesTax = 2,
    c_FormType_Local = 3,
    c_FormType_FUTA = 4,
    c_FormType_SUTA = 5,
    c_FormType_NewHire = 6,
    c_FormType_DirectDeposit = 7,
    c_FormType_W2 = 8,
    c_FormType_StateSUTA = 9,
    c_FormType_1099 = 10,
    c_FormType_W2_1099 = 11,
    c_FormType_CertifiedPayroll = 12,
    c_FormType_ACA = 13,
    c_FormType_StateLocal = 14,
    c_FormType_PaidFamilyLeave = 15,
};
