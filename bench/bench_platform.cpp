// Money as the program handles it: amounts arrive as text, are rounded to cents and summed.
// The floor does the same on int64 cents, so the ratio of the two is the price of Decimal.
#include "platform/Decimal.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <cstdint>

using platform::Decimal;

namespace {

// Amounts with a third decimal, as a rate calculation leaves them, so rounding has work to do.
const QStringList& amounts()
{
    static const QStringList list = [] {
        QStringList out;
        std::uint32_t seed = 12345;
        for (int i = 0; i < 10000; ++i) {
            seed = seed * 1103515245u + 12345u;
            const std::uint32_t thousandths = (seed >> 8) % 10000000u;
            out << QString::asprintf("%s%u.%03u", i % 7 == 0 ? "-" : "", thousandths / 1000, thousandths % 1000);
        }
        return out;
    }();
    return list;
}

// The same sum in cents, halves away from zero, from the same text.
std::int64_t centsOf(const QString& text)
{
    bool negative = false;
    std::int64_t thousandths = 0;
    for (const QChar c : text) {
        if (c == u'-')
            negative = true;
        else if (c.isDigit())
            thousandths = thousandths * 10 + c.digitValue();
    }
    const std::int64_t cents = (thousandths + 5) / 10;
    return negative ? -cents : cents;
}

void decimalParseAddRound(benchmark::State& state)
{
    const QStringList& texts = amounts();
    Decimal sum;
    for (auto _ : state) {
        sum = Decimal();
        for (const QString& text : texts)
            sum += Decimal::fromString(text).rounded(2);
        benchmark::DoNotOptimize(sum);
    }
    std::int64_t cents = 0;
    for (const QString& text : texts)
        cents += centsOf(text);
    if (sum != Decimal::fromInt(cents) / Decimal::fromInt(100))
        state.SkipWithError("Decimal sum differs from the sum in cents");
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(decimalParseAddRound);

void floorCentsParseAddRound(benchmark::State& state)
{
    const QStringList& texts = amounts();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const QString& text : texts)
            sum += centsOf(text);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(floorCentsParseAddRound);

} // namespace
