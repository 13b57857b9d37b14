#pragma once
// What a page's fills ask of the payroll-data reader and of the record managers it builds. The
// page never owns them: the reader implements ZPRPayrollDataLink and links itself to the pages
// it fills (ZPRForm::setPayrollDataLink); the employee list and the company state and local item
// lists implement the other three and are handed to ZPRForm::fillELIPIMs.
#include "platform/Decimal.h"

#include <QString>
#include <optional>

class ZPRDateObject;

class ZPRPayrollDataLink {
public:
    virtual ~ZPRPayrollDataLink() = default;

    // True when an entry of the reader's name-matching list names this payroll item.
    virtual bool pimAppearsInNameMatching(qint64 pimID) const = 0;
    // The state's (two letters) withholding and unemployment account IDs; empty when none.
    virtual QString returnWithholdingID(const QString& state) = 0;
    virtual QString returnUnemploymentID(const QString& state) = 0;
    // Kind 0 the company's EIN, 1 by state, 2 by tax-type id of the payroll item; empty otherwise.
    // Kind 2 may first let the user edit an account number that is not yet validated.
    virtual QString returnAccountID(qint32 matchKind, const QString& match) = 0;
};

// Sums over all employees of their local (ELI) and state (ESI) item records of one payroll item
// whose check date lies in the period: tax amounts and wages. Nothing when the sum is zero.
class ZPREmployeeItemSums {
public:
    virtual ~ZPREmployeeItemSums() = default;
    virtual std::optional<platform::Decimal> returnELITotal(const ZPRDateObject& period, qint64 pimID) const = 0;
    virtual std::optional<platform::Decimal> returnELIWages(const ZPRDateObject& period, qint64 pimID) const = 0;
    virtual std::optional<platform::Decimal> returnESITotal(const ZPRDateObject& period, qint64 pimID) const = 0;
    virtual std::optional<platform::Decimal> returnESIWages(const ZPRDateObject& period, qint64 pimID) const = 0;
};

// The rate of the first company state-item (CSI) or local-item (CLI) record of a payroll item.
class ZPRStateItemRates {
public:
    virtual ~ZPRStateItemRates() = default;
    virtual std::optional<platform::Decimal> returnCSIRate(qint64 pimID) const = 0;
};

class ZPRLocalItemRates {
public:
    virtual ~ZPRLocalItemRates() = default;
    virtual std::optional<platform::Decimal> returnCLIRate(qint64 pimID) const = 0;
};
