// The employee fields of a page that come after its calculation: the employees the page shows
// and the state withholding of each payday of the page's quarter.
#include "base/DateAdditions.h"
#include "employees/ZPRWQDEmployeeManager.h"
#include "field/ZPRFormField.h"
#include "form/ZPRForm.h"
#include "import/ZPRWQDValues.h"

using platform::Decimal;

// Fills the fields a page gets after its calculation: the number of employees shown on it, and the
// day and state withholding of the paydays in its quarter. fillFromWQDLate rebuilds one list of
// paychecks from the employees, reads a month and a check number out of each payday field's title,
// and looks that check up. The two lookups gather the list themselves if it has not been built
// yet, which m_payChecksBuilt records. Gathering clears the list first, so doing it again does not
// double the checks.
void ZPRWQDEmployeeManager::fillPaychecks()
{
    m_payChecks.clear();
    for (const auto& employee : m_employees)
        employee->fillPayChecks(m_payChecks);
    m_payChecksBuilt = true;
}

const ZPRPayCheck* ZPRWQDEmployeeManager::returnPaycheck(qint16 n, qint16 month) const
{
    // Checks are counted from 1 in list order, and those of other months do not advance the count:
    // n = 2 with month = 7 finds July's second check.
    qint16 found = 0;
    for (const ZPRPayCheck& check : m_payChecks)
        if (SameDayAdditions::monthOfYear(check.date) == month && ++found == n)
            return &check;
    return nullptr;
}

// Gives 0 when the month has fewer than n checks. No day of a month is 0, so the caller can test
// for it.
qint16 ZPRWQDEmployeeManager::returnCheckDate(qint16 n, qint16 month)
{
    if (!m_payChecksBuilt)
        fillPaychecks();
    const ZPRPayCheck* check = returnPaycheck(n, month);
    return check ? qint16(check->date.date().day()) : 0;
}

Decimal ZPRWQDEmployeeManager::returnCheckWithholding(qint16 n, qint16 month)
{
    if (!m_payChecksBuilt)
        fillPaychecks();
    const ZPRPayCheck* check = returnPaycheck(n, month);
    return check ? check->amount : Decimal();
}

qint16 ZPRWQDEmployeeManager::figureQuarterFromCheckboxes(const ZPRForm& page)
{
    if (page.formIsAnnual())
        return 4;
    static const QLatin1String boxes[] = {QLatin1String("CB_1ST QTR"), QLatin1String("CB_2ND QTR"),
                                          QLatin1String("CB_3RD QTR"), QLatin1String("CB_4TH QTR")};
    // The first ticked box in field order decides, and 0 means that none is ticked.
    for (const auto& field : page.returnFormFields())
        for (qint16 q = 0; q < 4; ++q)
            if (field->nameMatchesPartial(boxes[q], 10) && field->isChecked())
                return q + 1;
    return 0;
}

void ZPRWQDEmployeeManager::fillFromWQDLate(const ZPRDateObject*, const ZPRFormArray& formSet)
{
    static const QString datePrefix = QStringLiteral("Payperiod DPM Date ");
    static const QString taxPrefix = QStringLiteral("Payperiod DPM Tax ");
    // A merging read adds checks to the same list: its paydays are gathered again.
    fillPaychecks();
    for (ZPRForm* page : formSet) {
        if (!page)
            continue;
        // A page without the field has its employees not counted.
        static const QString numEmpsPage = QStringLiteral("NumEmpsPage");
        if (!page->fieldsTitled(numEmpsPage).isEmpty())
            page->fillFromWQD(numEmpsPage, 0, 1, ContentObject::text(QString::number(page->numEmpsPage())));
        static const QString prefix = QStringLiteral("Payperiod DPM");
        for (ZPRFormField* field : page->fieldsTitledFrom(prefix)) {
            if (!field->nameMatchesPartial(prefix, 13))
                continue;
            const qint16 quarter = figureQuarterFromCheckboxes(*page);
            const bool dateField = field->nameMatchesPartial(datePrefix, 19);
            // The prefix goes as it is found, whatever its case.
            QString rest = field->title;
            rest.remove(dateField ? datePrefix : taxPrefix, Qt::CaseInsensitive);
            const QStringList parts = rest.split(QLatin1Char('-'));
            if (parts.size() < 2)
                continue;
            qint16 month = qint16(parts[0].trimmed().toInt());
            const qint16 n = qint16(parts[1].trimmed().toInt());
            // The title counts months within the quarter: "1-2" on a third-quarter page gives 1 +
            // 3 * 2 = 7, so July's second check. Quarters 0 and 1 leave the month as read.
            if (quarter >= 2 && quarter <= 4)
                month = qint16(month + 3 * (quarter - 1));
            if (dateField) {
                if (const qint16 day = returnCheckDate(n, month))
                    field->setContents(QString::number(day), false);
            } else {
                // A payday without a check gets the text of a zero amount here, while a date field
                // is left as it was.
                field->setContents(wqd::fieldText(returnCheckWithholding(n, month)), false);
            }
        }
    }
}
