/*
 * Keeps two lists of the reference database in memory and answers lookups on them by walking in
 * list order, where the first match wins. loadKestrinDatabase fills both, but leaves the unique
 * ids of the conversions at 0; returnELIForESIConversion finds nothing until these are set through
 * ESIToELIConversions(). The wage base uses neither list and is queried anew at each call.
 */
#include "company/ZPRSQLSupport.h"

#include "company/ReferenceValues.h"
#include "company/ZPRDBManager.h"

void ZPRCASalaryBand::optimizeSalaryBand()
{
    // returnIndexForAmount compares only these numbers, so without this call a band keeps zeros
    // and answers 0.
    indexInt = leadingWholeNumber(index);
    fromValueInt = leadingWholeNumber(fromValue);
    toValueInt = leadingWholeNumber(toValue);
}

qint64 ZPRCASalaryBand::returnIndexForAmount(qint64 amount) const
{
    // Both ends belong to the band: from 100 to 199, the amount 199 matches and 200 does not.
    return fromValueInt <= amount && amount <= toValueInt ? indexInt : 0;
}

ZPRSQLSupport& ZPRSQLSupport::sharedInstance()
{
    static ZPRSQLSupport instance;
    return instance;
}

bool ZPRSQLSupport::loadKestrinDatabase(qint64 taxYear)
{
    ZPRDBManager& runner = ZPRDBManager::sharedInstance();
    m_californiaSalaryBands.clear();
    for (const QStringList& row : runner.loadDataFromDB(QStringLiteral("select * from EeoSalaryBand"))) {
        // Columns 1 to 3 are read below, so a row needs at least four.
        if (row.size() < 4)
            continue;
        ZPRCASalaryBand band{row[1], row[2], row[3]};
        band.optimizeSalaryBand();
        m_californiaSalaryBands.append(band);
    }

    m_ESIToELIConversions.clear();
    const QList<QStringList> rows = runner.loadDataFromDB(
        QStringLiteral("select * from ConvertEsiToEli where Active = 1 AND TaxYear <= ?"), {QVariant(taxYear)});
    for (const QStringList& row : rows) {
        if (row.size() >= 4)
            m_ESIToELIConversions.append({leadingWholeNumber(row[2]), leadingWholeNumber(row[3]), 0, 0});
    }
    return true;
}

qint64 ZPRSQLSupport::returnELIForESIConversion(qint64 uniqueID) const
{
    // 0 is the id of a conversion that met no payroll item: it names none.
    if (uniqueID == 0)
        return 0;
    for (const ZPRESIToELIConversion& conversion : m_ESIToELIConversions) {
        if (conversion.ESIUniqueID == uniqueID)
            return conversion.ELIUniqueID;
    }
    return 0;
}

qint64 ZPRSQLSupport::returnCASalaryBand(qint64 amount) const
{
    for (const ZPRCASalaryBand& band : m_californiaSalaryBands) {
        if (const qint64 index = band.returnIndexForAmount(amount))
            return index;
    }
    return 0;
}

std::optional<qint64> ZPRSQLSupport::returnSocialSecurityWageBase(qint64 taxYear)
{
    const QList<QStringList> rows = ZPRDBManager::sharedInstance().loadDataFromDB(
        QStringLiteral("select * from SocialSecurityWageBase where TaxYear = ?"), {QVariant(taxYear)});
    // The size check guards the read of column 1.
    if (rows.isEmpty() || rows.first().size() < 2)
        return std::nullopt;
    return leadingWholeNumber(rows.first()[1]);
}
