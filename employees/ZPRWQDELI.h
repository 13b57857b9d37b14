#pragma once
// One local payroll item of a check (an ELI record) and the ELI records of one employee.
#include "employees/ZPRWQDItemRecords.h"

#include "import/ZPRWQDPIMCodeManager.h"

#include <QList>

class ZPRForm;
class ZPRWQDPIMCode;
class ZPRWQDPIMCodeManager;

class ZPRWQDELI : public ZPRWQDItemRecord {
public:
    ZPRWQDELI() = default;
    // A record read as initWithColumns reads it.
    ZPRWQDELI(const wqd::LineColumns& columns, const ZPRWQDSupport* reader);
    // Reads the record's columns (padded to 16); the pay period has no stand-in.
    void initWithLineParts(const QStringList& columns, const ZPRWQDSupport* reader);
    void initWithColumns(const wqd::LineColumns& columns, const ZPRWQDSupport* reader);

    // Codes 1 to 9 as all item records, 10 total wages per tax amount (rounded to 2 places, zero
    // without tax); any other code zero.
    platform::Decimal returnELIValue(qint32 code) const { return returnValue(code); }
    platform::Decimal returnValue(qint32 code) const;
    static constexpr qint32 rateDivisor = Amount;
    static platform::Decimal rate(const platform::Decimal& totalWages, const platform::Decimal& amount);

    platform::Decimal amount(qint32 code) const { return m_amounts[code - 1]; }
    qint64 internalIndexAsInt() const { return entry()->internalIndexAsInt; }

private:
    CompactAmounts<9> m_amounts;
};

class ZPRWQDELIManager : public ZPRWQDItemRecords<ZPRWQDELI> {
public:
    void initWithLineParts(const QStringList& columns, qint64 wqdID, const ZPRWQDSupport* reader);
    void initWithColumns(const wqd::LineColumns& columns, qint64 wqdID, const ZPRWQDSupport* reader);

    platform::Decimal returnELIValue(qint32 code, const ZPRDateObject& date) const;
    platform::Decimal returnELIValue(qint32 code, const QString& pimID, const ZPRDateObject& date) const
    {
        return returnValue(code, pimID, date);
    }
    // The tax type's records dated in the period, added without rounding.
    platform::Decimal returnTotalForPIMID(qint64 pimID, qint32 code, const ZPRDateObject& date) const;
    using ZPRWQDItemRecords::returnTotalForPIMID;
    platform::Decimal returnTotalForInternalIndex(qint64 uniqueID, qint32 code) const;
    std::optional<platform::Decimal> returnELITotalForPIM(const ZPRDateObject& date, qint64 pimID) const
    {
        return returnTotalForPIM(date, pimID);
    }
    std::optional<platform::Decimal> returnELIWagesForPIM(const ZPRDateObject& date, qint64 pimID) const
    {
        return returnWagesForPIM(date, pimID);
    }
    // False when the list already holds an item of the same unique id.
    static bool okToAddPIM(const ZPRWQDPIMCode& item, const QList<ZPRWQDPIMCode*>& taxes);
    // Appends the employee's distinct local items in order of first appearance; the flag plays
    // no part.
    void countUniquePIMRecords(bool count, QList<ZPRWQDPIMCode*>& taxes) const;

    // The box entries of the employee's local items on the W-2 statement at the row, after the
    // box-12 and box-14 slots already taken there; an amount of zero is not written.
    // Answers as the state items' fill does.
    ZPRForm* fillW2(ZPRForm* page, const ZPRWQDPIMItems* pimItems, qint64& matrixIndex) const;
    ZPRForm* insertW2(ZPRForm* page, qint64& matrixIndex) const;
    // The first empty one of the statement's three box-14 code fields (a field the page lacks
    // counts as taken); 3 when none is empty.
    static qint32 countBox14Items(const ZPRForm& page, qint64 matrixIndex);
    // The same over the four box-12 code fields; 4 when none is empty.
    static qint32 countBox12Items(const ZPRForm& page, qint64 matrixIndex);

    ZPRWQDPIMCodeManager* pimCodeManager() const { return m_pimCodeManager; }
    void setPimCodeManager(ZPRWQDPIMCodeManager* manager) { m_pimCodeManager = manager; }

private:
    ZPRWQDPIMCodeManager* m_pimCodeManager = nullptr;
};
