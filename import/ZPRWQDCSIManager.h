#pragma once
// The company state items (CSI records) of a read: the state amounts per check date and payroll
// item. The manager answers sums by value kind, tax type and period, and fills the state forms:
// state wages and withholding by month and quarter, unemployment (UI) and disability (SDI) totals
// and rates, paid-family-leave wages, one-day liability fields named by a code in their title, and
// the fields each payroll item names for its wages, tax and rate.
#include "form/PayrollDataSources.h"
#include "import/ZPRWQDCompanyItem.h"
#include "import/ZPRWQDFormSetHost.h"

#include <QList>
#include <QString>

#include <optional>

class ZPRDateObject;
class ZPRWQDPIMCodeManager;
class ZPRWQDSupport;

class ZPRWQDCSIValue : public ZPRWQDCompanyItem {
public:
    void initWithCSILine(const QStringList& columns, const ZPRWQDPIMCodeManager* items, qsizetype read)
    {
        readColumns(columns, items, read);
    }
    platform::Decimal returnCSIValue(qint64 kind) const { return returnValue(kind); }
};

class ZPRWQDCSIManager : public ZPRStateItemRates {
public:
    void setWQDManager(ZPRWQDSupport* reader) { m_wqdManager = reader; }
    void setEmployeesManager(const ZPREmployeeItemSums* employees) { m_employeesManager = employees; }
    void setVendorCode(const QString& code) { m_vendorCode = code; }
    QString vendorCode() const { return m_vendorCode; }
    void setQuarter(qint64 quarter) { m_quarter = quarter; }
    qint64 quarter() const { return m_quarter; }

    // One padded CSI record; its item is looked up among the reader's items of the given read first.
    void processCSI(const QStringList& columns, const ZPRWQDPIMCodeManager* items, qsizetype read);
    const QList<ZPRWQDCSIValue>& csiRecords() const { return m_csiRecords; }

    // Sums of a kind over the records of a tax type: all of them, those whose check date falls in
    // the period, or those of exactly its day. For the rate (kind 5) the last matching record's.
    platform::Decimal returnCSIValue(qint64 kind, qint64 pimID) const;
    platform::Decimal returnCSIValue(qint64 kind, const ZPRDateObject& date, qint64 pimID) const;
    platform::Decimal returnCSIValueOneDay(qint64 kind, const ZPRDateObject& date, qint64 pimID) const;
    platform::Decimal return941MonthTotal(qint64 month) const;
    // Distinct unemployment tax types (1043 to 1093) among the records' item texts.
    qint64 countUniqueSUIs() const;
    // The rate of the first record of the tax type.
    std::optional<platform::Decimal> returnCSIRate(qint64 pimID) const override;

    // The one-day fields: "SM!Bmmdd[ww]", "D!Bmmdd[ww]" and "M!Bmmdd[ww]".
    void fillByFields(const ZPRDateObject& date, const QString& state, const ZPRFormArray& formSet) const;
    // The whole state-form fill for the report period and the form's state.
    void fillFromWQD(const ZPRDateObject& date, const QString& state, const ZPRFormArray& formSet);

private:
    template <class Matches>
    platform::Decimal sum(qint64 kind, Matches&& matches) const;
    // The tax type of the state's subcategory as the tax-type table gives it; "" when none.
    QString taxTypeFor(int subCategory, const QString& state) const;
    void fillPayrollItemFields(const ZPRDateObject& date, const QString& state, const ZPRFormArray& formSet);
    void fillPeriodFields(const ZPRDateObject& date, qint64 withholding, qint64 unemployment,
                          const ZPRFormArray& formSet) const;

    QList<ZPRWQDCSIValue> m_csiRecords;
    ZPRWQDSupport* m_wqdManager = nullptr;
    const ZPREmployeeItemSums* m_employeesManager = nullptr;
    qint64 m_quarter = 0;
    QString m_vendorCode;
};
