#pragma once
// One row of a year's tax-type table: a payroll item's tax type (its PIM ID) with category,
// subcategory, state, names and up to six account-number formats.
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

struct ZPRTaxTable {
    // Columns of "select *" in the order the row is read.
    static constexpr int kColumnCount = 25;

    QString taxType;
    bool active = false;
    bool combine = false;
    bool linkable = false;
    bool showUser = false;
    bool taxAccountNumDisplay = false;
    int category = 0;
    int subCategory = 0;
    QString localCode;
    QString country;
    QString stateName;
    QString name;
    QString w2Name;
    QString wqdTable;
    qint64 parentTaxType = 0;
    QString formName;
    QString formNameAnnual;
    QString grouping;
    QString accountNumberHelp;
    std::array<QString, 6> accountNumberFormats;   // formats 1 to 6

    // Format n (1 to 6); "" outside that range.
    QString accountNumberFormat(int n) const
    {
        return n >= 1 && n <= 6 ? accountNumberFormats[size_t(n - 1)] : QString();
    }
    bool getActive() const { return active; }
    bool getCombine() const { return combine; }
    bool getLinkable() const { return linkable; }
    int getCategory() const { return category; }
    int getSubCategory() const { return subCategory; }

    // "country" 1, "local" 2, "payg" 3, "state" 4, "T4" 5, "W2" 6, "W2PR" 7 (any case); else 0.
    static int getCategoryFromString(const QString& text);
    // "" 1, "withholding" 2 ... "box56" 52 (any case); else 0.
    static int getSubCategoryFromString(const QString& text);
    // The row of a result row, or nothing when column 0 is not a non-zero whole number.
    // Columns a short row lacks read as "".
    static std::optional<ZPRTaxTable> fromColumns(const QStringList& columns);
};

// Category numbers.
enum ZPRTaxCategory { kCategoryCountry = 1, kCategoryLocal = 2, kCategoryPayg = 3, kCategoryState = 4,
                      kCategoryT4 = 5, kCategoryW2 = 6, kCategoryW2PR = 7 };
