// The report period of a read.
#include "import/ZPRWQDSupport.h"

#include "app/base/DateAdditions.h"
#include "app/base/ZPRUtilities.h"
#include "company/ReferenceValues.h"
#include "form/ZPRForm.h"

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
    m_dateObject = ZPRDateObject().initWithDate(m_month, 0, m_quarter, m_year, m_firstDate, m_lastDate);
    if (ZPRWQDEmployeeList* employees = m_managers.employeeManager.get())
        employees->setFormDate(&m_dateObject);
}

void ZPRWQDSupport::getWQDDates(qint64& year, qint64& quarter, qint64& month) const
{
    year = m_year;
    quarter = m_quarter;
    month = m_month;
}
