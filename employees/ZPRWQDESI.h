#pragma once
// One state payroll item of a check (an ESI record) and the ESI records of one employee.
#include "employees/ZPRWQDItemRecords.h"

#include "import/ZPRWQDPIMCodeManager.h"

#include <QList>

class ZPRForm;
class ZPRW2Statement;
class ZPRWQDELIManager;
class ZPRWQDFormSetHost;
class ZPRWQDPIMCode;
class ZPRWQDPIMCodeManager;

// One check day and the state withholding paid on it.
struct ZPRPayCheck {
    QDateTime date;
    platform::Decimal amount;
};

class ZPRWQDESI : public ZPRWQDItemRecord {
public:
    ZPRWQDESI() = default;
    // A record whose item (itemOf) the conversion list leaves a state item (localItemOf answers
    // 0), read as initWithColumns reads it.
    ZPRWQDESI(const wqd::LineColumns& columns, Item& item);
    // Reads the record's columns (padded to 18). Answers 0 when the record is to be kept, or the
    // unique id of the local item the year's conversion list turns its item into; the rest of the
    // line is then not read. A negative total wages takes the taxable wages; a pay-period date
    // that is empty or no date takes the check date.
    qint64 initWithLineParts(const QStringList& columns, const ZPRWQDSupport* reader);
    qint64 initWithColumns(const wqd::LineColumns& columns, const ZPRWQDSupport* reader);

    // Codes 1 to 9 as all item records, 10 total wages per hour (single precision, zero without
    // hours), 11 hours worked, 12 overtime; any other code zero.
    platform::Decimal returnESIValue(qint32 code) const { return returnValue(code); }
    platform::Decimal returnValue(qint32 code) const;
    static constexpr qint32 rateDivisor = Hours;
    static platform::Decimal rate(const platform::Decimal& totalWages, const platform::Decimal& hours);

    platform::Decimal amount(qint32 code) const { return m_amounts[code - 1]; }
    qint32 subCategory() const { return entry()->subCategory; }   // of the tax type; 2 is withholding
    platform::Decimal hoursWorked() const { return m_amounts[kHoursWorked]; }
    platform::Decimal overtime() const { return m_amounts[kOvertime]; }

private:
    // The amounts of the columns.
    void readAmounts(const wqd::LineColumns& columns);

    // Codes 1 to 9, then the hours worked and the overtime.
    static constexpr int kHoursWorked = 9, kOvertime = 10;
    CompactAmounts<11> m_amounts;
};

class ZPRWQDESIManager : public ZPRWQDItemRecords<ZPRWQDESI> {
public:
    // Keeps the record unless the conversion list makes it local; answers as the record does.
    qint64 initWithLineParts(const QStringList& columns, qint64 wqdID, const ZPRWQDSupport* reader);
    qint64 initWithColumns(const wqd::LineColumns& columns, qint64 wqdID, const ZPRWQDSupport* reader);

    platform::Decimal returnESIValue(qint32 code, const QString& pimID, const ZPRDateObject& date) const
    {
        return returnValue(code, pimID, date);
    }
    platform::Decimal returnESIValue(qint32 code, const QString& pimID, const ZPRDateObject& date,
                                     const QString& state) const;
    // The code over the unemployment records (subcategory 4) of other states dated in the period;
    // abbreviation becomes the state of the first such record, "MU" once it holds one.
    platform::Decimal returnOutOfStateUIWages(qint32 code, const QString& notForState, QString& abbreviation,
                                              const ZPRDateObject& date) const;
    bool returnOvertimeStatus(const ZPRDateObject& date) const;
    bool esiExistsForDate(const ZPRDateObject& date) const;
    // A record whose pay period overlaps the period.
    bool esiExistsForDateRange(const ZPRDateObject& date) const;
    // The same, of the state (ignoring case) or any state for "FE".
    bool esiExistsForState(const ZPRDateObject& date, const QString& state) const;
    bool esiOTExistsForState(const QString& state) const;
    // The month is the start or end month of a record's pay period and the year its start or end
    // year, tested apart.
    bool esiExistsForMonth(qint64 month, qint64 year) const;
    std::optional<platform::Decimal> returnESITotalForPIM(const ZPRDateObject& date, qint64 pimID) const
    {
        return returnTotalForPIM(date, pimID);
    }
    std::optional<platform::Decimal> returnESIWagesForPIM(const ZPRDateObject& date, qint64 pimID) const
    {
        return returnWagesForPIM(date, pimID);
    }
    // All records whose unique id is the text exactly, whatever their dates.
    platform::Decimal returnTotalForUniqueIdentifier(const QString& uniqueID, qint32 code) const;
    // False when the list already holds an item of the same tax type.
    static bool okToAddPIM(const ZPRWQDPIMCode& item, const QList<ZPRWQDPIMCode*>& taxes);
    // With count set, appends the employee's distinct state withholding items in order of first
    // appearance.
    void countUniquePIMRecords(bool count, QList<ZPRWQDPIMCode*>& taxes) const;
    // Each withholding record's amount joins the entry of its check day, or makes one.
    void fillPayChecks(std::vector<ZPRPayCheck>& payChecks) const;

    // The employee's state items on the W-2 statement at the row: their box entries, the state
    // rows and the local rows, going on to further statements as they fill. Answers the page of
    // the last statement (its row in matrixIndex), or none when a further page could not be added.
    ZPRForm* fillW2(ZPRForm* page, const ZPRWQDPIMItems* pimItems, qint64& matrixIndex,
                    const ZPRWQDELIManager& eliManager, const ZPRDateObject& date) const;
    // The statement after the one at the row (none when no page could be added).
    ZPRForm* insertW2(ZPRForm* page, qint64& matrixIndex) const;
    // The local rows of the local items that carry no W-2 box, two per statement.
    ZPRForm* fillLocalities(ZPRForm* page, qint64& matrixIndex, const QList<ZPRWQDPIMCode*>& localTaxes,
                            const ZPRWQDELIManager& eliManager) const;
    // A local item (no W-2 box) rather than a box entry.
    static bool validLocalTax(const ZPRWQDPIMCode& item);

    ZPRWQDPIMCodeManager* pimCodeManager() const { return m_pimCodeManager; }
    void setPimCodeManager(ZPRWQDPIMCodeManager* manager) { m_pimCodeManager = manager; }
    ZPRWQDFormSetHost* windowController() const { return m_windowController; }
    void setWindowController(ZPRWQDFormSetHost* controller) { m_windowController = controller; }
    ZPRForm* firstForm() const { return m_firstForm; }
    void setFirstForm(ZPRForm* page) { m_firstForm = page; }

private:
    // The state and local lines of boxes 15 to 20 from the statement on.
    bool fillLines(ZPRW2Statement& statement, const QList<ZPRWQDPIMCode*>& stateTaxes,
                   const QList<ZPRWQDPIMCode*>& localTaxes, const ZPRWQDELIManager& eliManager) const;

    ZPRWQDPIMCodeManager* m_pimCodeManager = nullptr;
    ZPRWQDFormSetHost* m_windowController = nullptr;
    ZPRForm* m_firstForm = nullptr;
};
