#pragma once
// The tax-type table of the tax year with its lookups, the state and local tax-type lists of
// the company wizard, and account-ID validation against the rows' account-number formats.
#include "company/ZPRTaxTable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>
#include <utility>

class ZPRTaxTableSupport {
public:
    // lastError values of a validation fault.
    enum Error { NoError = 0, MissingID = 1, NoDefinition = 2, BadLength = 3, BadFormat = 4 };

    // Made on first use; making it loads the table of today's tax year.
    static ZPRTaxTableSupport& sharedInstance();
    // Drops the shared instance, so the next sharedInstance() loads again (tests).
    static void resetSharedInstance();

    ZPRTaxTableSupport() = default;   // an empty table; nothing is loaded

    // The tax year of today: this year in December, the year before in every other month.
    static QString taxYearForToday();
    // Loads today's year (the shared instance does this when it is made); clears the error.
    void initVariables();
    // Replaces the rows with table "TaxTable" + yearText. A year text that is not four digits
    // names no table: the table is then empty and a log line says why.
    void initDatabase(const QString& yearText);
    // Replaces the rows with those of an XML file (TaxTable/TaxItem elements, attributes by name
    // in any case). A file that cannot be read or parsed is logged and gives no rows.
    void initWithPathToTaxTable(const QString& path);
    void setTaxTables(QList<ZPRTaxTable> rows);
    const QList<ZPRTaxTable>& taxTables() const { return m_taxTables; }

    int returnLastError(QString* message = nullptr) const;
    const QString& lastErrorString() const { return m_lastErrorString; }

    // Lookups by the row's fields, ignoring case; the first row in table order answers.
    QString returnPIMIDFromSource(const QString& state, int subCategory) const;
    int returnCategoryFromPIMID(const QString& pimID) const;
    int returnSubCategoryFromPIMID(const QString& pimID) const;
    QString returnStateFromPIMID(const QString& pimID) const;
    QString returnW2NameFromPIMID(const QString& pimID) const;
    int returnCategoryForPIM(const QString& pimID) const;   // the row's subcategory
    int returnSubCategoryFromDescription(const QString& taxName) const;
    static QString returnSubCategoryAsString(int subCategory);

    // State (category 4) and local (category 2) rows for the company wizard.
    QStringList taxTableStates() const;
    QStringList taxTableLocalStates() const;
    QStringList taxTypesForState(const QString& state) const;
    QStringList taxTypesForLocalState(const QString& state) const;
    const ZPRTaxTable* tableForState(const QString& state, const QString& taxName) const;
    const ZPRTaxTable* tableForLocalState(const QString& state, const QString& taxName) const;
    const ZPRTaxTable* tableForPIMID(const QString& pimID) const;
    const ZPRTaxTable* tableForStateAndSubCategory(const QString& state, int subCategory) const;

    // Account IDs: a fault sets lastError and its message; an accepted ID leaves both as they were.
    bool validateAccountID(const QString& accountID, const QString& state, int subCategory);
    bool validateAccountID(const QString& accountID, const QString& pimID);

    // The pattern language of the account-number formats.
    static bool runValidation(const QString& accountID, const QString& format);
    static qsizetype returnLiteralLength(const QString& format);
    static QString stripSlashesFromFormat(const QString& format);
    static bool isValidTaxTable(const QString& text);

private:
    QStringList statesOfCategory(int category) const;
    QStringList namesOfCategory(int category, const QString& state) const;
    const ZPRTaxTable* tableOfCategory(int category, const QString& state, const QString& taxName) const;
    void setError(Error error, const QString& message);

    // Keys compared ignoring case, hashed without making folded copies.
    struct KeyHash {
        size_t operator()(const QString& text) const;
        size_t operator()(const std::pair<QString, int>& key) const;
    };
    struct KeyEqual {
        bool operator()(const QString& a, const QString& b) const;
        bool operator()(const std::pair<QString, int>& a, const std::pair<QString, int>& b) const;
    };
    template <typename Key>
    using Index = std::unordered_map<Key, qsizetype, KeyHash, KeyEqual>;

    QList<ZPRTaxTable> m_taxTables;
    // First row of each key, for lookups that do not walk the table.
    Index<QString> m_byTaxType;
    Index<std::pair<QString, int>> m_byStateAndSubCategory;
    Index<QString> m_byName;
    int m_lastError = NoError;
    QString m_lastErrorString;
};
