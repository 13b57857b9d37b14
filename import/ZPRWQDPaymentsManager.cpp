/*
 * Files payment records into a state and a local list and totals them on request. Both
 * returnPaymentValue overloads hand a test to sum, which goes through the two lists and adds the
 * amounts that pass. No total is kept, so a payment added later counts in the next call.
 */
#include "import/ZPRWQDPaymentsManager.h"

#include "base/DateAdditions.h"
#include "base/ZPRDateObject.h"
#include "company/ReferenceValues.h"
#include "import/ZPRWQDValues.h"

void ZPRWQDPaymentsManager::addPayment(bool local, const QStringList& columns)
{
    ZPRWQDPayment payment;
    payment.setState(columns.value(1));
    payment.setCheckDate(SameDayAdditions::flexDateFromString(columns.value(2)));
    payment.setPimID(columns.value(3));
    // Read like every other amount of the format, "," and all.
    payment.setPaymentAmount(wqd::amount(columns.value(4)));
    payment.setPaymentDate(SameDayAdditions::flexDateFromString(columns.value(5)));
    (local ? m_localPayments : m_statePayments).append(std::move(payment));
}

template <class Matches>
platform::Decimal ZPRWQDPaymentsManager::sum(const QString& pimID, Matches&& matches) const
{
    // Ids are compared as numbers, so differences in how they are written do not matter as long as
    // the number is the same.
    const qint64 item = leadingWholeNumber(pimID);
    platform::Decimal total;
    for (const QList<ZPRWQDPayment>* payments : {&m_statePayments, &m_localPayments})
        for (const ZPRWQDPayment& payment : *payments)
            if (leadingWholeNumber(payment.pimID()) == item && matches(payment))
                total = wqd::addRounded(total, payment.getPaymentAmount());
    return total;
}

platform::Decimal ZPRWQDPaymentsManager::returnPaymentValue(const QString& pimID) const
{
    return sum(pimID, [](const ZPRWQDPayment&) { return true; });
}

platform::Decimal ZPRWQDPaymentsManager::returnPaymentValue(const ZPRDateObject& date, const QString& pimID) const
{
    return sum(pimID, [&](const ZPRWQDPayment& payment) {
        // A payment without a check date belongs to no period, yet it counts in the total without
        // a date.
        return payment.checkDate() && date.dateAppearsInObject(*payment.checkDate());
    });
}
