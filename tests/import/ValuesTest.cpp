// Amount columns of the payroll data and the text amounts go into fields with.
#include "import/ZPRWQDValues.h"
#include "tests/import/QtPrinters.h"

#include <gtest/gtest.h>

#include <random>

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

// Amounts of up to six decimals are written from their digits below 2^52 millionths: the text is
// the double's "%f" on both sides of that bound, for both signs.
TEST(WqdValues, FieldTextFromDigitsIsTheDoublesText)
{
    std::mt19937_64 random(3);
    const std::int64_t bound = std::int64_t(1) << 52;
    std::vector<std::int64_t> millionths = {0, 1, -1, 500000, bound - 1, bound, bound + 1, -(bound - 1), -bound,
                                            999999999999999, 4503599627370495};
    for (int i = 0; i < 5000; ++i)
        millionths.push_back(std::int64_t(random() % std::uint64_t(2 * bound)) - std::int64_t(random() % std::uint64_t(2 * bound)));
    for (const std::int64_t units : millionths) {
        for (const int places : {6, 4, 2}) {
            const std::int64_t scaled = units / (places == 6 ? 1 : places == 4 ? 100 : 10000);
            const platform::Decimal amount = platform::Decimal::fromString(
                QString::number(scaled) + QStringLiteral("E-") + QString::number(places));
            ASSERT_EQ(wqd::fieldText(amount), QString::asprintf("%f", amount.toDouble())) << amount.toString().toStdString();
        }
    }
}
