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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        const platform::Decimal amount = wqd::amount(c.column);
        EXPECT_EQ(amount.toString(), c.amount);
        EXPECT_EQ(wqd::fieldText(amount), c.field);
    }
}
