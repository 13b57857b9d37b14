/*
 * Loads one employee from the columns of an import line and decides whether that employee belongs
 * on a form page. Loading fills the plain fields, then hands the PIM code manager and the reader
 * to the state and local record managers, so both must be set on the employee beforehand. The page
 * tests combine the employee's own flags and dates with what the record managers find. The
 * new-hire form is judged on state and hire date alone.
 */
#include "employees/ZPRWQDEmployee.h"

#include "base/StringUtilities.h"
#include "base/ZPRUtilities.h"
#include "employees/ZPRWQDEmployeeManager.h"
#include "platform/SystemLog.h"

#include <QUuid>

namespace {

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

void ZPRWQDEmployee::initWithLineParts(const QStringList& c, bool includeAllOption, const QStringList* stateStrings,
                                       ZPRWQDFormSetHost* windowController)
{
    // QStringList::value answers an empty string past the end of the list, so a short line leaves
    // its missing columns empty instead of failing.
    const auto flag = [&](int i) { return ZPRUtilities::stringToBoolean(c.value(i)); };
    const auto date = [&](int i) { return ZPRUtilities::stringToDate(c.value(i)); };
    includeAll = includeAllOption;
    firstName = c.value(1);
    middleName = c.value(2);
    lastName = c.value(3);
    nameSuffix = c.value(4);
    ssn = StringUtilities::formatSSN(c.value(5));
    addressLine1 = c.value(6);
    city = c.value(7);
    county = c.value(8);
    countyCode = c.value(9);
    state = c.value(10);
    zipCode = c.value(11);
    country = c.value(12);
    countryCode = c.value(13);
    nonUSPostalCode = c.value(14);
    female = flag(22);
    disabled = flag(23);
    hireDate = date(24);
    fireDate = date(25);
    medicalCoverageDate = date(26);
    birthDate = date(27);
    payRate = c.value(28);
    exemptions = c.value(29);
    const QString salary = c.value(30);
    // The empty test must come first because the first character is read next. "Salary" and "s"
    // both count, "Hourly" does not.
    salaried = !salary.isEmpty() && (salary[0] == QLatin1Char('S') || salary[0] == QLatin1Char('s'));
    fullTime = flag(31);
    title = c.value(32);
    stateOfHire = c.value(33);
    workType = c.value(34);
    healthBenefits = flag(36);
    phone = c.value(37);
    seasonal = flag(38);
    workersCompClass = c.value(39);
    workersCompSubClass = c.value(40);
    sutaState = c.value(41);
    maritalStatus = c.value(42);
    employeeID = c.value(43);
    statutory = flag(44);
    retirementPlan = flag(45);
    thirdPartySickPay = flag(46);
    directDeposit = flag(47);
    addressLine2 = c.value(48);
    changed = flag(49);
    email = c.value(50);
    electronicW2 = flag(51);
    nonUSState = c.value(52);
    rehireDate = date(53);
    employmentCode = c.value(54);
    fullOccupationalTitleOrCode = c.value(55);
    geographicCode = c.value(56);
    pensionDate = date(57);
    nationalID = c.value(58);
    internalID = c.value(59);
    can_CPPQPPExempt = flag(60);
    can_EIExempt = flag(61);
    can_PPIPExempt = flag(62);
    stateExemptions = c.value(63);
    ethnicity = c.value(64);
    CAEEOethnicity = c.value(65);

    // Its text is hex digits and dashes: made upper case as bytes.
    entityID = QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::WithoutBraces).toUpper());
    genManager.setState(state);
    // The record managers keep the pointer given here; changing the employee's own pimCodeManager
    // later does not reach them.
    esiManager.setPimCodeManager(pimCodeManager);
    esiManager.setWindowController(windowController);
    esiManager.setReader(reader);
    eliManager.setPimCodeManager(pimCodeManager);
    eliManager.setReader(reader);
    if (!state.isEmpty())
        addToStateStrings(state, stateStrings);
}

std::unique_ptr<ZPRWQDEmployee> ZPRWQDEmployee::copy(ZPRWQDPIMCodeManager* pimCodes) const
{
    std::unique_ptr<ZPRWQDEmployee> employee(new ZPRWQDEmployee(*this));
    // The copied record managers still point at the original's PIM code manager, so all three
    // pointers are switched together. Missing one would make the copy look up items in the wrong
    // place.
    employee->pimCodeManager = pimCodes;
    employee->esiManager.setPimCodeManager(pimCodes);
    employee->eliManager.setPimCodeManager(pimCodes);
    return employee;
}

void ZPRWQDEmployee::addToStateStrings(const QString&, const QStringList*) const {}

QString ZPRWQDEmployee::fullName() const
{
    QStringList parts;
    // Empty parts are skipped so that no double space appears: "Ann", "" and "Lee" give "Ann Lee".
    // The suffix is left out.
    for (const QString* part : {&firstName, &middleName, &lastName})
        if (!part->isEmpty())
            parts.append(*part);
    return parts.join(QLatin1Char(' '));
}

bool ZPRWQDEmployee::employeeIsApplicable(qint32 kind, const ZPRDateObject& date, const QString& pageState) const
{
    if (ZPRWQDEmployeeManager::firstFormType() == ZPRWQDEmployeeManager::NewHireFormType) {
        // The page may name either the home state or the state of hire. The kind and the date play
        // no part for this form.
        if (!sameText(pageState, state) && !sameText(pageState, stateOfHire))
            return false;
        // Without a hire date the employee is new in no report range.
        if (!hireDate || !reportStart || !reportEnd)
            return false;
        return ZPRDateObject().initWithNSDate(*hireDate).objectAppearsInDateRange(*reportStart, *reportEnd);
    }
    // These cases can reject an employee but not accept one: whoever passes still meets the tests
    // below, and includeAll does not override a rejection.
    switch (kind) {
    case 1:
        if (!esiManager.esiExistsForDateRange(date))
            return false;
        break;
    case 3:
        if (!female)
            return false;
        break;
    case 4:
        if (!disabled)
            return false;
        break;
    case 5:
        platform::systemLog(QStringLiteral("**** OOPS ****"));
        break;
    default:
        break;
    }
    // With includeAll the page's state is not looked at; kind 2 still needs a state record dated
    // in the period.
    if (includeAll)
        return kind == 2 ? esiManager.esiExistsForDate(date) : true;
    // Tested before kind 2, so an "FE" page of that kind is decided by genManager and not by the
    // state records.
    if (sameText(pageState, QStringLiteral("FE")))
        return genManager.genExistsForDate(date);
    if (kind == 2 && !pageState.isEmpty())
        return esiManager.esiExistsForState(date, pageState);
    return true;
}

bool ZPRWQDEmployee::employeeHasOvertime(qint64, const QString& pageState) const
{
    return pageState.isEmpty() || esiManager.esiOTExistsForState(pageState);
}

bool ZPRWQDEmployee::workedOnTheTwelveth(qint64 monthOfQuarter) const
{
    if (!formDate)
        return false;
    const qint64 quarter = formDate->quarter();
    // Without these bounds a quarter of 0 would give a month below 1.
    if (quarter < 1 || quarter > 4 || monthOfQuarter < 1 || monthOfQuarter > 3)
        return false;
    // Turns the month's place in the quarter into a calendar month: the 2nd month of quarter 3 is
    // 2 + 3 * 2 = 8.
    return esiManager.esiExistsForMonth(monthOfQuarter + 3 * (quarter - 1), formDate->year());
}
