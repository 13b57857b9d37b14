/*
 * Maps the columns of a tax-type row to typed fields, turning the category and subcategory words
 * into numbers through two fixed tables. Other code compares these numbers, so a new word needs a
 * number there and, for a subcategory, a display text in
 * ZPRTaxTableSupport::returnSubCategoryAsString.
 */
#include "company/ZPRTaxTable.h"

#include "company/ReferenceValues.h"

namespace {

struct NamedNumber {
    const char16_t* text;
    int number;
};

// These numbers must agree with the ZPRTaxCategory enum.
constexpr NamedNumber kCategories[] = {
    {u"country", 1}, {u"local", 2}, {u"payg", 3}, {u"state", 4}, {u"T4", 5}, {u"W2", 6}, {u"W2PR", 7},
};

// Two spellings may share a number, as both company disability names give 5. The box entries run
// from 30 to 52 without a gap because returnSubCategoryAsString uses the number less 30 as an
// array position.
constexpr NamedNumber kSubCategories[] = {
    {u"", 1}, {u"withholding", 2}, {u"UnemploymentCompany", 3}, {u"UnemploymentEmployee", 4},
    {u"DisabilityCompany", 5}, {u"DisabilityInsuranceCompany", 5},
    {u"DisabilityEmployee", 6}, {u"DisabilityInsuranceEmployee", 6},
    {u"WorkersCompensation", 7}, {u"other", 8}, {u"city", 9}, {u"county", 10}, {u"school", 11},
    {u"summary", 12},
    {u"box6", 30}, {u"box7", 31}, {u"box8", 32}, {u"box10", 33}, {u"box11", 34}, {u"box12", 35},
    {u"box14", 36}, {u"box15", 37}, {u"box16", 38}, {u"box17", 39}, {u"box18", 40}, {u"box19", 41},
    {u"box20", 42}, {u"box22", 43}, {u"box23", 44}, {u"box24", 45}, {u"box25", 46}, {u"box26", 47},
    {u"box44", 48}, {u"box46", 49}, {u"box52", 50}, {u"box55", 51}, {u"box56", 52},
};

template <size_t N>
int numberOf(const NamedNumber (&table)[N], const QString& text)
{
    for (const NamedNumber& entry : table) {
        if (text.compare(QStringView(entry.text), Qt::CaseInsensitive) == 0)
            return entry.number;
    }
    return 0;
}

} // namespace

int ZPRTaxTable::getCategoryFromString(const QString& text) { return numberOf(kCategories, text); }

int ZPRTaxTable::getSubCategoryFromString(const QString& text) { return numberOf(kSubCategories, text); }

std::optional<ZPRTaxTable> ZPRTaxTable::fromColumns(const QStringList& columns)
{
    // A row whose type reads as 0 is dropped here, before any field is filled; the type itself is
    // then kept as text.
    if (columns.isEmpty() || leadingWholeNumber(columns[0]) == 0)
        return std::nullopt;
    const auto column = [&columns](int i) { return i < columns.size() ? columns[i] : QString(); };
    ZPRTaxTable row;
    row.taxType = column(0);
    row.active = flagFromColumn(column(1));
    row.combine = flagFromColumn(column(2));
    row.linkable = flagFromColumn(column(3));
    row.showUser = flagFromColumn(column(4));
    row.taxAccountNumDisplay = flagFromColumn(column(5));
    row.category = getCategoryFromString(column(6));
    // A missing column reads as empty text, which is the table's first entry, so it gives 1 and
    // not 0. An empty category, by contrast, gives 0.
    row.subCategory = getSubCategoryFromString(column(7));
    row.localCode = column(8);
    row.country = column(9);
    row.stateName = column(10);
    row.name = column(11);
    row.w2Name = column(12);
    row.wqdTable = column(13);
    row.parentTaxType = leadingWholeNumber(column(14));
    row.formName = column(15);
    row.formNameAnnual = column(16);
    row.grouping = column(17);
    row.accountNumberHelp = column(18);
    // Columns 19 to 24 hold the formats: accountNumberFormat(1) answers column 19 and
    // accountNumberFormat(6) column 24.
    for (int n = 0; n < 6; ++n)
        row.accountNumberFormats[size_t(n)] = column(19 + n);
    return row;
}
