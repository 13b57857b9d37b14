/*
 * Derives an item's categories and its W-2 box from its tax type. setTaxType looks up the text
 * form, pimIDTaxType, while setBoxAndCodeFromPIM goes by the number, pimIDTaxTypeAsInt, so both
 * must be filled in before the calls. The description must be there as well, because some tax
 * types take their code from it.
 */
#include "import/ZPRWQDPIMCode.h"

#include "company/ZPRTaxTableSupport.h"

namespace {

struct BoxCode {
    qint64 taxType;
    qint64 box;
    const char* code;
    bool retirement;
};

// The W-2 box and code of each tax type that has one. Tax types 1099-1101 and 3401 take their
// code from the item's description.
constexpr BoxCode kBoxCodes[] = {
    {1094, 14, "UI", false},     {1095, 14, "SDI", false},    {1097, 14, "SDI", false},
    {1098, 14, "SDI", false},    {1102, 14, "NY SDI", false}, {2018, 14, "HC", false},
    {2020, 14, "UI/WFD", false}, {2054, 14, "FLI", false},    {5666, 14, "OTT", false},
    {5853, 14, "CTPL", false},   {3001, 8, "", false},        {3101, 10, "", false},
    {3201, 11, "N", false},      {3202, 11, "G", false},      {3301, 12, "A", false},
    {3302, 12, "B", false},      {3303, 12, "C", false},      {3304, 12, "D", true},
    {3305, 12, "E", true},       {3306, 12, "F", true},       {3307, 12, "G", true},
    {3308, 12, "H", true},       {3309, 12, "J", false},      {3310, 12, "K", false},
    {3311, 12, "L", false},      {3312, 12, "M", false},      {3313, 12, "N", false},
    {3314, 12, "P", false},      {3315, 12, "Q", false},      {3316, 12, "R", false},
    {3317, 12, "S", true},       {3318, 12, "T", false},      {3319, 12, "V", false},
    {3320, 12, "W", false},      {3321, 12, "Y", false},      {3322, 12, "Z", false},
    {3323, 12, "AA", true},      {3324, 12, "BB", true},      {3325, 12, "CC", false},
    {3326, 12, "DD", false},     {3327, 12, "EE", true},      {3336, 12, "II", false},
};

} // namespace

void ZPRWQDPIMCode::setTaxType(const ZPRTaxTableSupport& taxTables)
{
    taxType = taxTables.returnSubCategoryFromPIMID(pimIDTaxType);
    taxCategory = taxTables.returnCategoryFromPIMID(pimIDTaxType);
}

void ZPRWQDPIMCode::setBoxAndCodeFromPIM()
{
    // Reset first, so that a tax type without a table row ends with box 0 and no code, whatever an
    // earlier call left behind.
    box = 0;
    code = QString("");
    usedForW2 = false;
    checkRetirement = false;
    switch (pimIDTaxTypeAsInt) {
    case 1099:
    case 1100:
    case 1101:
    case 3401:
        box = 14;
        // A longer description is cut to seven characters: "Unemployment" gives "Unemplo". A
        // shorter one is taken whole.
        code = description.isEmpty() ? QStringLiteral("SUI") : description.left(7);
        return;
    default:
        break;
    }
    // Each tax type has one row, so the first hit is final: 3304 gives box 12, code "D" and the
    // retirement tick. 3001 gives box 8 with an empty code, so an empty code does not mean that
    // there is no box.
    for (const BoxCode& entry : kBoxCodes) {
        if (entry.taxType == pimIDTaxTypeAsInt) {
            box = entry.box;
            code = QString::fromLatin1(entry.code);
            checkRetirement = entry.retirement;
            return;
        }
    }
}
