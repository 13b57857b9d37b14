// Paid Leave Oregon on the state's quarterly return: the subject wages and the employees'
// contributions (lines 6 and 7) and the employer's contributions (line 8), from Oregon's
// paid-leave items of whatever kind the data file carries them as; and the return's payments
// made for the quarter (line 13) from the file's payment records.
#include "import/ZPRWQDSupport.h"

#include "base/ZPRUtilities.h"
#include "company/ReferenceValues.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDCLIManager.h"
#include "import/ZPRWQDCSIManager.h"
#include "import/ZPRWQDEmployeeList.h"
#include "import/ZPRWQDPIMCodeManager.h"
#include "import/ZPRWQDPaymentsManager.h"
#include "import/ZPRWQDValues.h"

#include <QLocale>

#include <algorithm>

using platform::Decimal;

namespace {

// The tax types of the employees' paid-leave contributions in the order the employee pages read
// them, a state or a local item alike; and the employer's own contribution.
constexpr qint64 kEmployeeLeave[] = {1163, 5942, 5732, 1090, 5730, 5853};
constexpr qint64 kEmployerLeave = 1164;

struct Amounts {
    Decimal wages, contributions;
    bool any() const { return !wages.isZero() || !contributions.isZero(); }
};

} // namespace

void ZPRWQDSupport::fillPaidLeave(const ZPRFormArray& formSet) const
{
    if (m_stateName.compare(QLatin1String("OR"), Qt::CaseInsensitive) != 0)
        return;
    const QString employeeField = QStringLiteral("PFML Employee Contributions");
    ZPRForm* returnPage = nullptr;
    for (ZPRForm* page : formSet) {
        page->unplacedAmounts.clear();
        if (!returnPage && page->returnNamedFieldContents(employeeField))
            returnPage = page;
    }
    if (!returnPage)
        return;

    // One tax type's amounts for the period: Oregon's company records (state or local) where the
    // file has them, else the sums of the employees' records.
    const auto amountsOf = [&](qint64 taxType) {
        Amounts company, employees;
        bool companyRecords = false;
        const auto add = [&](const auto& records) {
            for (const ZPRWQDCompanyItem& record : records) {
                if (record.pimIDAsInt != taxType || !record.inPeriod(m_dateObject)
                    || record.state.compare(QLatin1String("OR"), Qt::CaseInsensitive) != 0)
                    continue;
                companyRecords = true;
                company.wages = wqd::addRounded(company.wages, record.returnValue(2));
                company.contributions = wqd::addRounded(company.contributions, record.returnValue(4));
            }
        };
        add(m_managers.csiManager->csiRecords());
        add(m_managers.cliManager->cliRecords());
        if (companyRecords)
            return company;
        if (const ZPRWQDEmployeeList* list = m_managers.employeeManager.get()) {
            for (const auto& wages : {list->returnESIWages(m_dateObject, taxType), list->returnELIWages(m_dateObject, taxType)})
                employees.wages = wqd::addRounded(employees.wages, wages.value_or(Decimal::zero()));
            for (const auto& tax : {list->returnESITotal(m_dateObject, taxType), list->returnELITotal(m_dateObject, taxType)})
                employees.contributions = wqd::addRounded(employees.contributions, tax.value_or(Decimal::zero()));
        }
        return employees;
    };
    // An item counts for Oregon when its record names Oregon, or names no state while its
    // company or employee records book it in Oregon.
    const auto recordsInOregon = [&](qint64 taxType) {
        const auto inOregon = [&](const auto& records) {
            return std::any_of(records.begin(), records.end(), [&](const ZPRWQDCompanyItem& record) {
                return record.pimIDAsInt == taxType && record.state.compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0;
            });
        };
        const ZPRWQDEmployeeList* list = m_managers.employeeManager.get();
        return inOregon(m_managers.csiManager->csiRecords()) || inOregon(m_managers.cliManager->cliRecords())
               || (list && list->itemRecordOfState(taxType, QStringLiteral("OR")));
    };
    const auto oregonItem = [&](qint64 taxType) {
        return std::any_of(m_managers.pimItems->begin(), m_managers.pimItems->end(), [&](const auto& item) {
            if (item->pimIDTaxTypeAsInt != taxType)
                return false;
            if (item->stateAbbreviation.compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0)
                return true;
            return item->stateAbbreviation.trimmed().isEmpty() && recordsInOregon(taxType);
        });
    };

    // As on the employee pages, the first kind that holds an amount is the employees' share; a
    // later kind that holds one too is on no line, and the review says so.
    std::optional<Amounts> employees;
    for (const qint64 taxType : kEmployeeLeave) {
        if (!oregonItem(taxType))
            continue;
        const Amounts found = amountsOf(taxType);
        if (!found.any())
            continue;
        if (!employees) {
            employees = found;
            continue;
        }
        const QLocale c = QLocale::c();
        returnPage->unplacedAmounts.append(
            QStringLiteral("Paid Leave Oregon of a second kind (tax type %1): subject wages of %2 and contributions of %3.")
                .arg(taxType)
                .arg(c.toString(found.wages.toDouble(), 'f', 2), c.toString(found.contributions.toDouble(), 'f', 2)));
    }
    const Amounts employer = oregonItem(kEmployerLeave) ? amountsOf(kEmployerLeave) : Amounts{};
    const Amounts share = employees.value_or(Amounts{});
    wqd::fillText(formSet, QStringLiteral("Total Taxable PFML Wages"), 0, wqd::fieldText(share.wages));
    wqd::fillText(formSet, employeeField, 0, wqd::fieldText(share.contributions));
    wqd::fillText(formSet, QStringLiteral("PFML Employer Contributions"), 0, wqd::fieldText(employer.contributions));
}

void ZPRWQDSupport::fillOregonPayments(const ZPRFormArray& formSet) const
{
    if (m_stateName.compare(QLatin1String("OR"), Qt::CaseInsensitive) != 0 || !m_managers.paymentsManager)
        return;
    // The taxes the return adds up on line 12: withholding, unemployment insurance, the statewide
    // transit tax and Paid Leave Oregon of every kind.
    const auto onTheReturn = [](qint64 taxType) {
        return taxType == 1037 || taxType == 1050 || taxType == 1150 || taxType == kEmployerLeave
               || std::find(std::begin(kEmployeeLeave), std::end(kEmployeeLeave), taxType) != std::end(kEmployeeLeave);
    };
    const ZPRWQDPaymentsManager& payments = *m_managers.paymentsManager;
    Decimal paid;
    bool any = false;
    for (const QList<ZPRWQDPayment>* list : {&payments.statePayments(), &payments.localPayments()})
        for (const ZPRWQDPayment& payment : *list) {
            // A payment is for the quarter of the checks it pays for.
            if (!payment.checkDate() || !m_dateObject.dateAppearsInObject(*payment.checkDate()))
                continue;
            const ZPRWQDPIMCode* item = m_managers.pimCodeManager->returnPIMItemForUniqueIdentifier(
                leadingWholeNumber(payment.pimID()), 0);
            if (!item || !onTheReturn(item->pimIDTaxTypeAsInt))
                continue;
            const QString state = payment.state().trimmed().isEmpty() ? item->stateAbbreviation : payment.state();
            if (state.compare(QLatin1String("OR"), Qt::CaseInsensitive) != 0)
                continue;
            paid = wqd::addRounded(paid, payment.getPaymentAmount());
            any = true;
        }
    if (any)
        wqd::fillText(formSet, QStringLiteral("OR Payments Made"), 0, wqd::fieldText(paid));
}
