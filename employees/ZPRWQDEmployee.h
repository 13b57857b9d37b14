#pragma once
// One employee of a data file: the fields of its EMP record and its own checks (GEN), state items
// (ESI) and local items (ELI), which the records after its EMP record add to.
#include "employees/ZPRWQDELI.h"
#include "employees/ZPRWQDESI.h"
#include "employees/ZPRWQDGEN.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ZPRWQDFormSetHost;
class ZPRWQDPIMCodeManager;

class ZPRWQDEmployee {
public:
    ZPRWQDEmployee() = default;
    ZPRWQDEmployee& operator=(const ZPRWQDEmployee&) = delete;
    // The employee with all of its records, its items asking the payroll items of that manager.
    std::unique_ptr<ZPRWQDEmployee> copy(ZPRWQDPIMCodeManager* pimCodes) const;

    // Fills the fields from the EMP columns (padded to 66), makes a new entityID and gives the
    // managers the employee's state, the payroll items and the window.
    void initWithLineParts(const QStringList& columns, bool includeAll, const QStringList* stateStrings,
                           ZPRWQDFormSetHost* windowController);
    void genWithLineParts(const QStringList& columns, qint64 wqdID) { genManager.initWithLineParts(columns, wqdID); }
    // 0, or the unique id of the local item the ESI record is read as instead.
    qint64 esiWithLineParts(const QStringList& columns, qint64 wqdID, const ZPRWQDSupport* reader)
    {
        return esiManager.initWithLineParts(columns, wqdID, reader);
    }
    void eliWithLineParts(const QStringList& columns, qint64 wqdID, const ZPRWQDSupport* reader)
    {
        eliManager.initWithLineParts(columns, wqdID, reader);
    }

    // The non-empty ones of first, middle and last name, joined by single blanks.
    QString fullName() const;
    // Whether the employee belongs on a page of the state for the kind (2 pages and counts, 3
    // women, 1 a pay period at the date, 4 disabled); a New Hire set asks the hire date instead.
    bool employeeIsApplicable(qint32 kind, const ZPRDateObject& date, const QString& state) const;
    bool employeeHasOvertime(qint64 unused, const QString& state) const;
    // Month 1 to 3 of the report quarter: a state item's pay period starts or ends in it.
    bool workedOnTheTwelveth(qint64 monthOfQuarter) const;
    bool employeeTaxedByState(const QString& state) const { return esiManager.employeeTaxedByState(state); }
    void fillPayChecks(std::vector<ZPRPayCheck>& payChecks) const { esiManager.fillPayChecks(payChecks); }
    std::optional<platform::Decimal> returnELITotalForPIM(const ZPRDateObject& date, qint64 pimID) const
    {
        return eliManager.returnELITotalForPIM(date, pimID);
    }
    std::optional<platform::Decimal> returnELIWagesForPIM(const ZPRDateObject& date, qint64 pimID) const
    {
        return eliManager.returnELIWagesForPIM(date, pimID);
    }
    std::optional<platform::Decimal> returnESITotalForPIM(const ZPRDateObject& date, qint64 pimID) const
    {
        return esiManager.returnESITotalForPIM(date, pimID);
    }
    std::optional<platform::Decimal> returnESIWagesForPIM(const ZPRDateObject& date, qint64 pimID) const
    {
        return esiManager.returnESIWagesForPIM(date, pimID);
    }
    // The employee's state and local items on the W-2 statement at the row of the page (its
    // identity and federal boxes already written): the state items' fill, then the local items'
    // on the page it answered. Answers the page of the last statement, its row in matrixIndex;
    // none, after one alert naming the employee, when a further page could not be added.
    ZPRForm* fillW2(ZPRForm* page, const ZPRWQDPIMItems* pimItems, qint64& matrixIndex, const ZPRDateObject& date,
                    ZPRForm* firstForm);

    // Changes nothing: the window's list of states is not filled from here.
    void addToStateStrings(const QString& state, const QStringList* stateStrings) const;

    // The EMP record.
    QString firstName, middleName, lastName, nameSuffix;
    QString ssn;   // nine characters without "/" come formatted ddd-dd-dddd
    QString addressLine1, city, county, countyCode, state, zipCode, country, countryCode, nonUSPostalCode;
    bool female = false, disabled = false;
    std::optional<QDateTime> hireDate, fireDate, medicalCoverageDate, birthDate;
    QString payRate, exemptions;
    bool salaried = false, fullTime = false;
    QString title, stateOfHire, workType;
    bool healthBenefits = false;
    QString phone;
    bool seasonal = false;
    QString workersCompClass, workersCompSubClass, sutaState, maritalStatus, employeeID;
    bool statutory = false, retirementPlan = false, thirdPartySickPay = false, directDeposit = false;
    QString addressLine2;
    bool changed = false;
    QString email;
    bool electronicW2 = false;
    QString nonUSState;
    std::optional<QDateTime> rehireDate;
    QString employmentCode, fullOccupationalTitleOrCode, geographicCode;
    std::optional<QDateTime> pensionDate;
    QString nationalID, internalID;
    bool can_CPPQPPExempt = false, can_EIExempt = false, can_PPIPExempt = false;
    QString stateExemptions, ethnicity, CAEEOethnicity;

    QString wqdID;      // the number within the read, "%ld"
    QString entityID;   // a new upper-case UUID at every read
    ZPRWQDGENManager genManager;
    ZPRWQDESIManager esiManager;
    ZPRWQDELIManager eliManager;
    ZPRWQDPIMCodeManager* pimCodeManager = nullptr;
    ZPRWQDSupport* reader = nullptr;   // of the read that made the employee
    const ZPRDateObject* formDate = nullptr;   // the read's report period; none before its DAT record
    std::optional<QDateTime> reportStart, reportEnd;   // page 1's report range, set by the page fill
    bool includeAll = false;

private:
    ZPRWQDEmployee(const ZPRWQDEmployee&) = default;
};
