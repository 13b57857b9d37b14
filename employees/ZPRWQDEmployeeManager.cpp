/*
 * Builds the employee list of a read record by record, and answers the head counts and item sums
 * asked of it. An EMP record chooses the current employee, a new one or, in a merge, a known one;
 * the GEN, ESI and ELI records that follow go to whoever is current, so the order of calls decides
 * whose records they are. The list owns its employees, while m_currentEmployee and the m_bySSN
 * index are plain pointers to them that the removals must clear. The counts by period and of
 * overtime need the form date first and answer 0 without it.
 */
#include "employees/ZPRWQDEmployeeManager.h"

#include "base/StringUtilities.h"
#include "platform/Presenter.h"

#include <algorithm>

using platform::Decimal;

namespace {

qint32 s_firstFormType = 0;

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The SSN's digits as a number, written without leading zeros: compared by length, then digit by
// digit, any count of digits orders as the numbers do.
QString ssnNumber(const QString& ssn)
{
    // "012-34-5678" becomes "12345678", which is shorter than "123456789" and so orders before it.
    // An SSN without digits, or with zeros alone, becomes the empty string and orders first.
    QString digits = StringUtilities::removeNonNumbersWhole(ssn);
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits[zeros] == QLatin1Char('0'))
        ++zeros;
    return digits.mid(zeros);
}

} // namespace

// Has to run before a reader asks ZPRWQDEmployeeList for a list, since the factory set here is
// what makes it one of this class.
void ZPRWQDEmployeeManager::install()
{
    ZPRWQDEmployeeList::setFactory([] { return std::make_unique<ZPRWQDEmployeeManager>(); });
}

qint32 ZPRWQDEmployeeManager::firstFormType() { return s_firstFormType; }
void ZPRWQDEmployeeManager::setFirstFormType(qint32 type) { s_firstFormType = type; }

std::unique_ptr<ZPRWQDEmployeeList> ZPRWQDEmployeeManager::copy(ZPRWQDPIMCodeManager* pimCodes) const
{
    auto list = std::make_unique<ZPRWQDEmployeeManager>();
    list->m_countsAtEMP = m_countsAtEMP;
    list->m_lastEmployeeRecords = m_lastEmployeeRecords;
    list->m_employees.reserve(m_employees.size());
    for (const auto& employee : m_employees) {
        list->m_employees.push_back(employee->copy(pimCodes));
        // The copy's current employee has to be its own object: with the old pointer, records read
        // into the copy would be added to this list's employee.
        if (employee.get() == m_currentEmployee)
            list->m_currentEmployee = list->m_employees.back().get();
    }
    list->m_payChecksBuilt = m_payChecksBuilt;
    list->m_payChecks = m_payChecks;
    list->m_currentWQDID = m_currentWQDID;
    list->m_highestWQDID = m_highestWQDID;
    // m_bySSN is made again on the first lookup: it points at this list's employees.
    list->m_employeesAreSortedBySSN = m_employeesAreSortedBySSN;
    list->m_merging = m_merging;
    list->m_formDate = m_formDate;
    list->m_stateName = m_stateName;
    list->m_UIWagesFrom = m_UIWagesFrom;
    // The copied employees and the copied list must ask the same payroll item manager, the one
    // passed in. The payroll items, the form date and the reader are shared with this list
    // instead, so the last two must outlive both lists.
    list->m_pimCodeManager = pimCodes;
    list->m_pimItems = m_pimItems;
    list->m_wqdManager = m_wqdManager;
    return list;
}

void ZPRWQDEmployeeManager::initWithLineParts(const QStringList& columns, bool includeAll,
                                              const QStringList* stateStrings, ZPRWQDFormSetHost* windowController)
{
    if (m_merging) {
        if (!m_bySSN) {
            m_bySSN.emplace();
            m_bySSN->reserve(qsizetype(m_employees.size()));
            for (const auto& known : m_employees)
                if (!m_bySSN->contains(known->ssn))
                    m_bySSN->insert(known->ssn, known.get());
        }
        // The column is formatted first because the index is keyed by the SSN as the employees
        // hold it. A known employee keeps its own fields and number, and the rest of this EMP
        // record is not read; the records after it add to those it has. An unknown SSN gives a
        // null pointer and goes on to make a new employee.
        if (ZPRWQDEmployee* known = m_bySSN->value(StringUtilities::formatSSN(columns.value(5)))) {
            takeCurrentEmployee(known);
            m_currentWQDID = known->wqdID.toLongLong();
            return;
        }
    }
    auto employee = std::make_unique<ZPRWQDEmployee>();
    employee->pimCodeManager = m_pimCodeManager;
    employee->reader = m_wqdManager;
    employee->formDate = m_formDate;
    employee->initWithLineParts(columns, includeAll, stateStrings, windowController);
    // Above the highest number present, so no number comes twice within a read. Only this adds
    // employees while a read lasts, so the highest is looked for once per read.
    if (!m_highestWQDID) {
        // Starting from 0 gives the first employee of an empty list the number 1; with 1, 2 and 5
        // present the next one gets 6, and the gap stays open.
        m_highestWQDID = 0;
        for (const auto& known : m_employees)
            m_highestWQDID = std::max(*m_highestWQDID, known->wqdID.toLongLong());
    }
    m_currentWQDID = *m_highestWQDID + 1;
    m_highestWQDID = m_currentWQDID;
    employee->wqdID = QString::number(m_currentWQDID);
    // The pointer is taken, and put into the index, before the move below leaves employee empty.
    // It stays good afterwards, as moving a unique_ptr does not move the object it owns.
    takeCurrentEmployee(employee.get());
    if (m_bySSN && !m_bySSN->contains(employee->ssn))
        m_bySSN->insert(employee->ssn, employee.get());
    m_employees.push_back(std::move(employee));
}

ZPRWQDEmployeeManager::RecordCounts ZPRWQDEmployeeManager::recordCounts(const ZPRWQDEmployee& employee)
{
    return {employee.genManager.genItems().size(), employee.esiManager.items().size(),
            employee.eliManager.items().size()};
}

// Closes the employee before this one and makes room for the new one's records by what that one
// gained. The gain is counted from its EMP record, not from zero: a merged employee that had 10
// checks and now has 36 gained 26, and 26 is what the next one reserves.
void ZPRWQDEmployeeManager::takeCurrentEmployee(ZPRWQDEmployee* employee)
{
    if (m_currentEmployee) {
        employeeRecordsRead();
        const RecordCounts now = recordCounts(*m_currentEmployee);
        m_lastEmployeeRecords = RecordCounts{now.gen - m_countsAtEMP.gen, now.esi - m_countsAtEMP.esi,
                                             now.eli - m_countsAtEMP.eli};
    }
    m_currentEmployee = employee;
    // Counted anew even when a merge returns to an employee seen before, so that its older records
    // are not taken for growth.
    m_countsAtEMP = recordCounts(*employee);
    if (m_lastEmployeeRecords) {
        employee->genManager.reserve(qint64(m_lastEmployeeRecords->gen));
        employee->esiManager.reserve(qint64(m_lastEmployeeRecords->esi));
        employee->eliManager.reserve(qint64(m_lastEmployeeRecords->eli));
    }
}

// Runs for an employee when the next EMP record comes. The last employee of a read has no such
// successor, so the reader has to call this itself at the end.
void ZPRWQDEmployeeManager::employeeRecordsRead()
{
    if (!m_currentEmployee)
        return;
    m_currentEmployee->genManager.trim();
    m_currentEmployee->esiManager.trim();
    m_currentEmployee->eliManager.trim();
}

void ZPRWQDEmployeeManager::genWithLineParts(const QStringList& columns)
{
    // The TextColumns object lives until the end of this statement, so it is still there
    // throughout the call that uses its columns.
    genWithColumns(wqd::TextColumns(columns).columns());
}

qint64 ZPRWQDEmployeeManager::esiWithLineParts(const QStringList& columns)
{
    return esiWithColumns(wqd::TextColumns(columns).columns());
}

void ZPRWQDEmployeeManager::eliWithLineParts(const QStringList& columns)
{
    eliWithColumns(wqd::TextColumns(columns).columns());
}

void ZPRWQDEmployeeManager::genWithColumns(const wqd::LineColumns& columns)
{
    // A record that comes while no employee is current, before the first EMP record or after a
    // removal took the current one, is dropped without notice. For an ESI record the answer is
    // then 0, the same as when no local item was made of it.
    if (m_currentEmployee)
        m_currentEmployee->genManager.initWithColumns(columns, m_currentWQDID);
}

qint64 ZPRWQDEmployeeManager::esiWithColumns(const wqd::LineColumns& columns)
{
    return m_currentEmployee ? m_currentEmployee->esiManager.initWithColumns(columns, m_currentWQDID, m_wqdManager) : 0;
}

void ZPRWQDEmployeeManager::eliWithColumns(const wqd::LineColumns& columns)
{
    if (m_currentEmployee)
        m_currentEmployee->eliManager.initWithColumns(columns, m_currentWQDID, m_wqdManager);
}

void ZPRWQDEmployeeManager::forEachCheck(
    const std::function<void(const QString& ssn, const std::optional<QDateTime>& checkDate)>& visit) const
{
    // Employees in list order, each one's checks in their stored order; a check without a date is
    // visited too, with an empty checkDate.
    for (const auto& employee : m_employees)
        for (const ZPRWQDGEN& check : employee->genManager.genItems())
            visit(employee->ssn, check.checkDate());
}

qint64 ZPRWQDEmployeeManager::empCountForState(const QString& state) const
{
    // Goes by the state of the employee's address, whereas employeeTaxStateCount goes by the state
    // items; someone living in one state and taxed by another counts in different states for the
    // two.
    return std::count_if(m_employees.begin(), m_employees.end(),
                         [&](const auto& employee) { return sameText(employee->state, state); });
}

qint64 ZPRWQDEmployeeManager::employeeTaxStateCount(const QString& state) const
{
    return std::count_if(m_employees.begin(), m_employees.end(),
                         [&](const auto& employee) { return employee->employeeTaxedByState(state); });
}

bool ZPRWQDEmployeeManager::itemRecordOfState(qint64 taxType, const QString& state) const
{
    const auto match = [&](const ZPRWQDItemRecord& r) {
        return r.pimIDAsInt() == taxType && wqd::sameIgnoringCase(r.state(), state);
    };
    return std::any_of(m_employees.begin(), m_employees.end(), [&](const auto& employee) {
        return employee->esiManager.any(match) || employee->eliManager.any(match);
    });
}

void ZPRWQDEmployeeManager::remomveNonApplicableEmployees(const QString& state)
{
    // The index points at employees about to be deleted, and the highest number may belong to one
    // of them, so both are dropped before the removal and made again when next needed.
    m_highestWQDID.reset();
    m_bySSN.reset();
    std::erase_if(m_employees, [&](const auto& employee) {
        const bool keep = employee->employeeTaxedByState(state) || sameText(employee->state, state);
        // Cleared while the employee still exists; otherwise the next GEN, ESI or ELI record would
        // be written to a deleted object.
        if (!keep && employee.get() == m_currentEmployee)
            m_currentEmployee = nullptr;
        return !keep;
    });
}

void ZPRWQDEmployeeManager::removeInactiveEmployees()
{
    if (m_employees.empty())
        return;
    const qint64 before = employeeCount();
    m_highestWQDID.reset();
    m_bySSN.reset();
    std::erase_if(m_employees, [&](const auto& employee) {
        // Checks alone decide: an employee with state or local items but no GEN record is dropped
        // as well.
        const bool inactive = employee->genManager.recordCount() == 0;
        if (inactive && employee.get() == m_currentEmployee)
            m_currentEmployee = nullptr;
        return inactive;
    });
    const qint64 removed = before - employeeCount();
    if (removed > 0) {
        platform::Presenter::shared().alert(
            QStringLiteral("Note"),
            QStringLiteral("%1 of %2 employees had no payroll data and will not be displayed.").arg(removed).arg(before),
            {QStringLiteral("OK")});
    }
}

void ZPRWQDEmployeeManager::sortBySSN()
{
    // The pointers would survive the sort, but among employees sharing an SSN another could now
    // come first, and the index must hold the first.
    m_bySSN.reset();
    std::stable_sort(m_employees.begin(), m_employees.end(), [](const auto& a, const auto& b) {
        const QString left = ssnNumber(a->ssn), right = ssnNumber(b->ssn);
        if (left.size() != right.size())
            return left.size() < right.size();
        return QString::compare(left, right) < 0;
    });
}

void ZPRWQDEmployeeManager::sortEmployees()
{
    m_bySSN.reset();
    // Being stable, the sort leaves employees with the same joined name in the order they had.
    std::stable_sort(m_employees.begin(), m_employees.end(), [](const auto& a, const auto& b) {
        return QString::compare(a->lastName + a->firstName + a->middleName,
                                b->lastName + b->firstName + b->middleName) < 0;
    });
}

qint64 ZPRWQDEmployeeManager::returnEmployeeCount(qint32 kind, qint32 period) const
{
    if (!m_formDate)
        return 0;
    // Here kind and the state are not asked: having a check is enough.
    if (period == 1) {
        return std::count_if(m_employees.begin(), m_employees.end(),
                             [](const auto& employee) { return employee->genManager.recordCount() > 0; });
    }
    const qint64 quarter = m_formDate->quarter();
    qint64 month = period - 1;   // annual forms: January to March
    // A monthly form uses its own month for periods 2, 3 and 4 alike. In a quarter the month is
    // counted from the quarter's start: period 3 of quarter 2 gives 3 - 1 + 3 * 1 = 5, so May 12.
    // With neither, period 2 is January.
    if (quarter == 0 && m_formDate->month() != 0)
        month = m_formDate->month();
    else if (quarter >= 1 && quarter <= 4)
        month = period - 1 + 3 * (quarter - 1);
    ZPRDateObject twelfth;
    twelfth.initWithDate(month, 12, 0, m_formDate->year(), std::nullopt, std::nullopt);
    return std::count_if(m_employees.begin(), m_employees.end(), [&](const auto& employee) {
        // Applicability is judged at the date found for the employee's check, not at the 12th
        // itself; without such a check the employee does not count.
        const std::optional<ZPRDateObject> paid = employee->genManager.getGENDateForCounting(twelfth);
        return paid && employee->employeeIsApplicable(kind, *paid, m_stateName);
    });
}

qint64 ZPRWQDEmployeeManager::returnOTEmployeeCount(qint32) const
{
    if (!m_formDate)
        return 0;
    return std::count_if(m_employees.begin(), m_employees.end(),
                         [&](const auto& employee) { return employee->employeeHasOvertime(0, m_stateName); });
}

template <class Answer>
std::optional<Decimal> ZPRWQDEmployeeManager::sumOverEmployees(Answer&& answer) const
{
    Decimal total;
    for (const auto& employee : m_employees)
        if (const std::optional<Decimal> value = answer(*employee))
            total += *value;
    // A caller cannot tell amounts that cancel out, such as 50 and -50, from no employee having an
    // amount: both give nothing.
    if (total.toDouble() == 0)
        return std::nullopt;
    return total;
}

// This and the three sums below differ in the question they put to each employee: ELI asks its
// local items, ESI its state items, for the total or the wages of the payroll item pimID.
std::optional<Decimal> ZPRWQDEmployeeManager::returnELITotal(const ZPRDateObject& period, qint64 pimID) const
{
    return sumOverEmployees([&](const ZPRWQDEmployee& e) { return e.returnELITotalForPIM(period, pimID); });
}

std::optional<Decimal> ZPRWQDEmployeeManager::returnELIWages(const ZPRDateObject& period, qint64 pimID) const
{
    return sumOverEmployees([&](const ZPRWQDEmployee& e) { return e.returnELIWagesForPIM(period, pimID); });
}

std::optional<Decimal> ZPRWQDEmployeeManager::returnESITotal(const ZPRDateObject& period, qint64 pimID) const
{
    return sumOverEmployees([&](const ZPRWQDEmployee& e) { return e.returnESITotalForPIM(period, pimID); });
}

std::optional<Decimal> ZPRWQDEmployeeManager::returnESIWages(const ZPRDateObject& period, qint64 pimID) const
{
    return sumOverEmployees([&](const ZPRWQDEmployee& e) { return e.returnESIWagesForPIM(period, pimID); });
}
