// The check-digit engine: one table row per method, applied to the bytes of the input. Published
// modulus-10 and modulus-11 schemes are rows of the table (method 1 is the Luhn scheme).
#include "field/ZPRChecksum.h"

#include <algorithm>

// clang-format off
const std::array<CheckDigitMethod, 55> kCheckDigitMethods = {{
    // strip, preformat, length, direction, map, weights, fold, result, add length
    {0, 0,  0, 0,  1,  1, 1,  1, 0},   // 0
    {0, 0,  0, 1,  2,  2, 2,  1, 0},   // 1
    {0, 0,  8, 0,  1,  1, 1,  1, 0},   // 2
    {0, 0, 27, 1,  1,  3, 0,  2, 0},   // 3
    {0, 0,  9, 1,  1,  4, 0,  3, 0},   // 4
    {0, 2,  7, 1,  4,  4, 0,  4, 0},   // 5
    {0, 0,  9, 0,  1,  1, 1,  1, 0},   // 6
    {0, 0, 21, 0,  1,  1, 1,  1, 0},   // 7
    {0, 0, 12, 0,  4,  5, 0,  1, 0},   // 8
    {0, 0, 19, 0,  4,  6, 0,  1, 0},   // 9
    {0, 0, 16, 0,  1,  1, 1,  1, 0},   // 10
    {0, 0, 13, 0,  1,  2, 1,  1, 0},   // 11
    {1, 0, 12, 0,  4,  2, 1,  1, 0},   // 12
    {0, 0,  0, 0,  5,  7, 0,  5, 0},   // 13
    {0, 0,  0, 0, 10,  1, 0,  1, 0},   // 14
    {0, 1, 15, 0,  1,  1, 0,  1, 0},   // 15
    {1, 0, 29, 0,  4,  8, 0,  6, 0},   // 16
    {1, 0, 21, 0,  4,  8, 0,  6, 0},   // 17
    {1, 0,  7, 0,  4,  9, 0,  7, 0},   // 18
    {1, 0, 14, 0,  4,  9, 0,  7, 0},   // 19
    {0, 0,  0, 1,  1,  4, 0,  8, 0},   // 20
    {0, 0,  9, 0,  1,  1, 0,  1, 0},   // 21
    {0, 0,  9, 0,  1,  1, 0,  1, 0},   // 22
    {0, 0,  0, 0,  1,  2, 1,  1, 0},   // 23
    {0, 0,  0, 1,  1,  2, 2,  1, 0},   // 24
    {0, 0, 31, 0,  6,  1, 1,  1, 0},   // 25
    {0, 0,  0, 1,  4,  4, 0,  9, 0},   // 26
    {0, 0,  5, 1,  4,  4, 0,  9, 0},   // 27
    {0, 0,  0, 0,  1,  1, 1,  1, 0},   // 28
    {0, 0, 10, 0,  7,  5, 0,  1, 0},   // 29
    {0, 0, 11, 0,  4, 10, 1,  1, 0},   // 30
    {0, 0, 49, 0,  4, 10, 1,  2, 0},   // 31
    {1, 0,  7, 0,  4, 11, 0,  1, 0},   // 32
    {0, 0,  7, 0,  4,  2, 0,  7, 0},   // 33
    {0, 0, 28, 0,  8, 12, 0,  1, 0},   // 34
    {0, 0,  7, 1,  4, 13, 0,  1, 0},   // 35
    {1, 0, 15, 0,  4,  9, 0,  7, 0},   // 36
    {1, 0,  7, 0,  4,  8, 0,  6, 0},   // 37
    {1, 0,  8, 0,  4,  8, 0, 10, 0},   // 38
    {0, 0, 43, 0,  1,  1, 1,  1, 0},   // 39
    {1, 0,  9, 0,  4,  2, 1,  1, 0},   // 40
    {0, 0,  0, 0,  1,  2, 1,  1, 0},   // 41
    {0, 1,  9, 0,  1, 11, 0,  1, 0},   // 42
    {0, 0, 36, 0,  1, 14, 0, 11, 0},   // 43
    {0, 0, 53, 0,  9, 14, 0, 12, 0},   // 44
    {0, 0,  0, 0,  1, 11, 0,  1, 0},   // 45
    {1, 0,  0, 1,  4,  3, 0,  9, 0},   // 46
    {0, 0,  0, 0,  4, 15, 0,  1, 0},   // 47
    {0, 1, 22, 0, 10,  1, 0,  1, 0},   // 48
    {1, 0,  0, 0,  4,  0, 0, 13, 1},   // 49
    {0, 0,  0, 0, 11,  2, 1,  1, 0},   // 50
    {0, 0, 37, 0,  1, 14, 0, 11, 0},   // 51
    {0, 0,  0, 1,  1,  2, 1,  1, 0},   // 52
    {0, 0, 33, 0, 12, 12, 0,  1, 0},   // 53
    {0, 0,  0, 1, 11,  2, 1,  1, 0},   // 54
}};
// clang-format on

namespace {

// Compares the bytes directly, so a negative char from a UTF-8 sequence is simply no digit;
// std::isdigit would be undefined for it.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ---- Character maps ----

enum class Letters {
    Invalid,
    Zero,
    Grouped,        // A-I 1-9, J-R 1-9, S-Z 2-9
    GroupedFromOne, // A-I 1-9, J-R 1-9, S-Z 1-8
    FromTen,        // A-Z 10-35
    FromOne,        // A-Z 1-26
    Skipping,       // 11 upwards, leaving out I, O, S, V and Z (which are 0)
};

// One row of the map table. characterValue tries digits first, then letters, then the two
// character sets, so the sets matter just for characters that are neither.
struct CharacterMap {
    Letters letters;
    const char* zero;     // other characters worth 0
    const char* one;      // other characters worth 1
    // Covers letters too, so a map with this set accepts any byte and cannot make the sum fail.
    bool othersAreZero;   // every other character is 0 rather than invalid
    // Applies to "0" alone: with 10 here, "1" to "9" still count 1 to 9.
    int digitZero;        // the value of "0"
};

// Maps 1-12.
constexpr std::array<CharacterMap, 12> kCharacterMaps = {{
    {Letters::Zero, "", "", true, 0},
    {Letters::Grouped, " -", "/", false, 0},
    {Letters::Zero, "", "", false, 0},
    {Letters::Invalid, "", "", false, 0},
    {Letters::FromTen, " ", "", false, 0},
    {Letters::Grouped, " &-", "", false, 0},
    {Letters::GroupedFromOne, "", "", false, 0},
    {Letters::Grouped, "-&", "", false, 0},
    {Letters::Skipping, " ", "", false, 10},
    {Letters::FromOne, "", "", false, 0},
    {Letters::Grouped, "", "", false, 0},
    {Letters::Grouped, "&-/", "", false, 0},
}};

bool contains(const char* set, char c) { return c != '\0' && std::string_view(set).find(c) != std::string_view::npos; }

// Expects "A" to "Z" in upper case, so that index runs from 0 to 25; characterValue folds the case
// first.
std::optional<int> letterValue(Letters letters, char upper)
{
    const int index = upper - 'A';
    // J has index 9 and gives 1, R has 17 and gives 9, S has 18 and gives 2.
    const int grouped = index < 9 ? index + 1 : index < 18 ? index - 8 : index - 16;
    switch (letters) {
    case Letters::Invalid: return std::nullopt;
    case Letters::Zero: return 0;
    case Letters::Grouped: return grouped;
    case Letters::GroupedFromOne: return index < 18 ? grouped : grouped - 1;
    case Letters::FromTen: return index + 10;
    case Letters::FromOne: return index + 1;
    case Letters::Skipping: {
        constexpr std::string_view skipped = "IOSVZ";
        if (skipped.find(upper) != std::string_view::npos)
            return 0;
        // Each skipped letter before this one closes a gap in the count: J has index 9 and one
        // skipped letter before it, so 11 + 9 - 1 = 19, right after H with 18.
        const auto before = std::count_if(skipped.begin(), skipped.end(), [upper](char s) { return s < upper; });
        return 11 + index - int(before);
    }
    }
    return std::nullopt;
}

// Nothing when the character is invalid under the map.
std::optional<int> characterValue(std::int32_t map, char c)
{
    // Map numbers start at 1, the array at 0. An unknown map makes a non-empty text fail at its
    // first character.
    if (map < 1 || map > std::int32_t(kCharacterMaps.size()))
        return std::nullopt;
    const CharacterMap& rules = kCharacterMaps[size_t(map - 1)];
    if (isDigit(c))
        return c == '0' ? rules.digitZero : c - '0';
    const char upper = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    if (upper >= 'A' && upper <= 'Z')
        return rules.othersAreZero ? 0 : letterValue(rules.letters, upper);
    if (rules.othersAreZero || contains(rules.zero, c))
        return 0;
    if (contains(rules.one, c))
        return 1;
    return std::nullopt;
}

// ---- Weights ----

template <size_t N>
int cycle(const int (&weights)[N], size_t position) { return weights[position % N]; }

// i counts in reading order, so under direction 1 position 0 is the last character of the text.
int weight(std::int32_t pattern, size_t i)
{
    static constexpr int w713[] = {7, 1, 3}, w137[] = {1, 3, 7}, w371[] = {3, 7, 1}, w379[] = {3, 7, 9};
    static constexpr int w327654[] = {3, 2, 7, 6, 5, 4}, powers[] = {2, 4, 8, 16, 32, 64};
    static constexpr int leading14[] = {4, 7, 4, 8, 1, 3, 5, 2, 5, 6, 9, 8, 6, 3};
    switch (pattern) {
    case 1: return i % 2 == 0 ? 1 : 2;
    case 2: return i % 2 == 0 ? 2 : 1;
    case 3: return 2 + int(i % 8);
    case 4: return 2 + int(i % 6);
    case 5: return cycle(w371, i);
    // One position weighs 0 and the cycle carries on behind it as if it were not there.
    case 6: return i < 12 ? cycle(w713, i) : i == 12 ? 0 : cycle(w713, i - 1);
    case 7: return int(i) + 1;
    case 8: return cycle(w327654, i);
    case 9: return cycle(powers, i);
    // Fourteen fixed weights, then 1 and 2 in turn, beginning with 1 at position 14.
    case 10: return i < 14 ? leading14[i] : (i % 2 == 0 ? 1 : 2);
    case 11: return cycle(w713, i);
    // Position 16 weighs 3, position 17 weighs 0 and position 18 goes on with 7.
    case 12: return i < 17 ? cycle(w137, i) : i == 17 ? 0 : cycle(w137, i - 1);
    case 13: return i % 2 == 0 ? 3 : 1;
    case 14: return 1 + int(i % 9);
    case 15: return cycle(w379, i);
    default: return 1;
    }
}

// Works on one product at a time, before it is added. Both foldings turn 14 into 5 and agree up to
// 19; from 20 on they can part, 20 giving 2 by digit sum and 11 by minus 9. The digit sum is taken
// once, so 19 gives 10.
long long folded(std::int32_t folding, long long product)
{
    if (product < 10)
        return product;
    if (folding == 2)
        return product - 9;
    if (folding != 1)
        return product;
    long long sum = 0;
    for (; product > 0; product /= 10)
        sum += product % 10;
    return sum;
}

// ---- Length, preparation, sum and result ----

bool meetsLength(std::int32_t rule, size_t length)
{
    if (rule == 0)
        return true;
    if (rule > 0)
        return length == size_t(rule);
    // Length 0 counts as even. A rule below -2 is met by no length.
    return (rule == -1 && length % 2 == 1) || (rule == -2 && length % 2 == 0);
}

// Lengthens but never cuts; a text that is long enough stays as it is.
void padLeft(std::string& text, size_t length)
{
    if (text.size() < length)
        text.insert(0, length - text.size(), '0');
}

// Two parts: before and after the first "-", or the first two characters and the rest; the first
// padded to 2 characters, the second to 5.
std::string splitInTwo(const std::string& text)
{
    // "1-234" becomes "01" and "00234", "12345" becomes "12" and "00345". A longer part is not
    // cut, so "123-45" comes out with 8 characters and fails a length rule of 7.
    const size_t dash = text.find('-');
    std::string first = dash == std::string::npos ? text.substr(0, 2) : text.substr(0, dash);
    // substr(2) throws for a text of fewer than two characters, hence the size test.
    std::string second = dash != std::string::npos ? text.substr(dash + 1) : text.size() > 2 ? text.substr(2) : std::string();
    padLeft(first, 2);
    padLeft(second, 5);
    return first + second;
}

std::string prepared(const CheckDigitMethod& method, std::string text)
{
    // A text without digits is left whole rather than emptied: its letters can then fail in the
    // map, where an empty text would give a sum of 0.
    if (method.stripNonDigits == 1 && std::any_of(text.begin(), text.end(), isDigit))
        std::erase_if(text, [](char c) { return !isDigit(c); });
    // Padding follows the stripping, so it counts what is left. For the odd and even rules a
    // single "0" is enough to change the parity; a text longer than an exact length gets no help
    // here and fails in run.
    if (method.preformat == 1 && !meetsLength(method.lengthRule, text.size())) {
        if (method.lengthRule > 0)
            padLeft(text, size_t(method.lengthRule));
        else
            text.insert(0, 1, '0');
    }
    if (method.preformat == 2)
        text = splitInTwo(text);
    return text;
}

// One invalid character ends the whole sum with nothing, while an empty text sums to 0.
std::optional<long long> weightedSum(const CheckDigitMethod& method, std::string_view text)
{
    long long sum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = method.direction == 1 ? text[text.size() - 1 - i] : text[i];
        const std::optional<int> value = characterValue(method.characterMap, c);
        if (!value)
            return std::nullopt;
        sum += folded(method.productFolding, (long long)(*value) * weight(method.weightPattern, i));
    }
    // Counts the prepared text, so stripped characters are left out and padding is included.
    if (method.addLength == 1)
        sum += (long long)text.size();
    return sum;
}

// width is a least width: a longer number keeps all its digits.
std::string digits(long long value, size_t width)
{
    std::string text = std::to_string(value);
    padLeft(text, width);
    return text;
}

// Under modulus 11 the remainders 0 and 1 would give 11 and 10, too long for one character, so the
// one-character rules built on 11 - r answer these two separately. Rule 3 keeps them as "11" and
// "10" and writes a remainder of 5 as "06".
std::string result(std::int32_t rule, long long sum)
{
    static constexpr std::string_view modulus31 = "YXWUTRQPNMLKJHGFEDCBA0987654321";
    const long long r = sum % 11;
    switch (rule) {
    // A sum of 67 leaves 7 and gives "3"; without the test a sum of 70 would give "10".
    case 1: return digits(sum % 10 == 0 ? 0 : 10 - sum % 10, 1);
    case 2: return digits(r <= 1 ? 0 : 11 - r, 1);
    case 3: return digits(11 - r, 2);
    case 4: return r == 0 ? "0" : r == 1 ? "+" : digits(11 - r, 1);
    // Gives 1 to 9 and never 0: a multiple of 9 answers "9".
    case 5: return digits(9 - sum % 9, 1);
    case 6: return r == 0 ? "0" : r == 1 ? "" : digits(11 - r, 1);
    case 7: return digits(sum % 10, 1);
    case 8: return r == 0 ? "1" : r == 1 ? "0" : digits(11 - r, 1);
    case 9: return r == 0 ? "0" : r == 1 ? "1" : digits(11 - r, 1);
    case 10: return digits(r % 10, 1);
    case 11: return digits(r, 2);
    // The string is ordered so that the chosen character is worth 31 minus the remainder under map
    // 9: remainder 0 gives "Y", worth 31, and remainder 21 gives "0", worth 10.
    case 12: return std::string(1, modulus31[size_t(sum % 31)]);
    case 13: return digits(sum % 100, 2);
    default: return std::string();
    }
}

// One run of the method; `work` receives the prepared text.
std::optional<std::string> run(const CheckDigitMethod& method, std::string text, std::string& work)
{
    work = prepared(method, std::move(text));
    // The length rule judges the prepared text, not the raw input, so stripping and padding have
    // to come first.
    if (!meetsLength(method.lengthRule, work.size()))
        return std::nullopt;
    // Method 1 on "18" reads from the end: 8 times 2 is 16 and folds to 7, 1 times 1 is 1, the sum
    // is 8 and the result "2".
    const std::optional<long long> sum = weightedSum(method, work);
    if (!sum)
        return std::nullopt;
    return result(method.resultRule, *sum);
}

} // namespace

std::optional<std::string> ZPRChecksum::computeCheckDigits(std::int32_t method, std::string_view input)
{
    // Tested before the table is indexed; a negative number cast to size_t would land far outside
    // it.
    if (method < 0 || method > kLastMethod || input.size() > kMaximumInputBytes)
        return std::nullopt;
    return applyMethod(kCheckDigitMethods[size_t(method)], input);
}

std::optional<std::string> ZPRChecksum::applyMethod(const CheckDigitMethod& row, std::string_view input)
{
    std::string work;
    std::optional<std::string> answer = run(row, std::string(input), work);
    // Rule 6 has no answer for remainder 1: it tries once more with the last digit moved on by one.
    if (answer && answer->empty() && row.resultRule == 6 && !work.empty()) {
        // The digit is moved in the prepared text, not in the input. Method 37 on "0000004": the
        // last weight is 3, so the sum is 12, the remainder 1 and there is no answer; the digit
        // becomes 5, the sum 15, the remainder 4 and the answer "7".
        char& last = work.back();
        if (isDigit(last))
            last = last == '9' ? '0' : char(last + 1);
        std::string again;
        // The table's rule 6 rows weigh with 2 to 7, none a multiple of 11, so the moved digit
        // changes the remainder and the second run does not end at 1 again.
        answer = run(row, work, again);
    }
    return answer;
}
