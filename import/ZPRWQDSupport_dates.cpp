// The report period of a read, the date fields, and the page fills around the records: today's
// date before the file is read, the free-form data after the managers, the semi-weekly periods
// at the end, and the quarter the user chooses after the read.
#include "import/ZPRWQDSupport.h"

#include "base/DateAdditions.h"
#include "base/ZPRUtilities.h"
#include "company/ReferenceValues.h"
#include "field/ContentObject.h"
#include "field/FieldKinds.h"
#include "field/ZPRFormField.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDValues.h"
#include "platform/Clock.h"

#include <QLocale>

#include <algorithm>

namespace {

ContentObject dateContent(const std::optional<QDateTime>& date)
{
    return date ? ContentObject::date(*date) : ContentObject();
}

const ContentObject ticked = ContentObject::text(QStringLiteral("1"));

// The quarter's first and last day.
std::pair<QDateTime, QDateTime> daysOfQuarter(qint64 quarter, qint64 year)
{
    const qint64 first = 3 * (quarter - 1) + 1;
    return {SameDayAdditions::dateWithValues(1, first, year),
            SameDayAdditions::dateWithValues(SameDayAdditions::lastDayOfMonth(first + 2, year), first + 2, year)};
}

} // namespace

void ZPRWQDSupport::handleDAT(QStringList columns, ZPRFormArray* formSet)
{
    ZPRUtilities::validateArray(columns, minimumColumns(ZPRWQDTag::DAT));
    m_year = leadingWholeNumber(columns[1]);
    m_quarter = leadingWholeNumber(columns[2]);
    m_month = leadingWholeNumber(columns[3]);
    loadESIToELIConvertions(m_year);

    // The kind of page 1 decides which parts of the period it reports on: a W-2 neither quarter
    // nor month, a quarterly form the quarter (from the month when the file gives none), a
    // monthly form the month.
    const ZPRForm* first = formSet && !formSet->isEmpty() ? formSet->first() : nullptr;
    if ((first && first->formIsAW2()) || m_fillingOutStateW2)
        m_quarter = m_month = 0;
    const qint32 period = first ? first->returnFormPeriod() : 0;
    if (period != 2)
        m_quarter = 0;
    else if (m_quarter == 0 && m_month >= 1 && m_month <= 12)
        m_quarter = (m_month + 2) / 3;
    if (period != 3)
        m_month = 0;
    if (m_annualReportQuarterNumber != 0)
        m_quarter = m_annualReportQuarterNumber;

    m_firstDate = SameDayAdditions::flexDateFromString(columns[4]);
    m_lastDate = SameDayAdditions::flexDateFromString(columns[5]);
    // The report period counts for the employee list even when no pages are handed over.
    m_dateFillWaits = m_dateFillWaits || (formSet && m_pageFillsWait);
    fillInDateFields(formSet && !m_pageFillsWait ? *formSet : ZPRFormArray());
}

void ZPRWQDSupport::fillInDateFields(const ZPRFormArray& formSet)
{
    m_dateObject = ZPRDateObject().initWithDate(m_month, 0, m_quarter, m_year, m_firstDate, m_lastDate);
    if (ZPRWQDEmployeeList* employees = m_managers.employeeManager.get())
        employees->setFormDate(&m_dateObject);

    // Two digits of the year, without its century.
    // (A year far outside the calendar is kept from overflowing.)
    const qint64 year = std::clamp(m_year, qint64(-1) << 40, qint64(1) << 40);
    const qint64 shortYear = year < 2000 ? year - 1900 : year < 2100 ? year - 2000 : year - 2100;
    const QString shortYearText = shortYear < 10 ? QStringLiteral("0%1").arg(shortYear) : QString::number(shortYear);
    static const char* const quarterBoxes[4][2] = {{"CB_1ST QTR", "CB_1stQuarter"},
                                                   {"CB_2ND QTR", "CB_2ndQuarter"},
                                                   {"CB_3RD QTR", "CB_3rdQuarter"},
                                                   {"CB_4TH QTR", "CB_4thQuarter"}};
    for (qsizetype i = 0; i < formSet.size(); ++i) {
        ZPRForm& page = *formSet.at(i);
        page.setReportStart(m_firstDate ? m_firstDate->date() : QDate());
        page.setReportEnd(m_lastDate ? m_lastDate->date() : QDate());
        if (m_month != 0) {
            const QString name = QLocale::system().monthName(int(m_month), QLocale::LongFormat);
            page.fillFromWQD(QStringLiteral("Month"), -1, c_ContentType_String, ContentObject::text(name));
        }
        page.fillFromWQD(QStringLiteral("FirstDay"), 0, c_ContentType_Date, dateContent(m_firstDate));
        page.fillFromWQD(QStringLiteral("SD+"), 3, c_ContentType_Date_Calculation, dateContent(m_firstDate));
        page.fillFromWQD(QStringLiteral("LastDay"), 0, c_ContentType_Date, dateContent(m_lastDate));
        page.fillFromWQD(QStringLiteral("ED+"), 3, c_ContentType_Date_Calculation, dateContent(m_lastDate));
        page.fillFromWQD(QStringLiteral("Short Year"), 0, c_ContentType_String, ContentObject::text(shortYearText));
        page.fillFromWQD(QStringLiteral("Calendar Year"), 0, c_ContentType_Year, ContentObject::number(m_year));

        const ContentObject quarterNumber = ContentObject::text(QString::number(m_quarter));
        if (m_quarter >= 1 && m_quarter <= 4) {
            const auto [first, last] = daysOfQuarter(m_quarter, m_year);
            for (const char* box : quarterBoxes[m_quarter - 1])
                page.fillFromWQD(QString::fromLatin1(box), 0, c_ContentType_Checkbox_Value, ticked);
            page.fillFromWQD(QStringLiteral("Quarter Number"), -1, c_ContentType_String, quarterNumber);
            page.fillFromWQD(QStringLiteral("Quarter"), 0, c_ContentType_Date, ContentObject::date(last));
            page.fillFromWQD(QStringLiteral("Last Quarter"), -1, c_ContentType_Date,
                             ContentObject::date(SameDayAdditions::addDays(first, -1)));
            page.fillFromWQD(QStringLiteral("QD+"), 3, c_ContentType_Date_Calculation, ContentObject::date(first));
        } else if (m_quarter > 4) {
            page.fillFromWQD(QStringLiteral("Quarter Number"), -1, c_ContentType_String, quarterNumber);
            page.fillFromWQD(QStringLiteral("Quarter"), 0, c_ContentType_Date, ContentObject());
            page.fillFromWQD(QStringLiteral("Last Quarter"), -1, c_ContentType_Date, ContentObject());
            page.fillFromWQD(QStringLiteral("QD+"), 3, c_ContentType_Date_Calculation, ContentObject());
        } else if (m_quarter == 0) {
            if (m_month == 0)
                page.fillFromWQD(QStringLiteral("CB_Annual"), 0, c_ContentType_Checkbox_Value, ticked);
            // A monthly page reports on its month, a page of kind 4 on the month its range begins.
            qint64 month = 0;
            if (page.returnFormPeriod() == 3)
                month = m_month;
            else if (page.returnFormPeriod() == 4)
                month = m_firstDate ? SameDayAdditions::monthOfYear(*m_firstDate) : 0;
            else
                continue;
            if (month <= 0)
                continue;
            const qint64 quarter = month <= 12 ? (month + 2) / 3 : 0;
            if (quarter != 0)
                page.fillFromWQD(QString::fromLatin1(quarterBoxes[quarter - 1][0]), 0, c_ContentType_Checkbox_Value, ticked);
            page.fillFromWQD(QStringLiteral("Quarter Number"), -1, c_ContentType_String,
                             ContentObject::text(QString::number(quarter)));
        }
    }
}

void ZPRWQDSupport::setProperDatesFromQuarterSelect(qint64 quarter, const ZPRFormArray& formSet)
{
    const QDate today = platform::today();
    if (quarter >= 1 && quarter <= 4) {
        // The fourth quarter is the one of last year until it has begun.
        const qint64 year = quarter == 4 && today.month() < 10 ? today.year() - 1 : today.year();
        const auto [first, last] = daysOfQuarter(quarter, year);
        m_firstDate = first;
        m_lastDate = last;
        // The year goes with the quarter's days, so that the date fields and the sums are of the
        // quarter the range now is.
        m_year = year;
    }
    m_quarter = quarter;
    fillInDateFields(formSet);
}

void ZPRWQDSupport::fillNonWQDFields(const ZPRFormArray& formSet) const
{
    const ContentObject today = ContentObject::date(platform::today().startOfDay());
    for (qsizetype i = 0; i < formSet.size(); ++i) {
        formSet.at(i)->fillFromWQD(QStringLiteral("today"), 0, c_ContentType_Date, today);
        formSet.at(i)->fillFromWQD(QStringLiteral("TD+"), 3, c_ContentType_Date_Calculation, today);
    }
}

void ZPRWQDSupport::fillFFDFields(const ZPRFormArray& formSet) const
{
    for (qsizetype i = 0; i < formSet.size(); ++i)
        m_managers.ffdManager->fillFormObject(*formSet.at(i));
}

void ZPRWQDSupport::fillFromWQDLate(const ZPRFormArray& formSet)
{
    QList<SemiWeeklyPeriod> periods;
    loadSWFields(periods);
    fillSWFields(periods);
    if (ZPRWQDEmployeeList* employees = m_managers.employeeManager.get())
        employees->fillFromWQDLate(&m_dateObject, formSet);
    m_managers.gtoManager->fillDepositSchedule(formSet);
}

void ZPRWQDSupport::loadSWFields(QList<SemiWeeklyPeriod>& periods) const
{
    if (!m_firstDate || !m_lastDate)
        return;
    // Days to the period's last day by weekday, Sunday first: to Tuesday or to Friday.
    static constexpr qint64 toLastDay[8] = {0, 2, 1, 0, 2, 1, 0, 3};
    const QString pattern = QStringLiteral("MM/dd/yyyy");
    QDateTime first = *m_firstDate;
    while (!SameDayAdditions::afterThisDay(first, *m_lastDate)) {
        QDateTime last = SameDayAdditions::addDays(first, toLastDay[SameDayAdditions::dayOfWeek(first)]);
        if (SameDayAdditions::afterThisDay(last, *m_lastDate))
            last = *m_lastDate;
        const ZPRDateObject period = ZPRDateObject().initWithDate(0, 0, 0, 0, first, last);
        periods.append({first, last,
                        QStringLiteral("%1 - %2").arg(formatDatePattern(first, pattern), formatDatePattern(last, pattern)),
                        wqd::fieldText(m_managers.csiManager->returnCSIValue(4, period, 1035))});
        first = SameDayAdditions::addDays(last, 1);
    }
}

void ZPRWQDSupport::fillSWFields(const QList<SemiWeeklyPeriod>& periods) const
{
    if (!m_formSet)
        return;
    // Only the fields the prefix begins are visited, in set order.
    static const QString prefix = QStringLiteral("Payperiod SW");
    const auto visit = [&](ZPRFormField& field) {
        if (!field.nameMatchesPartial(prefix, 12))
            return;
        const bool dateField = field.nameMatchesPartial(QStringLiteral("Payperiod SW Date "), 18);
        // The number is what is left of the title without the exact prefix.
        const qint64 n = leadingWholeNumber(
            QString(field.title).remove(dateField ? QStringLiteral("PayPeriod SW Date ") : QStringLiteral("PayPeriod SW Tax ")));
        if (n < 1 || n > periods.size())
            return;
        const SemiWeeklyPeriod& period = periods[n - 1];
        field.setContents(dateField ? period.label : period.value, false);
    };
    // By place: a filled field's optional-form trigger may move pages within the set.
    for (qsizetype i = 0; i < m_formSet->size(); ++i)
        for (ZPRFormField* field : m_formSet->at(i)->fieldsTitledFrom(prefix))
            visit(*field);
}

void ZPRWQDSupport::getWQDDates(qint64& year, qint64& quarter, qint64& month) const
{
    year = m_year;
    quarter = m_quarter;
    month = m_month;
}
