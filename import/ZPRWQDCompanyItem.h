#pragma once
// One company state (CSI) or local (CLI) item record: the amounts of one payroll item on one check
// date. Both records have the same columns, so one class reads them.
#include "platform/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class ZPRDateObject;
class ZPRWQDPIMCodeManager;

class ZPRWQDCompanyItem {
public:
    // The padded columns. The item is looked up by the unique id of column 3 among the payroll
    // items, those of the given read first; when found, pimIDAsString becomes its tax type and
    // pimIDAsInt that number, otherwise both stay (pimIDAsInt 0) and the record is in no sum by
    // tax type.
    void readColumns(const QStringList& columns, const ZPRWQDPIMCodeManager* items, qsizetype read);

    // Kinds 1 total wages and tips, 2 taxable wages and tips, 3 tips, 4 amount, 5 rate, 6 hours,
    // 7 days, 8 weeks; zero for any other kind.
    platform::Decimal returnValue(qint64 kind) const;
    qint64 returnPIMID() const { return pimID; }
    // The check date falls in the period (none never does) or is exactly its day.
    bool inPeriod(const ZPRDateObject& period) const;
    bool onDay(const ZPRDateObject& period) const;

    QString state;
    QString pimIDAsString;
    std::optional<QDateTime> checkDate;
    std::optional<QDateTime> payPeriodStart;
    std::optional<QDateTime> payPeriodEnd;
    qint64 pimID = 0;
    qint64 pimIDAsInt = 0;
    bool filledInFlag = false;

private:
    std::array<platform::Decimal, 8> m_amounts{};
};
