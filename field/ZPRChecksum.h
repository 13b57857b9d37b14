#pragma once
// Check digits of identification numbers (account numbers, scan lines, reference numbers). Every
// method is one row of small numbers saying how the input is cleaned, how long it must be, in
// which direction it is read, how characters become numbers, which weights multiply them, how
// products fold and how the sum becomes the result. The engine is plain byte-string code without
// state; only getChecksum, which warns the user, touches the desktop.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QString;

struct CheckDigitMethod {
    std::int32_t stripNonDigits;   // 1: with at least one digit present, everything else goes
    std::int32_t preformat;        // 0 none, 1 pad left with "0" to the length, 2 two-part split
    std::int32_t lengthRule;       // 0 any, n exactly n, -1 odd, -2 even
    std::int32_t direction;        // 0 from the first character, 1 from the last
    std::int32_t characterMap;     // 1-12; anything else makes every character invalid
    std::int32_t weightPattern;    // 0-15; anything else weighs 1
    std::int32_t productFolding;   // 0 none, 1 digit sum of products >= 10, 2 products >= 10 minus 9
    std::int32_t resultRule;       // 1-13; anything else gives an empty result
    std::int32_t addLength;        // 1: the character count is added to the sum
};

// Method n is row n. Row 54 exists, but no method number reaches it.
extern const std::array<CheckDigitMethod, 55> kCheckDigitMethods;

class ZPRChecksum {
public:
    ZPRChecksum() = delete;

    // Method numbers that are accepted: 0 to kLastMethod.
    static constexpr std::int32_t kLastMethod = 53;
    // Longer inputs (in UTF-8 bytes) fail.
    static constexpr std::size_t kMaximumInputBytes = 254;

    // The check characters (at most two) of the input, which ends at its first NUL byte.
    // Nothing when the method number is outside 0-53, the input is too long, the length rule is
    // not met or a character is invalid for the method's map. An empty text is a success: some
    // result rules have no answer for some sums.
    static std::optional<std::string> computeCheckDigits(std::int32_t method, std::string_view input);
    static std::optional<std::string> compute(int method, std::string_view input)
    {
        return computeCheckDigits(method, input);
    }
    // One table row applied to the input, any length: the engine behind computeCheckDigits.
    static std::optional<std::string> applyMethod(const CheckDigitMethod& row, std::string_view input);

    // What a checksum field shows: the check characters of the text, or the empty text when the
    // method fails. While `complain` is set a failure shows the "Checksum error!" alert; its
    // "Stop Showing This Alert" button clears `complain`, so that field does not warn again.
    static QString getChecksum(const QString& input, std::int32_t method, bool& complain);
};
