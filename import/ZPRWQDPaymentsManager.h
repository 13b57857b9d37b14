#pragma once
// State (CSP) and local (CLP) payments of a read: payment amounts per check date and payroll item.
#include "platform/Decimal.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ZPRDateObject;

class ZPRWQDPayment {
public:
    QString state() const { return m_state; }
    void setState(const QString& state) { m_state = state; }
    std::optional<QDateTime> checkDate() const { return m_checkDate; }
    void setCheckDate(const std::optional<QDateTime>& date) { m_checkDate = date; }
    std::optional<QDateTime> paymentDate() const { return m_paymentDate; }
    void setPaymentDate(const std::optional<QDateTime>& date) { m_paymentDate = date; }
    QString pimID() const { return m_pimID; }
    void setPimID(const QString& pimID) { m_pimID = pimID; }
    // No amount counts as zero.
    void setPaymentAmount(const std::optional<platform::Decimal>& amount) { m_amount = amount.value_or(platform::Decimal()); }
    platform::Decimal getPaymentAmount() const { return m_amount; }

private:
    QString m_state;
    std::optional<QDateTime> m_checkDate;
    std::optional<QDateTime> m_paymentDate;
    QString m_pimID;
    platform::Decimal m_amount;
};

class ZPRWQDPaymentsManager {
public:
    // The padded columns (1 state, 2 check date, 3 item id, 4 amount, 5 payment date) to the local
    // payments when local, else to the state payments.
    void addPayment(bool local, const QStringList& columns);
    const QList<ZPRWQDPayment>& statePayments() const { return m_statePayments; }
    const QList<ZPRWQDPayment>& localPayments() const { return m_localPayments; }

    // The state and local payments of the item (its id read as a number): all of them, or those
    // whose check date falls in the period.
    platform::Decimal returnPaymentValue(const QString& pimID) const;
    platform::Decimal returnPaymentValue(const ZPRDateObject& date, const QString& pimID) const;

private:
    template <class Matches>
    platform::Decimal sum(const QString& pimID, Matches&& matches) const;

    QList<ZPRWQDPayment> m_statePayments;
    QList<ZPRWQDPayment> m_localPayments;
};
