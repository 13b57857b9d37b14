/*
 * Stores state item records in reading order and turns them into texts for the fields of state
 * forms. The full fill writes the one-day fields, totals unemployment and disability in a single
 * walk over the records, then writes the month and quarter fields, and last those named by the
 * payroll items. A later step may overwrite an earlier one, so the order matters. The vendor code,
 * the quarter and the links to the reader and the employee sums are used during the fill, so they
 * are set before it.
 */
#include "import/ZPRWQDCSIManager.h"

#include "base/ZPRDateObject.h"
#include "company/ReferenceValues.h"
#include "field/ContentObject.h"
#include "field/ZPRFormField.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDSupport.h"
#include "import/ZPRWQDValues.h"

#include <QSet>
#include <QTimeZone>

#include <array>

namespace {

using platform::Decimal;

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A code's two digits as a number; 0 past the end of the title.
qint64 digitsAt(const QString& title, qsizetype at) { return leadingWholeNumber(QStringView(title).mid(at, 2)); }

} // namespace

void ZPRWQDCSIManager::processCSI(const QStringList& columns, const ZPRWQDPIMCodeManager* items, qsizetype read)
{
    ZPRWQDCSIValue value;
    value.initWithCSILine(columns, items, read);
    m_csiRecords.append(std::move(value));
}

// Rates are not additive: for kind 5 each match replaces the result, so two records at 3.4 give
// 3.4 and not 6.8. Other kinds add up, and no match leaves zero.
template <class Matches>
Decimal ZPRWQDCSIManager::sum(qint64 kind, Matches&& matches) const
{
    Decimal result;
    for (const ZPRWQDCSIValue& record : m_csiRecords) {
        if (!matches(record))
            continue;
        result = kind == 5 ? record.returnCSIValue(kind) : wqd::addRounded(result, record.returnCSIValue(kind));
    }
    return result;
}

Decimal ZPRWQDCSIManager::returnCSIValue(qint64 kind, qint64 pimID) const
{
    return sum(kind, [&](const ZPRWQDCSIValue& record) { return record.pimIDAsInt == pimID; });
}

Decimal ZPRWQDCSIManager::returnCSIValue(qint64 kind, const ZPRDateObject& date, qint64 pimID) const
{
    return sum(kind, [&](const ZPRWQDCSIValue& record) { return record.pimIDAsInt == pimID && record.inPeriod(date); });
}

Decimal ZPRWQDCSIManager::returnCSIValueOneDay(qint64 kind, const ZPRDateObject& date, qint64 pimID) const
{
    return sum(kind, [&](const ZPRWQDCSIValue& record) { return record.pimIDAsInt == pimID && record.onDay(date); });
}

Decimal ZPRWQDCSIManager::return941MonthTotal(qint64 month) const
{
    (void)month;
    return Decimal::zero();
}

qint64 ZPRWQDCSIManager::countUniqueSUIs() const
{
    QSet<qint64> found;
    for (const ZPRWQDCSIValue& record : m_csiRecords) {
        const qint64 taxType = leadingWholeNumber(record.pimIDAsString);
        if (taxType >= 1043 && taxType <= 1093)
            found.insert(taxType);
    }
    return found.size();
}

std::optional<Decimal> ZPRWQDCSIManager::returnCSIRate(qint64 pimID) const
{
    // The first match ends the search, whereas returnCSIValue with kind 5 keeps the last; the two
    // differ when the rate changes between records.
    for (const ZPRWQDCSIValue& record : m_csiRecords)
        if (record.pimIDAsInt == pimID)
            return record.returnCSIValue(5);
    return std::nullopt;
}

QString ZPRWQDCSIManager::taxTypeFor(int subCategory, const QString& state) const
{
    return m_wqdManager ? m_wqdManager->returnPIMIDForTaxType(subCategory, state) : QString();
}

// Reads the date out of each field's title. In SM!B0215 the code starts at 4, so the month digits
// are 02 and the day digits 15; wqd::monthOfQuarter then maps the month with the set quarter.
// Fields with other titles are left alone.
void ZPRWQDCSIManager::fillByFields(const ZPRDateObject& date, const QString& state, const ZPRFormArray& formSet) const
{
    const qint64 withholding = leadingWholeNumber(taxTypeFor(2, state));
    const bool employeeTotals = sameText(m_vendorCode, QStringLiteral("PWB563"));
    wqd::forEachField(formSet, [&](ZPRFormField& field) {
        // "SM!B" + month, day and an optional flag; "D!B" and "M!B" the same one character sooner.
        const QString& title = field.title;
        qsizetype code = 0;
        if (field.nameMatchesPartial(QStringLiteral("SM!B"), 4))
            code = 4;
        else if (field.nameMatchesPartial(QStringLiteral("D!B"), 3) || field.nameMatchesPartial(QStringLiteral("M!B"), 3))
            code = 3;
        if (code == 0 || title.size() < code + 4)
            return;
        // Only a title with exactly six characters after the prefix has a flag: SM!B021501 gives
        // 1, SM!B0215 gives 0. A nonzero flag switches the sum from the exact-day test to the
        // period test.
        const qint64 flag = title.size() == code + 6 ? digitsAt(title, code + 4) : 0;
        const qint64 month = wqd::monthOfQuarter(digitsAt(title, code), m_quarter);
        const ZPRDateObject day = wqd::dayOfPeriod(date, month, digitsAt(title, code + 2), flag != 0);
        Decimal value;
        if (flag != 0)
            value = returnCSIValue(4, day, withholding);
        else if (code == 3 && employeeTotals)
            value = m_employeesManager ? m_employeesManager->returnESITotal(day, withholding).value_or(Decimal::zero())
                                       : Decimal::zero();
        else
            value = returnCSIValueOneDay(4, day, withholding);
        field.setContents(wqd::fieldText(value), false);
    });
}

void ZPRWQDCSIManager::fillFromWQD(const ZPRDateObject& date, const QString& state, const ZPRFormArray& formSet)
{
    fillByFields(date, state, formSet);

    // UI and the two SDI groups. Wages count once per check date and group: a check's wages stand
    // in every record of the check, its tax amounts do not.
    struct Group {
        QString taxType;
        const char* rateField;
        bool everyRate;      // the last record's rate stays, else the first one's
        Decimal wages, tax;
        bool wagesCounted = false, rateWritten = false;
    };
    // Later lines read the groups by position: 0 and 1 are the two disability groups that are
    // added together, 2 is unemployment.
    std::array<Group, 3> groups = {Group{taxTypeFor(5, state), "SDI ER Rate", false, {}, {}},
                                   Group{taxTypeFor(6, state), "SDI Rate", false, {}, {}},
                                   Group{taxTypeFor(3, state), "UI Rate", true, {}, {}}};
    std::optional<QDateTime> previous = QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc());
    for (const ZPRWQDCSIValue& record : m_csiRecords) {
        // A change of check date, or a record without one, opens the wages again. Two records of
        // one group and date with taxable 1000 and taxes 30 and 20 give wages 1000 and tax 50; a
        // following date with 1000 makes wages 2000. This relies on records of one date standing
        // next to each other.
        if (!record.checkDate || !previous || *record.checkDate != *previous) {
            for (Group& group : groups)
                group.wagesCounted = false;
        }
        previous = record.checkDate;
        const bool counts = sameText(record.state, state) && record.inPeriod(date);
        for (Group& group : groups) {
            if (!counts || !sameText(record.pimIDAsString, group.taxType))
                continue;
            const Decimal taxable = record.returnCSIValue(2);
            if (!group.wagesCounted)
                group.wages = wqd::addRounded(group.wages, taxable);
            // A zero amount does not use up the date's count, so a later record of the same date
            // can still supply the wages.
            if (!taxable.isZero())
                group.wagesCounted = true;
            group.tax = wqd::addRounded(group.tax, record.returnCSIValue(4));
            if (group.everyRate || !group.rateWritten)
                wqd::fillText(formSet, QString::fromLatin1(group.rateField), 0, wqd::fieldText(record.returnCSIValue(5)));
            group.rateWritten = true;
        }
        // Tests the record's state and not the page's, so this rate is written whatever state the
        // form is for; the last match stays.
        if (sameText(record.state, QStringLiteral("CA")) && record.inPeriod(date)
            && sameText(record.pimIDAsString, QStringLiteral("2003")))
            wqd::fillText(formSet, QStringLiteral("ETT Rate"), 0, wqd::fieldText(record.returnCSIValue(5)));
    }
    const Group& ui = groups[2];
    wqd::fillText(formSet, QStringLiteral("UI Wages"), 0, wqd::fieldText(ui.wages));
    wqd::fillText(formSet, QStringLiteral("SDI Wages"), 0, wqd::fieldText(wqd::addRounded(groups[0].wages, groups[1].wages)));
    wqd::fillText(formSet, QStringLiteral("UI Tax"), 0, wqd::fieldText(ui.tax));
    wqd::fillText(formSet, QStringLiteral("SDI Tax"), 0, wqd::fieldText(wqd::addRounded(groups[0].tax, groups[1].tax)));

    // An item's own fields come last: a set-wide field of the same name (the paid-leave wages)
    // must not take another state's item over the page state's.
    fillPeriodFields(date, leadingWholeNumber(taxTypeFor(2, state)), leadingWholeNumber(ui.taxType), formSet);
    fillPayrollItemFields(date, state, formSet);
}

// Gives each item one turn: its first record of the page state does the work, and filledInFlag
// then marks every record with the same item id. The flags live in the records and are cleared
// first, or a second fill would skip the items done in the earlier one.
void ZPRWQDCSIManager::fillPayrollItemFields(const ZPRDateObject& date, const QString& state, const ZPRFormArray& formSet)
{
    for (ZPRWQDCSIValue& record : m_csiRecords)
        record.filledInFlag = false;
    for (ZPRWQDCSIValue& record : m_csiRecords) {
        if (record.pimIDAsInt == 0 || record.filledInFlag || !sameText(record.state, state))
            continue;
        if (const ZPRWQDPIMCode* item = m_wqdManager ? m_wqdManager->returnPIMCodeForID(record.pimIDAsInt) : nullptr) {
            const std::pair<const QString&, qint64> fields[] = {
                {item->fieldNameWages, 2}, {item->fieldNameTax, 4}, {item->fieldNameRate, 5}};
            // The sum takes every record of the tax type in the period; the state test above only
            // chooses which items get a turn. A kind without a field name is skipped.
            for (const auto& [name, kind] : fields)
                if (!name.isEmpty())
                    wqd::fillText(formSet, name, 0, wqd::fieldText(returnCSIValue(kind, date, record.pimIDAsInt)));
        }
        const qint64 pimID = record.pimID;
        for (ZPRWQDCSIValue& other : m_csiRecords)
            if (other.pimID == pimID)
                other.filledInFlag = true;
    }
}

void ZPRWQDCSIManager::fillPeriodFields(const ZPRDateObject& date, qint64 withholding, qint64 unemployment,
                                        const ZPRFormArray& formSet) const
{
    // The values are the same for every page, so they are summed once and written to each page.
    QList<std::pair<QString, QString>> values;
    const auto add = [&](const QString& name, qint64 kind, qint64 pimID, const ZPRDateObject& period) {
        values.append({name, wqd::fieldText(returnCSIValue(kind, period, pimID))});
    };
    // Field names are made by joining: the prefix "1st Month" and " State Wages" give "1st Month
    // State Wages", so the suffixes must keep their leading blank.
    const auto addPeriod = [&](const QString& prefix, const QStringList& withheld, const ZPRDateObject& period) {
        add(prefix + QStringLiteral(" State Wages"), 2, withholding, period);
        for (const QString& name : withheld)
            add(prefix + name, 4, withholding, period);
        add(prefix + QStringLiteral(" State UI Wages"), 2, unemployment, period);
        add(prefix + QStringLiteral(" State UI Tax Withheld"), 4, unemployment, period);
    };
    if (countUniqueSUIs() > 1)
        values.append({QStringLiteral("CB_Multi_SUI"), QStringLiteral("1")});
    for (const char* name : {"State Withheld", "State Tax Withheld", "W2 State Withheld"})
        add(QString::fromLatin1(name), 4, withholding, date);
    add(QStringLiteral("State Wages"), 2, withholding, date);
    add(QStringLiteral("Total Taxable PFML Wages"), 2, 5730, date);

    static const char* const ordinals[] = {"1st", "2nd", "3rd", "4th"};
    // A copy, since the loops below change month and quarter while the caller's date must stay as
    // it is.
    ZPRDateObject period = date.copy();
    const qint64 quarter = date.quarter();
    for (qint64 k = 1; k <= 3; ++k) {
        // Months of the report quarter: quarter 2 gives 3 * (2 - 1) + k, that is 4, 5 and 6. A
        // quarter outside 1 to 4 falls back to months 1, 2 and 3.
        period.setMonth(quarter >= 1 && quarter <= 4 ? 3 * (quarter - 1) + k : k);
        period.setQuarter(0);
        addPeriod(QStringLiteral("%1 Month").arg(QLatin1String(ordinals[k - 1])),
                  {" Withheld", " Liability", " State Tax Withheld"}, period);
    }
    for (qint64 q = 1; q <= 4; ++q) {
        period.setQuarter(q);
        period.setMonth(0);
        addPeriod(QStringLiteral("%1 Quarter").arg(QLatin1String(ordinals[q - 1])), {" Withheld", " State Tax Withheld"},
                  period);
    }
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    // The quarter loop leaves 4 here; it is cleared so that the month alone selects the period.
    period.setQuarter(0);
    for (qint64 month = 1; month <= 12; ++month) {
        period.setMonth(month);
        addPeriod(QLatin1String(months[month - 1]), {" State Tax Withheld", " Tax Withheld", " Withheld"}, period);
    }
    for (qsizetype i = 0; i < formSet.size(); ++i)
        for (const auto& [name, text] : values)
            formSet.at(i)->fillFromWQD(name, -1, 1, ContentObject::text(text));
}
