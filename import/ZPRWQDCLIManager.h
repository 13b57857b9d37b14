#pragma once
// The company local items (CLI records) of a read: local-tax amounts per check date and payroll
// item. A page asks the manager for a local rate while it fills its local-tax fields.
#include "form/PayrollDataSources.h"
#include "import/ZPRWQDCompanyItem.h"
#include "import/ZPRWQDFormSetHost.h"

#include <QList>

class ZPRDateObject;

class ZPRWQDCLIValue : public ZPRWQDCompanyItem {
public:
    void initWithCLILine(const QStringList& columns, const ZPRWQDPIMCodeManager* items, qsizetype read)
    {
        readColumns(columns, items, read);
    }
    platform::Decimal returnCLIValue(qint64 kind) const { return returnValue(kind); }
};

class ZPRWQDCLIManager : public ZPRLocalItemRates {
public:
    void processCLI(const QStringList& columns, const ZPRWQDPIMCodeManager* items, qsizetype read);
    const QList<ZPRWQDCLIValue>& cliRecords() const { return m_cliRecords; }

    // The rate of the first record whose item has the tax type.
    std::optional<platform::Decimal> returnCLIRate(qint64 pimID) const override;
    // Sums of a kind (the rate too) over the records that name the item id as the file gives it:
    // all of them, or those whose check date falls in the period.
    platform::Decimal returnCLIValue(qint64 kind, qint64 pimID) const;
    platform::Decimal returnCLIValue(qint64 kind, const ZPRDateObject& date, qint64 pimID) const;
    // The local items fill no page of their own.
    void fillFromWQD(const ZPRDateObject& date, const ZPRFormArray& formSet) const
    {
        (void)date;
        (void)formSet;
    }

private:
    QList<ZPRWQDCLIValue> m_cliRecords;
};
