#pragma once
// One paycheck of an employee (a GEN record): its federal amounts, check date and pay period,
// and the checks of one employee in file order.
#include "base/ZPRDateObject.h"
#include "employees/CompactAmounts.h"
#include "import/ZPRWQDFraming.h"
#include "platform/Decimal.h"

#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <vector>

// The dates of a check, alike on the checks of every employee paid that day: one entry holds
// them for all of those checks.
struct ZPRWQDCheckDates : QSharedData {
    std::optional<QDateTime> checkDate, payPeriodStart, payPeriodEnd;
    ZPRCalendarDay checkDay;   // of checkDate
    // The day numbers within their years of the pay period's dates and the day of month of the
    // check date (0 for a date that is missing), found once with the dates.
    qint64 periodStartDayOfYear = 0, periodEndDayOfYear = 0, checkDayOfMonth = 0;
    void takeDays();
};

class ZPRWQDGEN {
public:
    // The record's columns, padded to 27 by the reader.
    explicit ZPRWQDGEN(const QStringList& lineParts);
    explicit ZPRWQDGEN(const wqd::LineColumns& columns);

    // Value codes 1 to 19 (gross, net, eic, ... EEO hours paid); any other code gives zero.
    platform::Decimal returnGENValue(qint32 code) const;
    // The same for a code of 1 to 19.
    platform::Decimal amount(qint32 code) const { return m_amounts[code - 1]; }

    const std::optional<QDateTime>& checkDate() const { return m_dates->checkDate; }
    void setCheckDate(const std::optional<QDateTime>& date)
    {
        changeDates([&](ZPRWQDCheckDates& dates) { dates.checkDate = date; });
    }
    const ZPRWQDCheckDates& dates() const { return *m_dates; }
    const ZPRCalendarDay& checkDay() const { return m_dates->checkDay; }
    const std::optional<QDateTime>& payPeriodStart() const { return m_dates->payPeriodStart; }
    void setPayPeriodStart(const std::optional<QDateTime>& date)
    {
        changeDates([&](ZPRWQDCheckDates& dates) { dates.payPeriodStart = date; });
    }
    const std::optional<QDateTime>& payPeriodEnd() const { return m_dates->payPeriodEnd; }
    void setPayPeriodEnd(const std::optional<QDateTime>& date)
    {
        changeDates([&](ZPRWQDCheckDates& dates) { dates.payPeriodEnd = date; });
    }

private:
    // A check's dates change on a copy of their own: the entry stays as the other checks have it.
    template <class Change>
    void changeDates(Change&& change)
    {
        auto* dates = new ZPRWQDCheckDates(*m_dates);
        change(*dates);
        dates->takeDays();
        m_dates = QExplicitlySharedDataPointer<const ZPRWQDCheckDates>(dates);
    }

    QExplicitlySharedDataPointer<const ZPRWQDCheckDates> m_dates;
    // By value code: gross, net, eic, ssWages, ssTips, ssWithheld, ssMatch, medicareWages,
    // medicareWithheld, medicareMatch, medicareAddlWages, medicareAddlTax, fedWages, fedWithheld,
    // futaTaxableWages, futaTotalWages, futaWithheld, EEOHours, EEOHoursPaid.
    CompactAmounts<19> m_amounts;
};

class ZPRWQDGENManager {
public:
    // Appends one check; wqdID is the employee's number.
    void initWithLineParts(const QStringList& lineParts, qint64 wqdID);
    void initWithColumns(const wqd::LineColumns& columns, qint64 wqdID);

    // The code's amount summed over the checks dated in the period, rounded at every addition.
    platform::Decimal returnGENValue(qint32 code, const ZPRDateObject& date) const;
    // The sum when ignoreState or the employee's state is the given one (ignoring case); else zero.
    platform::Decimal returnGENValue(qint32 code, const ZPRDateObject& date, const QString& state,
                                     bool ignoreState) const;
    platform::Decimal returnGENValue(qint32 code, const ZPRDateObject& date, const QString& state) const
    {
        return returnGENValue(code, date, state, false);
    }
    // Zero when avoidState and the employee's state is the given one; else the sum: the amounts
    // of employees of other states.
    platform::Decimal returnGENValueAvoidState(qint32 code, const ZPRDateObject& date, const QString& state,
                                               bool avoidState) const;

    // The day of month of the check date of the first check whose pay period holds the 12th of
    // the month (day numbers within a year; the years play no part); 0 when none does.
    qint64 returnCheckDayFor12(qint64 month, qint64 year) const;
    // That day in the period's month and year, as a one-day period; none when no check holds the
    // 12th. A day past the month's end (a check of the 31st for February) is its last day.
    std::optional<ZPRDateObject> getGENDateForCounting(const ZPRDateObject& date) const;
    bool genExistsForDate(const ZPRDateObject& date) const;
    qint64 recordCount() const { return qint64(m_genItems.size()); }
    const std::vector<ZPRWQDGEN>& genItems() const { return m_genItems; }
    // Room for that many more checks.
    void reserve(qint64 more) { m_genItems.reserve(m_genItems.size() + size_t(std::max<qint64>(more, 0))); }
    // No room beyond the checks.
    void trim() { m_genItems.shrink_to_fit(); }

    const QString& state() const { return m_state; }
    void setState(const QString& state) { m_state = state; }
    void setWQDID(qint64 wqdID) { m_wqdID = wqdID; }
    qint64 returnWQDID() const { return m_wqdID; }

private:
    std::vector<ZPRWQDGEN> m_genItems;
    QString m_state = QString("");
    qint64 m_wqdID = 0;
};
