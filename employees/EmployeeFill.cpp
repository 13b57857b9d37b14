// The employee data every page of a set gets before it is calculated: employee counts, company
// totals, the quarterly FUTA tax and the monthly 941 liability.
#include "employees/ZPRWQDEmployeeManager.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDValues.h"

using platform::Decimal;

namespace {

void write(ZPRForm& page, const QString& name, const QString& text, qint64 lengthCheck = 0)
{
    page.fillFromWQD(name, lengthCheck, 1, ContentObject::text(text));
}

// GEN value codes of the company totals.
enum Gen { Gross = 1, Net, Eic, SSWages, SSTips, SSWithheld, SSMatch, MediWages, MediWithheld, MediMatch,
           AddlMediWages, AddlMediTax, FedWages, FedWithheld, FutaWages, FutaTotalWages, FutaWithheld, EEOHours,
           EEOHoursPaid };

} // namespace

Decimal ZPRWQDEmployeeManager::returnGENTotal(qint32 code, const ZPRDateObject& date) const
{
    Decimal total;
    for (const auto& employee : m_employees)
        total = wqd::addRounded(total, employee->genManager.returnGENValue(code, date));
    return total;
}

void ZPRWQDEmployeeManager::fillFromWQD(const ZPRDateObject& date, const ZPRFormArray& formSet)
{
    if (m_employeesAreSortedBySSN)
        sortBySSN();
    if (formSet.isEmpty() || !formSet.first())
        return;
    const ZPRForm& first = *formSet.first();
    setFirstFormType(first.returnFormType());
    const auto at = [](const QDate& day) {
        return day.isValid() ? std::optional<QDateTime>(QDateTime(day, QTime(0, 0))) : std::nullopt;
    };
    for (const auto& employee : m_employees) {
        employee->reportStart = at(first.reportStart);
        employee->reportEnd = at(first.reportEnd);
    }
    const auto count = [](qint64 value) { return QString::number(value); };
    const auto amount = [](const Decimal& value) { return wqd::fieldText(value); };
    const QList<std::pair<const char*, qint32>> totals = {
        {"Gross", Gross}, {"Net", Net}, {"SS Wages", SSWages}, {"SS Tips", SSTips}, {"SS Withheld", SSWithheld},
        {"Medi Wages", MediWages}, {"Medi Withheld", MediWithheld}, {"Additional Medi Wages", AddlMediWages},
        {"All Federal Wages", FedWages}, {"Federal Wages", FedWages}, {"Federal Withheld", FedWithheld},
        {"FUTA Wages", FutaWages}, {"Total FUTA Wages", FutaTotalWages}, {"FUTA Withheld", FutaWithheld},
        {"EEO Hours", EEOHours}, {"EEO Hours Paid", EEOHoursPaid}};
    const char* const futaFields[] = {"1st Quarter FUTA Withheld", "2nd Quarter FUTA Withheld",
                                      "3rd Quarter FUTA Withheld", "4th Quarter FUTA Withheld"};

    // The same values go on every page: worked out once.
    QList<std::pair<QString, QString>> values;
    const char* const counts[] = {"EmpCount0112", "EmpCount0212", "EmpCount0312"};
    const char* const femaleCounts[] = {"FemaleEmpCount0112", "FemaleEmpCount0212", "FemaleEmpCount0312"};
    for (qint32 month = 0; month < 3; ++month) {
        values.append({QString::fromLatin1(counts[month]), count(returnEmployeeCount(2, month + 2))});
        values.append({QString::fromLatin1(femaleCounts[month]), count(returnEmployeeCount(3, month + 2))});
    }
    const QString numEmps = count(returnEmployeeCount(2, 1));
    values.append({QStringLiteral("NumEmps"), numEmps});
    values.append({QStringLiteral("NumAppEmps"), numEmps});
    values.append({QStringLiteral("NumOTEmps"), count(returnOTEmployeeCount(0))});
    for (const auto& [name, code] : totals)
        values.append({QString::fromLatin1(name), amount(returnGENTotal(code, date))});
    values.append({QStringLiteral("SS Wages_Tips"),
                   amount(wqd::addRounded(returnGENTotal(SSWages, date), returnGENTotal(SSTips, date)))});
    for (qint64 quarter = 1; quarter <= 4; ++quarter) {
        ZPRDateObject period = date.copy();
        period.setQuarter(quarter);
        values.append({QString::fromLatin1(futaFields[quarter - 1]), amount(returnGENTotal(FutaWithheld, period))});
    }
    // The 941 liability of each month: of the report quarter, or of the year when the period has
    // neither quarter nor month; none for a monthly period.
    QList<std::pair<qint64, qint64>> months;   // field number, month of the year
    if (date.quarter() >= 1 && date.quarter() <= 4) {
        for (qint64 m = 1; m <= 3; ++m)
            months.append({m, 3 * (date.quarter() - 1) + m});
    } else if (date.quarter() == 0 && date.month() == 0 && date.year() != 0) {
        for (qint64 m = 1; m <= 12; ++m)
            months.append({m, m});
    }
    QList<std::pair<QString, QString>> liabilities;
    for (const auto& [number, month] : months) {
        ZPRDateObject period = date.copy();
        period.setQuarter(0);
        period.setMonth(month);
        Decimal liability;
        for (const auto& employee : m_employees) {
            const ZPRWQDGENManager& checks = employee->genManager;
            for (qint32 code : {SSWithheld, MediWithheld, FedWithheld, SSMatch, MediMatch, AddlMediTax})
                liability = wqd::addRounded(liability, checks.returnGENValue(code, period));
            liability = wqd::addRounded(liability, -checks.returnGENValue(Eic, period));
        }
        liabilities.append({QStringLiteral("941M%1Total").arg(number), amount(liability)});
    }
    for (ZPRForm* page : formSet) {
        if (!page)
            continue;
        for (const auto& [name, text] : values)
            write(*page, name, text);
        for (const auto& [name, text] : liabilities)
            write(*page, name, text, -1);
    }
}
