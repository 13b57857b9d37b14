#pragma once
// The company's federal totals per check date (GTO records) and the fields they fill: the daily
// tax liabilities of the 941 deposit schedule, federal withholding by day or range of days, the 940
// and 941 deposits and the additional Medicare amounts.
#include "import/ZPRWQDFormSetHost.h"
#include "platform/Decimal.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <array>
#include <optional>

class ZPRDateObject;
class ZPRFormField;

class ZPRWQDGTO {
public:
    // The value kind that sums a check's total tax liability.
    static constexpr qint64 kLiability = 99;

    void initWithLineParts(const QStringList& columns);
    // Kinds 1 to 21 (gross 1, net 2, EIC 3, social security wages 4 ... additional Medicare wages
    // 20 and withheld 21); 99 the liability: Medicare and social security withheld and matched,
    // plus federal withholding and additional Medicare, less the EIC. Zero for any other kind.
    platform::Decimal returnGTOValue(qint64 kind) const;

    std::optional<QDateTime> checkDate;
    std::optional<QDateTime> payPeriodStart;
    std::optional<QDateTime> payPeriodEnd;

private:
    std::array<platform::Decimal, 21> m_values{};   // by kind, from 1
};

class ZPRWQDGTOManager {
public:
    void initWithLineParts(const QStringList& columns);
    const QList<ZPRWQDGTO>& gtoItems() const { return m_gtoItems; }
    void setQuarter(qint64 quarter) { m_quarter = quarter; }
    qint64 quarter() const { return m_quarter; }

    // Sums of a kind over the records whose check date falls in the period, or is its day.
    platform::Decimal returnGTOValue(qint64 kind, const ZPRDateObject& date) const;
    platform::Decimal returnGTOValueOneDay(qint64 kind, const ZPRDateObject& date) const;

    // "941mm-dd[-f]" liability fields and "FD!" / "FM!" withholding fields.
    void fillByFields(const ZPRDateObject& date, const ZPRFormArray& formSet) const;
    void fillFromWQD(const ZPRDateObject& date, const ZPRFormArray& formSet) const;
    // After the read: line 16 of the 941. Line 12 (the months' liabilities) under 2,500 ticks
    // the first box; otherwise no box is ticked, and the clerk chooses the schedule. A set without
    // the months or the boxes is left as it is.
    void fillDepositSchedule(const ZPRFormArray& formSet) const;

private:
    // One field of the page; a day field its month lacks is hidden with its cell.
    void fillField(const ZPRDateObject& date, ZPRForm& page, ZPRFormField& field) const;

    QList<ZPRWQDGTO> m_gtoItems;
    qint64 m_quarter = 0;
};
