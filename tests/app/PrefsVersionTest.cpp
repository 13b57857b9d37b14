// The self-updater's version comparator: parts of digits, letters and separators, and Alt,
// which makes every offered version newer.
#include "app/ZPRUpdaterDelegate.h"

#include <gtest/gtest.h>

namespace {

TEST(PrefsVersion, VersionsCompareByTheirPartsAndLettersMarkAPreRelease)
{
    const ZPRUpdaterDelegate comparator([] { return Qt::KeyboardModifiers(); });
    struct Case { const char* first; const char* second; int answer; };
    const Case cases[] = {
        {"1.10", "1.9", 1},
        {"1.0", "1.0.0", -1},
        {"1.0b1", "1.0", -1},
        {"1.0", "1.0b1", 1},
        {"1.0a", "1.0b", -1},
        {"2", "2", 0},
        {"1.0.1", "1.0", 1},
        {"1.0b2", "1.0b10", -1},
        {"1.0B", "1.0a", -1},                      // letters compare by case, upper before lower
        {"1.0", "1.a", 1},                         // a number is newer than letters
        {"1.", "1a", 1},                           // so is a separator
        {"1 2", "1.2", 0},                         // every separator is alike
        {"1.2", "1..", 1},                         // a number is newer than a separator
        {"99999999999999999999", "9223372036854775807", 0},   // too large: the largest number
        {"3.0", "", 1},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " against " + c.second);
        EXPECT_EQ(comparator.compareVersion(c.first, c.second), c.answer);
        EXPECT_EQ(comparator.compareVersion(c.second, c.first), -c.answer);
    }
}

TEST(PrefsVersion, WhileAltIsHeldEveryOfferedVersionIsNewer)
{
    Qt::KeyboardModifiers held = Qt::AltModifier;
    const ZPRUpdaterDelegate comparator([&held] { return held; });
    EXPECT_EQ(&comparator.versionComparatorForUpdater(), &comparator);
    for (const auto& [first, second] : {std::pair{"2", "2"}, {"1.10", "1.9"}, {"3.0", "1.0b1"}})
        EXPECT_EQ(comparator.compareVersion(first, second), -1) << first << " against " << second;
    held = Qt::ShiftModifier | Qt::ControlModifier;
    EXPECT_EQ(comparator.compareVersion("1.10", "1.9"), 1);
}

TEST(PrefsVersion, SplittingKeepsRunsOfDigitsAndOfLettersAndEverySeparatorApart)
{
    using Parts = QStringList;
    EXPECT_EQ(ZPRUpdaterDelegate::splitVersionString(""), Parts());
    EXPECT_EQ(ZPRUpdaterDelegate::splitVersionString("1.0b12"), (Parts{"1", ".", "0", "b", "12"}));
    EXPECT_EQ(ZPRUpdaterDelegate::splitVersionString("10..2"), (Parts{"10", ".", ".", "2"}));
    EXPECT_EQ(ZPRUpdaterDelegate::splitVersionString("2.0 beta-3"), (Parts{"2", ".", "0", " ", "beta", "-", "3"}));

    using Type = ZPRUpdaterDelegate::CharacterType;
    const std::pair<const char*, Type> types[] = {{".", Type::Separator}, {"7", Type::Number}, {" ", Type::Separator},
                                                  {"\n", Type::Separator}, {"-", Type::Separator}, {"b", Type::String},
                                                  {"+", Type::String}};   // a symbol, not punctuation
    for (const auto& [character, type] : types)
        EXPECT_EQ(ZPRUpdaterDelegate::typeOfCharacter(character), type) << character;
}

} // namespace
