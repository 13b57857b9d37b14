// Amount columns of the payroll data and the text amounts go into fields with.
#include "import/ZPRWQDValues.h"
#include "tests/import/QtPrinters.h"

#include <gtest/gtest.h>

TEST(WqdValues, AmountsAndTheirFieldText)
{
    const struct { QString column, amount, field; } cases[] = {
        {"1,234.50", "1234.5", "1234.500000"},
        {"1234.5", "1234.5", "1234.500000"},
        {"-0.01", "-0.01", "-0.010000"},
        {" 12", "12", "12.000000"},
        {"", "0", "0.000000"},
        {"abc", "0", "0.000000"},
        {"12abc", "0", "0.000000"},   // not a number as a whole
        {"1e9999", "0", "0.000000"},  // beyond the decimal range
        {"nan", "0", "0.000000"},
        // Halves at the seventh decimal go away from zero; tiny negatives keep their sign.
        {"0.4453125", "0.4453125", "0.445313"},
        {"-0.0078125", "-0.0078125", "-0.007813"},
        {"0.0000005", "0.0000005", "0.000000"},   // just below the half as a double
        {"-0.0000001", "-0.0000001", "-0.000000"},
        {"-0", "0", "0.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        const platform::Decimal amount = wqd::amount(c.column);
        EXPECT_EQ(amount.toString(), c.amount);
        EXPECT_EQ(wqd::fieldText(amount), c.field);
    }
}
