#include "import/ZPRWQDGTOManager.h"

#include "base/DateAdditions.h"
#include "base/ZPRDateObject.h"
#include "base/ZPRUtilities.h"
#include "company/ReferenceValues.h"
#include "field/FieldKinds.h"
#include "field/ZPRFormField.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDValues.h"

#include <QDate>
#include <QMap>

using platform::Decimal;

namespace {

// The column of each value kind, from kind 1.
constexpr int kColumns[21] = {3, 4, 18, 6, 19, 7, 30, 8, 9, 31, 10, 11, 12, 13, 17, 26, 27, 28, 29, 33, 32};

constexpr qint64 kFedWithheld = 12;

} // namespace

void ZPRWQDGTO::initWithLineParts(const QStringList& columns)
{
    checkDate = ZPRUtilities::stringToDate(columns.value(2));
    payPeriodStart = ZPRUtilities::stringToDate(columns.value(21));
    payPeriodEnd = ZPRUtilities::stringToDate(columns.value(22));
    for (size_t kind = 0; kind < m_values.size(); ++kind)
        m_values[kind] = wqd::amount(columns.value(kColumns[kind]));
}

Decimal ZPRWQDGTO::returnGTOValue(qint64 kind) const
{
    if (kind == kLiability) {
        Decimal total;
        for (qint64 part : {9, 6, 10, 7, 12})   // Medicare and social security withheld and matched, FIT
            total = wqd::addRounded(total, returnGTOValue(part));
        total = wqd::addRounded(total, -returnGTOValue(3));
        return wqd::addRounded(total, returnGTOValue(21));
    }
    return kind >= 1 && kind <= 21 ? m_values[size_t(kind - 1)] : Decimal::zero();
}

void ZPRWQDGTOManager::initWithLineParts(const QStringList& columns)
{
    ZPRWQDGTO record;
    record.initWithLineParts(columns);
    m_gtoItems.append(std::move(record));
}

Decimal ZPRWQDGTOManager::returnGTOValue(qint64 kind, const ZPRDateObject& date) const
{
    Decimal sum;
    for (const ZPRWQDGTO& record : m_gtoItems)
        if (record.checkDate && date.dateAppearsInObject(*record.checkDate))
            sum = wqd::addRounded(sum, record.returnGTOValue(kind));
    return sum;
}

Decimal ZPRWQDGTOManager::returnGTOValueOneDay(qint64 kind, const ZPRDateObject& date) const
{
    Decimal sum;
    for (const ZPRWQDGTO& record : m_gtoItems)
        if (record.checkDate && date.dateEqualsObject(*record.checkDate))
            sum = wqd::addRounded(sum, record.returnGTOValue(kind));
    return sum;
}

void ZPRWQDGTOManager::fillByFields(const ZPRDateObject& date, const ZPRFormArray& formSet) const
{
    for (ZPRForm* page : formSet)
        for (const auto& field : page->returnFormFields())
            fillField(date, *page, *field);
}

void ZPRWQDGTOManager::fillField(const ZPRDateObject& date, ZPRForm& page, ZPRFormField& field) const
{
    const QString& title = field.title;
    if (field.nameMatchesPartial(QStringLiteral("941"), 3)) {
        // "941" month "-" day, and a flag that makes the day a period.
        const QStringList parts = QString(title).remove(QStringLiteral("941")).split(QLatin1Char('-'));
        if (parts.size() < 2)
            return;
        const qint64 flag = parts.size() >= 3 ? leadingWholeNumber(parts[2]) : 0;
        const qint64 month = wqd::monthOfQuarter(leadingWholeNumber(parts[0]), m_quarter);
        const qint64 dayNumber = leadingWholeNumber(parts[1]);
        // A day the month lacks (31 April, 29 February of a common year) has no cell; a
        // period (the flag) keeps its field.
        const bool dayExists = flag != 0
                               || (dayNumber >= 1 && month >= 1 && month <= 12
                                   && dayNumber <= QDate(date.year() > 0 ? int(date.year()) : 2000, int(month), 1)
                                                       .daysInMonth());
        if (dayExists == field.hiddenByRule) {
            field.hiddenByRule = !dayExists;
            dayExists ? field.showField() : field.hideField();
            page.showCellOf(field, dayExists);
        }
        const ZPRDateObject day = wqd::dayOfPeriod(date, month, dayNumber, flag != 0);
        const Decimal value = !dayExists ? Decimal::zero()
                              : flag != 0 ? returnGTOValue(ZPRWQDGTO::kLiability, day)
                                          : returnGTOValueOneDay(ZPRWQDGTO::kLiability, day);
        // A day without a liability stays blank, as on the paper form.
        field.setContents(value.isZero() ? QString() : wqd::fieldText(value), false);
        return;
    }
    if (!field.nameMatchesPartial(QStringLiteral("FD!"), 3) && !field.nameMatchesPartial(QStringLiteral("FM!"), 3))
        return;
    // "FD!" and one character, then month, day and an optional last day of a range.
    if (title.size() < 8)
        return;
    const qint64 month = wqd::monthOfQuarter(leadingWholeNumber(QStringView(title).mid(4, 2)), m_quarter);
    const qint64 dayNumber = leadingWholeNumber(QStringView(title).mid(6, 2));
    const qint64 lastDay = title.size() == 10 ? leadingWholeNumber(QStringView(title).mid(8, 2)) : 0;
    ZPRDateObject day = wqd::dayOfPeriod(date, month, dayNumber, false);
    Decimal value;
    if (lastDay != 0) {
        day.setDateRangeStart(SameDayAdditions::dateWithValues(dayNumber, month, day.year()));
        day.setDateRangeEnd(SameDayAdditions::dateWithValues(lastDay, month, day.year()));
        day.setMonth(0);
        day.setDay(0);
        value = returnGTOValue(kFedWithheld, day);
    } else {
        value = returnGTOValueOneDay(kFedWithheld, day);
    }
    field.setContents(wqd::fieldText(value), false);
}

void ZPRWQDGTOManager::fillDepositSchedule(const ZPRFormArray& formSet) const
{
    static const QString boxes[] = {QStringLiteral("CB_Less Than 2500"), QStringLiteral("CB_Monthly Depositor"),
                                    QStringLiteral("CB_Semiweekly Depositor")};
    // Line 12 is the quarter's liability, which the months' liabilities add up to; the pages are
    // not calculated yet, so the months filled from the data are summed (each month once).
    bool anyBox = false;
    QMap<QString, Decimal> months;
    wqd::forEachField(formSet, [&](ZPRFormField& field) {
        for (const QString& box : boxes)
            anyBox = anyBox || field.fieldIsCalled(box);
        if (field.nameMatchesPartial(QStringLiteral("941M"), 4) && field.title.endsWith(QLatin1String("Total"))
            && !months.contains(field.title.toUpper()))
            months.insert(field.title.toUpper(), field.decimalValue());
    });
    if (!anyBox || months.isEmpty())
        return;
    Decimal line12;
    for (const Decimal& month : months)
        line12 = wqd::addRounded(line12, month);
    // Only the first box follows from the return itself; which schedule an employer deposits on
    // the data does not tell, so above the threshold the first box goes (an earlier fill may
    // have ticked it) and the schedule box the clerk ticked stays as it is.
    const bool small = line12 < Decimal::fromString(QStringLiteral("2500"));
    for (int box = 0; box < (small ? 3 : 1); ++box)
        for (qsizetype i = 0; i < formSet.size(); ++i)
            formSet.at(i)->fillFromWQD(boxes[box], 0, c_ContentType_Checkbox_Value,
                                       ContentObject::text(box == 0 && small ? QStringLiteral("1") : QStringLiteral("0")));
}

void ZPRWQDGTOManager::fillFromWQD(const ZPRDateObject& date, const ZPRFormArray& formSet) const
{
    fillByFields(date, formSet);
    const std::pair<const char*, qint64> totals[] = {
        {"Deposit02", 16}, {"941 Deposit", 17}, {"Additional Medi Tax", 21}, {"Additional Medi Wages", 20}};
    for (const auto& [name, kind] : totals)
        wqd::fillText(formSet, QString::fromLatin1(name), -1, wqd::fieldText(returnGTOValue(kind, date)));
}
