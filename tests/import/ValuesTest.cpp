// Amount columns of the payroll data and the text amounts go into fields with.
#include "import/ZPRWQDValues.h"
#include "tests/import/QtPrinters.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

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

// A column's bytes read as its text does, bit for bit: plain amounts of up to 18 digits are read
// from their digits, all others by the decimal reader.
TEST(WqdValues, AmountBytesReadAsTheirText)
{
    std::vector<QByteArray> columns = {
        "0", "-0", "0.00", "-0.00", "1500.00", "1,234.50", "-1,234.5", "007.50", "123456789012345678",
        "1234567890123456789", "12345678901234567.8", "0.000000000000000001", "5.", ".5", "-.5", "+5", " 5", "5 ",
        "1e3", "1.5E-2", "--5", "-", ".", ",", ",5", "5,.5", "1.2.3", "12abc", "\xC3\xA9", "nan", "inf",
        "18446744073709551615", "99999999999999999.9", "",
    };
    std::mt19937_64 random(11);
    const char alphabet[] = "0123456789.,-";
    for (int i = 0; i < 2000; ++i) {
        QByteArray text;
        for (int n = int(random() % 12); n >= 0; --n)
            text += alphabet[random() % (sizeof alphabet - 1)];
        columns.push_back(text);
    }
    for (const QByteArray& column : columns) {
        const platform::Decimal bytes = wqd::amount(QByteArrayView(column));
        const platform::Decimal text = wqd::amount(QString::fromUtf8(column));
        EXPECT_EQ(bytes.bits().w[0], text.bits().w[0]) << column.toStdString();
        EXPECT_EQ(bytes.bits().w[1], text.bits().w[1]) << column.toStdString();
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
