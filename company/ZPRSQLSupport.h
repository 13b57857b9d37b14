#pragma once
// The year data of the reference database: California EEO salary bands and the conversions
// of state payroll items into local ones, with their two lookups, and the social security wage
// base of a tax year.
#include <QList>
#include <optional>
#include <QString>

// One row of EeoSalaryBand.
struct ZPRCASalaryBand {
    QString index;
    QString fromValue;
    QString toValue;
    qint64 indexInt = 0;
    qint64 fromValueInt = 0;
    qint64 toValueInt = 0;

    void optimizeSalaryBand();
    // indexInt when fromValueInt <= amount <= toValueInt, else 0.
    qint64 returnIndexForAmount(qint64 amount) const;
};

// One row of ConvertEsiToEli; the unique ids are filled when the conversions meet the payroll
// items of a data file.
struct ZPRESIToELIConversion {
    qint64 ESIIdentifier = 0;
    qint64 ELIIdentifier = 0;
    qint64 ESIUniqueID = 0;
    qint64 ELIUniqueID = 0;
};

class ZPRSQLSupport {
public:
    static ZPRSQLSupport& sharedInstance();

    // Replaces both lists with the bands and the active conversions in force in `taxYear`.
    // A failed query leaves its list empty. Answers true.
    bool loadKestrinDatabase(qint64 taxYear);
    // ELIUniqueID of the first conversion whose ESIUniqueID is `uniqueID`; 0 when none, and for 0.
    qint64 returnELIForESIConversion(qint64 uniqueID) const;
    // Index of the first band holding the amount whose index is not 0; 0 when none.
    qint64 returnCASalaryBand(qint64 amount) const;
    // The social security wage base of the tax year (SocialSecurityWageBase); none for a year
    // the table lacks or without a database.
    static std::optional<qint64> returnSocialSecurityWageBase(qint64 taxYear);

    QList<ZPRCASalaryBand>& californiaSalaryBands() { return m_californiaSalaryBands; }
    QList<ZPRESIToELIConversion>& ESIToELIConversions() { return m_ESIToELIConversions; }

private:
    ZPRSQLSupport() = default;
    QList<ZPRCASalaryBand> m_californiaSalaryBands;
    QList<ZPRESIToELIConversion> m_ESIToELIConversions;
};
