#pragma once
// The amounts of a payroll record, held in ten bytes each where a decimal's sixteen are not
// needed. An amount as read from a file has a coefficient of at most 64 bits, so its high word
// holds nothing but the sign and the exponent: those two bytes are kept beside the coefficient,
// and the decimal is put together again bit for bit. A record with an amount of any other form
// (not a number, an infinity, a wider coefficient) keeps all of its amounts whole.
#include "platform/Decimal.h"

#include <algorithm>
#include <cstdint>
#include <memory>

template <int Count>
class CompactAmounts {
public:
    // Every amount a decimal made with no value (0E+0), as the records' amounts start.
    CompactAmounts() { std::fill(std::begin(m_high), std::end(m_high), noValueHigh()); }
    CompactAmounts(const CompactAmounts& other) { *this = other; }
    CompactAmounts(CompactAmounts&&) noexcept = default;
    CompactAmounts& operator=(CompactAmounts&&) noexcept = default;
    CompactAmounts& operator=(const CompactAmounts& other)
    {
        if (this == &other)
            return *this;
        std::copy(std::begin(other.m_low), std::end(other.m_low), std::begin(m_low));
        std::copy(std::begin(other.m_high), std::end(other.m_high), std::begin(m_high));
        m_whole.reset();
        if (other.m_whole) {
            m_whole = std::make_unique<platform::Decimal[]>(Count);
            std::copy(other.m_whole.get(), other.m_whole.get() + Count, m_whole.get());
        }
        return *this;
    }

    platform::Decimal operator[](int index) const
    {
        if (m_whole)
            return m_whole[index];
        return platform::Decimal::fromBits({{m_low[index], std::uint64_t(m_high[index]) << kHighShift}});
    }

    void set(int index, const platform::Decimal& value)
    {
        if (m_whole) {
            m_whole[index] = value;
            return;
        }
        const platform::Decimal::Bits bits = value.bits();
        const auto high = std::uint16_t(bits.w[1] >> kHighShift);
        if ((std::uint64_t(high) << kHighShift) == bits.w[1]) {
            m_low[index] = bits.w[0];
            m_high[index] = high;
            return;
        }
        auto whole = std::make_unique<platform::Decimal[]>(Count);
        for (int i = 0; i < Count; ++i)
            whole[i] = (*this)[i];
        whole[index] = value;
        m_whole = std::move(whole);
    }

private:
    static constexpr int kHighShift = 48;
    static std::uint16_t noValueHigh()
    {
        static const auto high = std::uint16_t(platform::Decimal().bits().w[1] >> kHighShift);
        return high;
    }
    std::uint64_t m_low[Count] = {};
    std::uint16_t m_high[Count];
    std::unique_ptr<platform::Decimal[]> m_whole;
};
