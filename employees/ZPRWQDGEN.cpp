/*
 * Turns the columns of one paycheck line into nineteen amounts and a shared set of dates, then
 * answers questions over all the checks of one employee. Each line read appends one check; the
 * sums then walk that list and take the checks whose check day falls in the period asked for. A
 * second path looks for the pay period around the 12th of a month and turns its check's day into a
 * date for counting. The date entries and the last answers of that second path are kept per
 * thread, so they need no lock.
 */
#include "employees/ZPRWQDGEN.h"

#include "base/DateAdditions.h"
#include "base/ZPRUtilities.h"
#include "employees/EntryTable.h"
#include "import/ZPRWQDValues.h"

using platform::Decimal;

namespace {

// The GEN column of each value code, 1 to 19.
constexpr int amountColumns[19] = {2, 4, 15, 5, 16, 6, 21, 7, 8, 22, 24, 23, 9, 10, 11, 18, 17, 25, 26};

qint64 dayNumber(const std::optional<QDateTime>& date)
{
    return date ? SameDayAdditions::dayOfYear(*date) : 0;
}

// Columns 1 (check date), 19 and 20 (pay period).
struct NoValues {
    // The three column texts alone tell the entries apart: these values are all equal and add
    // nothing to the hash.
    bool operator==(const NoValues&) const = default;
};
size_t qHash(NoValues, size_t seed = 0) { return seed; }

using DateEntries = ZPRWQDEntryTable<ZPRWQDCheckDates, 3, NoValues>;

DateEntries& dateEntries()
{
    thread_local DateEntries entries;
    return entries;
}

} // namespace

ZPRWQDGEN::ZPRWQDGEN(const QStringList& lineParts) : ZPRWQDGEN(wqd::TextColumns(lineParts).columns()) {}

ZPRWQDGEN::ZPRWQDGEN(const wqd::LineColumns& columns)
    : m_dates(dateEntries().find({columns[1], columns[19], columns[20]}, NoValues(), [&] {
        auto* dates = new ZPRWQDCheckDates;
        dates->checkDate = wqd::date(columns[1]);
        dates->payPeriodStart = wqd::date(columns[19]);
        dates->payPeriodEnd = wqd::date(columns[20]);
        // Must follow the three assignments, since the day numbers are worked out from those
        // dates.
        dates->takeDays();
        return dates;
    }))
{
    // Slots count from 0 and codes from 1: code 3 is slot 2 and is read from column 15.
    for (int code = 0; code < 19; ++code)
        wqd::readAmount(columns[amountColumns[code]], m_amounts, code);
}

// Has to run again after any change of the dates, as changeDates does, or the sums would go on
// using the old check day.
void ZPRWQDCheckDates::takeDays()
{
    checkDay = ZPRCalendarDay::of(checkDate);
    periodStartDayOfYear = dayNumber(payPeriodStart);
    periodEndDayOfYear = dayNumber(payPeriodEnd);
    checkDayOfMonth = checkDate ? SameDayAdditions::dayOfMonth(*checkDate) : 0;
}

Decimal ZPRWQDGEN::returnGENValue(qint32 code) const
{
    return code >= 1 && code <= 19 ? m_amounts[code - 1] : Decimal::zero();
}

void ZPRWQDGENManager::initWithLineParts(const QStringList& lineParts, qint64 wqdID)
{
    // The temporary TextColumns lives until the call returns, so its columns can be read
    // throughout.
    initWithColumns(wqd::TextColumns(lineParts).columns(), wqdID);
}

void ZPRWQDGENManager::initWithColumns(const wqd::LineColumns& columns, qint64 wqdID)
{
    // Each call overwrites the number, so the last line read decides it.
    m_wqdID = wqdID;
    m_genItems.emplace_back(columns);
}

Decimal ZPRWQDGENManager::returnGENValue(qint32 code, const ZPRDateObject& date) const
{
    // Tested once before the loop because amount() indexes without a range check.
    if (code < 1 || code > 19)
        return Decimal::zero();
    platform::RoundedSum sum;
    for (const ZPRWQDGEN& check : m_genItems)
        if (date.dayAppearsInObject(check.checkDay()))
            sum.add(check.amount(code));
    return sum.value();
}

Decimal ZPRWQDGENManager::returnGENValue(qint32 code, const ZPRDateObject& date, const QString& state,
                                         bool ignoreState) const
{
    if (ignoreState || m_state.compare(state, Qt::CaseInsensitive) == 0)
        return returnGENValue(code, date);
    return Decimal::zero();
}

Decimal ZPRWQDGENManager::returnGENValueAvoidState(qint32 code, const ZPRDateObject& date, const QString& state,
                                                   bool avoidState) const
{
    // With avoidState false the state plays no part and the full sum is returned.
    if (avoidState && m_state.compare(state, Qt::CaseInsensitive) == 0)
        return Decimal::zero();
    return returnGENValue(code, date);
}

qint64 ZPRWQDGENManager::returnCheckDayFor12(qint64 month, qint64 year) const
{
    // The 12th of a month, asked of every employee's checks in turn, is found once.
    thread_local qint64 knownMonth = 0, knownYear = 0, knownTwelfth = 0;
    thread_local bool known = false;
    // The flag keeps the initial zeros from passing for a known month.
    if (!known || knownMonth != month || knownYear != year) {
        knownTwelfth = SameDayAdditions::dayOfYear(SameDayAdditions::dateWithValues(12, month, year));
        knownMonth = month;
        knownYear = year;
        known = true;
    }
    const qint64 twelfth = knownTwelfth;
    for (const ZPRWQDGEN& check : m_genItems) {
        const ZPRWQDCheckDates& dates = check.dates();
        qint64 start = dates.periodStartDayOfYear;
        const qint64 end = dates.periodEndDayOfYear;
        // Start 362 and end 14 become 0 to 14, which holds a twelfth of 12; with 362 kept, no day
        // could match.
        if (start > end)   // a pay period over the turn of the year
            start = 0;
        // A missing end date counts as 0 and so never matches. The first match decides, even when
        // its check date is missing and the answer is 0.
        if (start <= twelfth && twelfth <= end)
            return dates.checkDayOfMonth;
    }
    return 0;
}

std::optional<ZPRDateObject> ZPRWQDGENManager::getGENDateForCounting(const ZPRDateObject& date) const
{
    const qint64 day = returnCheckDayFor12(date.month(), date.year());
    if (day == 0)
        return std::nullopt;
    // Only the day of month is carried over; it never runs into the next month.
    const qint64 clamped = std::min(day, SameDayAdditions::lastDayOfMonth(date.month(), date.year()));
    // Employees paid alike have the same day: the last one made is kept.
    thread_local qint64 knownDay = 0, knownMonth = 0, knownYear = 0;
    thread_local std::optional<ZPRDateObject> known;
    // Compared after clamping, so days 30 and 31 asked for April share one date.
    if (!known || knownDay != clamped || knownMonth != date.month() || knownYear != date.year()) {
        known = ZPRDateObject().initWithNSDate(SameDayAdditions::dateWithValues(clamped, date.month(), date.year()));
        knownDay = clamped;
        knownMonth = date.month();
        knownYear = date.year();
    }
    return known;
}

bool ZPRWQDGENManager::genExistsForDate(const ZPRDateObject& date) const
{
    // Uses the same day test as the sums: false means returnGENValue finds no check to add for
    // that period.
    for (const ZPRWQDGEN& check : m_genItems)
        if (date.dayAppearsInObject(check.checkDay()))
            return true;
    return false;
}
