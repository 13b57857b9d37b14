// The employee data every page of a set gets before it is calculated: employee counts, company
// totals, the quarterly FUTA tax and the monthly 941 liability.
#include "employees/ZPRWQDEmployeeManager.h"
#include "company/ZPRTaxTableSupport.h"
#include "field/FieldKinds.h"
#include "form/NameCompare.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDSupport.h"
#include "import/ZPRWQDValues.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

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

// The tax types of the employee's uncollected social security and Medicare tax: on tips (W-2
// box 12 A, B) and on group-term life insurance of former employees (M, N).
constexpr qint64 kUncollectedTaxTypes[] = {3301, 3302, 3312, 3313};

// The checks of every employee dated in one period, found once for all the codes summed over
// them: each employee's checks summed as its checks' manager sums them.
class DatedChecks {
public:
    DatedChecks(const std::vector<std::unique_ptr<ZPRWQDEmployee>>& employees, const ZPRDateObject& date)
    {
        m_starts.reserve(employees.size() + 1);
        for (const auto& employee : employees) {
            m_starts.push_back(m_checks.size());
            for (const ZPRWQDGEN& check : employee->genManager.genItems())
                if (date.dayAppearsInObject(check.checkDay()))
                    m_checks.push_back(&check);
        }
        m_starts.push_back(m_checks.size());
    }
    // The code (1 to 19) over one employee's checks, rounded at every addition.
    Decimal of(size_t employee, qint32 code) const
    {
        platform::RoundedSum sum;
        for (size_t i = m_starts[employee]; i < m_starts[employee + 1]; ++i)
            sum.add(m_checks[i]->amount(code));
        return sum.value();
    }
    // The employees' sums of the code in their order, rounded at every addition (kept: several
    // names take the same code).
    Decimal total(qint32 code) const
    {
        std::optional<Decimal>* kept = code >= 1 && code <= qint32(std::size(m_totals)) ? &m_totals[code - 1] : nullptr;
        if (kept && *kept)
            return **kept;
        Decimal total;
        for (size_t employee = 0; employee + 1 < m_starts.size(); ++employee)
            total = wqd::addRounded(total, of(employee, code));
        if (kept)
            *kept = total;
        return total;
    }

    // The totals of the codes at once, each as total() sums it: one walk over the checks in
    // place of one a code.
    void sumTotals(const std::vector<qint32>& codes) const
    {
        std::vector<qint32> missing;
        for (const qint32 code : codes)
            if (code >= 1 && code <= qint32(std::size(m_totals)) && !m_totals[code - 1]
                && std::find(missing.begin(), missing.end(), code) == missing.end())
                missing.push_back(code);
        if (missing.empty())
            return;
        std::vector<Decimal> totals(missing.size());
        std::vector<platform::RoundedSum> sums;
        sums.reserve(missing.size());
        for (size_t employee = 0; employee + 1 < m_starts.size(); ++employee) {
            sums.clear();
            for (size_t k = 0; k < missing.size(); ++k)
                sums.emplace_back();
            for (size_t i = m_starts[employee]; i < m_starts[employee + 1]; ++i)
                for (size_t k = 0; k < missing.size(); ++k)
                    sums[k].add(m_checks[i]->amount(missing[k]));
            for (size_t k = 0; k < missing.size(); ++k)
                totals[k] = wqd::addRounded(totals[k], sums[k].value());
        }
        for (size_t k = 0; k < missing.size(); ++k)
            m_totals[missing[k] - 1] = totals[k];
    }

private:
    mutable std::optional<Decimal> m_totals[19];
    std::vector<const ZPRWQDGEN*> m_checks;
    std::vector<size_t> m_starts;   // each employee's first check in m_checks, then the end
};

// Whether a field of the set could take a fill of the name that measures the name's length:
// one whose stored name begins with it. A sum no page can take is not worked out.
bool anyFieldBeginsWith(const ZPRFormArray& formSet, const QString& name)
{
    for (const ZPRForm* page : formSet) {
        if (!page)
            continue;
        for (const auto& field : page->returnFormFields())
            if (field->originalTitle.size() >= name.size()
                && NameCompare::sameName(QStringView(field->originalTitle).left(name.size()), name))
                return true;
    }
    return false;
}

// Whether a field of the set takes a page's fill of the name that measures the whole title: a
// field so titled outside a matrix that is not a static text.
bool anyFieldTitled(const ZPRFormArray& formSet, const QString& name)
{
    for (const ZPRForm* page : formSet) {
        if (!page)
            continue;
        for (const auto& field : page->returnFormFields())
            if (NameCompare::sameName(field->title, name) && !field->isMatrix()
                && field->returnFieldType() != c_FieldType_StaticText)
                return true;
    }
    return false;
}

} // namespace

Decimal ZPRWQDEmployeeManager::returnGENTotal(qint32 code, const ZPRDateObject& date) const
{
    Decimal total;
    for (const auto& employee : m_employees)
        total = wqd::addRounded(total, employee->genManager.returnGENValue(code, date));
    return total;
}

Decimal ZPRWQDEmployeeManager::returnGENTotal(qint32 code, const ZPRDateObject& date, const QString& state) const
{
    Decimal total;
    for (const auto& employee : m_employees)
        total = wqd::addRounded(total, employee->genManager.returnGENValue(code, date, state));
    return total;
}

Decimal ZPRWQDEmployeeManager::returnESITotal(qint32 code, const ZPRDateObject& date, const QString& state,
                                              qint32 subCategory) const
{
    const ZPRTaxTableSupport* table = m_wqdManager ? m_wqdManager->taxTableSupport() : nullptr;
    if (!table)
        return Decimal();
    const QString item = table->returnPIMIDFromSource(state, subCategory);
    Decimal total;
    for (const auto& employee : m_employees)
        total = wqd::addRounded(total, employee->esiManager.returnESIValue(code, item, date));
    return total;
}

Decimal ZPRWQDEmployeeManager::findUIWages(qint32 source, const ZPRDateObject& date, const QString& state) const
{
    switch (source) {
    case 1:
        return returnGENTotal(Gross, date, state);
    case 2:
        return returnGENTotal(MediWages, date, state);
    case 3:
        return returnESITotal(2, date, state, 2);
    case 4:
        return returnGENTotal(FedWages, date, state);
    default:
        return Decimal();
    }
}

void ZPRWQDEmployeeManager::fillFromWQD(const ZPRDateObject& date, const ZPRFormArray& formSet)
{
    if (m_employeesAreSortedBySSN)
        sortBySSN();
    if (formSet.isEmpty() || !formSet.first())
        return;
    const ZPRForm& first = *formSet.first();
    const QString pageState = first.stateName;
    setFirstFormType(first.returnFormType());
    const auto at = [](const QDate& day) {
        return day.isValid() ? std::optional<QDateTime>(QDateTime(day, QTime(0, 0))) : std::nullopt;
    };
    const std::optional<QDateTime> reportStart = at(first.reportStart), reportEnd = at(first.reportEnd);
    for (const auto& employee : m_employees) {
        employee->reportStart = reportStart;
        employee->reportEnd = reportEnd;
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

    // The same values go on every page: worked out once, and only those a field of the set takes,
    // in their order (a value no field takes writes nothing).
    QList<std::pair<QString, QString>> values;
    const auto add = [&](const QString& name, const auto& text) {
        if (anyFieldTitled(formSet, name))
            values.append({name, text()});
    };
    const char* const counts[] = {"EmpCount0112", "EmpCount0212", "EmpCount0312"};
    const char* const femaleCounts[] = {"FemaleEmpCount0112", "FemaleEmpCount0212", "FemaleEmpCount0312"};
    for (qint32 month = 0; month < 3; ++month) {
        add(QString::fromLatin1(counts[month]), [&] { return count(returnEmployeeCount(2, month + 2)); });
        add(QString::fromLatin1(femaleCounts[month]), [&] { return count(returnEmployeeCount(3, month + 2)); });
    }
    std::optional<QString> numEmps;
    const auto employees = [&] {
        if (!numEmps)
            numEmps = count(returnEmployeeCount(2, 1));
        return *numEmps;
    };
    add(QStringLiteral("NumEmps"), employees);
    add(QStringLiteral("NumAppEmps"), employees);
    add(QStringLiteral("NumOTEmps"), [&] { return count(returnOTEmployeeCount(0)); });
    // The period's totals the fields take, summed together at the first one asked for.
    std::vector<qint32> periodCodes;
    for (const auto& [name, code] : totals)
        if (anyFieldTitled(formSet, QString::fromLatin1(name)))
            periodCodes.push_back(code);
    if (anyFieldTitled(formSet, QStringLiteral("SS Wages_Tips")))
        periodCodes.insert(periodCodes.end(), {SSWages, SSTips});
    std::optional<DatedChecks> inPeriod;
    const auto periodTotal = [&](qint32 code) {
        if (!inPeriod) {
            inPeriod.emplace(m_employees, date);
            inPeriod->sumTotals(periodCodes);
        }
        return inPeriod->total(code);
    };
    for (const auto& [name, code] : totals)
        add(QString::fromLatin1(name), [&, code = code] { return amount(periodTotal(code)); });
    add(QStringLiteral("SS Wages_Tips"),
        [&] { return amount(wqd::addRounded(periodTotal(SSWages), periodTotal(SSTips))); });
    add(QStringLiteral("Total UI Wages"),
        [&] { return amount(findUIWages(first.returnDCNTotalUIWages(), date, pageState)); });
    add(QStringLiteral("YTD Total UI Wages"),
        [&] { return amount(findUIWages(first.returnDCNTotalUIWages(), date.makeYTD(), pageState)); });
    for (qint64 quarter = 1; quarter <= 4; ++quarter) {
        add(QString::fromLatin1(futaFields[quarter - 1]), [&] {
            ZPRDateObject period = date.copy();
            period.setQuarter(quarter);
            return amount(returnGENTotal(FutaWithheld, period));
        });
    }
    const Decimal outOfStateWages = appendStateTotals(values, date, pageState, formSet);
    // The 941's adjustment for tips and group-term life insurance: the employee's share of social
    // security and Medicare his wages could not cover (W-2 box 12 A, B, M and N items), which the
    // checks' liability lacks and line 5 counts.
    if (wqd::sameIgnoringCase(pageState, QStringLiteral("FE")) && anyFieldTitled(formSet, QStringLiteral("Line 9"))) {
        Decimal uncollected;
        for (const auto& employee : m_employees)
            for (const qint64 taxType : kUncollectedTaxTypes)
                if (const std::optional<Decimal> total = employee->esiManager.returnESITotalForPIM(date, taxType))
                    uncollected = wqd::addRounded(uncollected, *total);
        if (!uncollected.isZero())
            values.append({QStringLiteral("Line 9"), amount(-uncollected)});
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
        const QString name = QStringLiteral("941M%1Total").arg(number);
        if (!anyFieldBeginsWith(formSet, name))
            continue;
        ZPRDateObject period = date.copy();
        period.setQuarter(0);
        period.setMonth(month);
        const DatedChecks inMonth(m_employees, period);
        Decimal liability;
        for (size_t employee = 0; employee < m_employees.size(); ++employee) {
            for (qint32 code : {SSWithheld, MediWithheld, FedWithheld, SSMatch, MediMatch, AddlMediTax})
                liability = wqd::addRounded(liability, inMonth.of(employee, code));
            liability = wqd::addRounded(liability, -inMonth.of(employee, Eic));
        }
        liabilities.append({name, amount(liability)});
    }
    // Exactly one of the pair is checked: whether any employee has wages of other states.
    const bool outOfState = !outOfStateWages.isZero();
    const std::pair<QString, QString> checkBoxes[] = {
        {QStringLiteral("CB_Out of State"), outOfState ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("CB_No Out of State"), outOfState ? QStringLiteral("0") : QStringLiteral("1")}};
    for (ZPRForm* page : formSet) {
        if (!page)
            continue;
        for (const auto& [name, text] : values)
            write(*page, name, text);
        for (const auto& [name, text] : liabilities)
            write(*page, name, text, -1);
        for (const auto& [name, state] : checkBoxes)
            page->fillFromWQD(name, 0, c_ContentType_Checkbox_Value, ContentObject::text(state));
    }
    fillEmployeeRows(date, formSet);
}

Decimal ZPRWQDEmployeeManager::appendStateTotals(QList<std::pair<QString, QString>>& values, const ZPRDateObject& date,
                                                 const QString& pageState, const ZPRFormArray& formSet) const
{
    const QString item = m_wqdManager ? m_wqdManager->returnPIMIDForTaxType(2, pageState) : QString();
    const std::pair<const char*, qint32> fields[] = {{"State Withheld", 4}, {"W2 State Withheld", 4},
                                                     {"State Wages", 2},    {"State Tips", 3},
                                                     {"Hours", 5},          {"Days", 6},
                                                     {"Weeks", 7},          {"Exempt OT Wages", 12}};
    // Summed only for a field of the set that takes the sum; the out-of-state wages also decide
    // the out-of-state check boxes.
    bool taken[std::size(fields)];
    bool anyTaken = false;
    for (size_t i = 0; i < std::size(fields); ++i) {
        taken[i] = anyFieldTitled(formSet, QString::fromLatin1(fields[i].first));
        anyTaken = anyTaken || taken[i];
    }
    const bool outOfStateTaken = anyFieldTitled(formSet, QStringLiteral("Out of State Abbreviation"))
                                 || anyFieldTitled(formSet, QStringLiteral("Out of State Wages"))
                                 || anyFieldTitled(formSet, QStringLiteral("CB_Out of State"))
                                 || anyFieldTitled(formSet, QStringLiteral("CB_No Out of State"));
    Decimal sums[std::size(fields)];
    Decimal outOfState;
    QString abbreviation = QString("");
    if (anyTaken || outOfStateTaken) {
        for (const auto& employee : m_employees) {
            for (size_t i = 0; i < std::size(fields); ++i)
                if (taken[i])
                    sums[i] = wqd::addRounded(sums[i], employee->esiManager.returnESIValue(fields[i].second, item, date));
            if (outOfStateTaken)
                outOfState = wqd::addRounded(
                    outOfState, employee->esiManager.returnOutOfStateUIWages(2, pageState, abbreviation, date));
        }
    }
    for (size_t i = 0; i < std::size(fields); ++i)
        if (taken[i])
            values.append({QString::fromLatin1(fields[i].first), wqd::fieldText(sums[i])});
    values.append({QStringLiteral("Out of State Abbreviation"), abbreviation});
    values.append({QStringLiteral("Out of State Wages"), wqd::fieldText(outOfState)});
    return outOfState;
}
