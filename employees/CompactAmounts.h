#pragma once
// The amounts of a payroll record, held in five bytes each where a decimal's sixteen are not
// needed. An amount as read from a file ("1500.00") has a small coefficient, and the few signs
// and exponents of a file's amounts repeat on every record: the low 32 bits of the coefficient
// are kept, with the number of the record's sign-and-exponent word in a table that all records
// share, and the decimal is put together again bit for bit. A record with an amount of any other
// form (not a number, an infinity, a wider coefficient) keeps all of its amounts whole.
#include "platform/Decimal.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdint>
#include <mutex>

namespace compact_amounts {

// The sign-and-exponent words (the top 16 bits of a decimal whose other high bits are zero) met
// so far, in the order met; each gets a number of one byte. The table only grows.
class Words {
public:
    static constexpr int kMost = 255;
    static Words& shared()
    {
        static Words words;
        return words;
    }
    // The word's number, or -1 when the table is full.
    int numberOf(std::uint16_t word)
    {
        const int known = m_count.load(std::memory_order_acquire);
        for (int i = 0; i < known; ++i)
            if (m_words[i].load(std::memory_order_relaxed) == word)
                return i;
        std::lock_guard<std::mutex> lock(m_adding);
        const int count = m_count.load(std::memory_order_relaxed);
        for (int i = known; i < count; ++i)
            if (m_words[i].load(std::memory_order_relaxed) == word)
                return i;
        if (count == kMost)
            return -1;
        m_words[count].store(word, std::memory_order_relaxed);
        m_count.store(count + 1, std::memory_order_release);
        return count;
    }
    std::uint16_t word(int number) const { return m_words[number].load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint16_t> m_words[kMost] = {};
    std::atomic<int> m_count{0};
    std::mutex m_adding;
};

} // namespace compact_amounts

template <int Count>
class CompactAmounts {
    static_assert(Count >= 2, "the whole amounts' pointer takes the place of two compact ones");

public:
    // Every amount a decimal made with no value (0E+0), as the records' amounts start.
    CompactAmounts() { std::fill(std::begin(m_word), std::end(m_word), noValueWord()); }
    CompactAmounts(const CompactAmounts& other) { copyFrom(other); }
    CompactAmounts(CompactAmounts&& other) noexcept
    {
        std::copy(std::begin(other.m_low), std::end(other.m_low), std::begin(m_low));
        std::copy(std::begin(other.m_word), std::end(other.m_word), std::begin(m_word));
        if (other.whole())
            other.makeEmpty();   // its whole amounts are this one's now
    }
    CompactAmounts& operator=(CompactAmounts&& other) noexcept
    {
        if (this != &other) {
            delete[] whole();
            std::copy(std::begin(other.m_low), std::end(other.m_low), std::begin(m_low));
            std::copy(std::begin(other.m_word), std::end(other.m_word), std::begin(m_word));
            if (other.whole())
                other.makeEmpty();
        }
        return *this;
    }
    CompactAmounts& operator=(const CompactAmounts& other)
    {
        if (this != &other) {
            delete[] whole();
            copyFrom(other);
        }
        return *this;
    }
    ~CompactAmounts() { delete[] whole(); }

    platform::Decimal operator[](int index) const
    {
        if (const platform::Decimal* amounts = whole())
            return amounts[index];
        const std::uint16_t high = compact_amounts::Words::shared().word(m_word[index]);
        return platform::Decimal::fromBits({{m_low[index], std::uint64_t(high) << kHighShift}});
    }

    void set(int index, const platform::Decimal& value)
    {
        if (!whole() && setCompact(index, value.bits()))
            return;
        setWhole(index, value);
    }
    // The finite decimal of those bits when it can be kept compact, as set() would keep it;
    // false (nothing set) when not.
    bool setCompactly(int index, platform::Decimal::Bits bits) { return !whole() && setCompact(index, bits); }
    // The same for a finite decimal of those bits (as Decimal::fromBits keeps them), which is
    // made only when the amounts are kept whole.
    void setFinite(int index, platform::Decimal::Bits bits)
    {
        if (!whole() && setCompact(index, bits))
            return;
        setWhole(index, platform::Decimal::fromBits(bits));
    }

private:
    static constexpr int kHighShift = 48;
    // The first word number of amounts kept whole, which no word has: the pointer to their
    // decimals is then where the first two compact amounts are.
    static constexpr std::uint8_t kWhole = compact_amounts::Words::kMost;

    platform::Decimal* whole() const
    {
        if (m_word[0] != kWhole)
            return nullptr;
        platform::Decimal* amounts;
        std::memcpy(&amounts, m_low, sizeof amounts);
        return amounts;
    }
    void makeEmpty() { std::fill(std::begin(m_word), std::end(m_word), noValueWord()); }
    void copyFrom(const CompactAmounts& other)
    {
        if (const platform::Decimal* amounts = other.whole()) {
            auto* copy = new platform::Decimal[Count];
            std::copy(amounts, amounts + Count, copy);
            keepWhole(copy);
            return;
        }
        std::copy(std::begin(other.m_low), std::end(other.m_low), std::begin(m_low));
        std::copy(std::begin(other.m_word), std::end(other.m_word), std::begin(m_word));
    }
    void keepWhole(platform::Decimal* amounts)
    {
        std::memcpy(m_low, &amounts, sizeof amounts);
        m_word[0] = kWhole;
    }
    bool setCompact(int index, platform::Decimal::Bits bits)
    {
        const auto high = std::uint16_t(bits.w[1] >> kHighShift);
        if ((std::uint64_t(high) << kHighShift) != bits.w[1] || bits.w[0] > UINT32_MAX)
            return false;
        const int number = compact_amounts::Words::shared().numberOf(high);
        if (number < 0)
            return false;
        m_low[index] = std::uint32_t(bits.w[0]);
        m_word[index] = std::uint8_t(number);
        return true;
    }
    void setWhole(int index, const platform::Decimal& value)
    {
        platform::Decimal* amounts = whole();
        if (!amounts) {
            amounts = new platform::Decimal[Count];
            for (int i = 0; i < Count; ++i)
                amounts[i] = (*this)[i];
            keepWhole(amounts);
        }
        amounts[index] = value;
    }
    static std::uint8_t noValueWord()
    {
        static const auto number =
            std::uint8_t(compact_amounts::Words::shared().numberOf(std::uint16_t(platform::Decimal().bits().w[1] >> kHighShift)));
        return number;
    }
    std::uint32_t m_low[Count] = {};
    std::uint8_t m_word[Count];
};
