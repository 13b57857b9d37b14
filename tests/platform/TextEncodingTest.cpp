/*
 * Checks the conversions between QString and two single-byte encodings, Mac Roman and Latin-1. All
 * 256 byte values go through decoding and back, known pairs pin down single characters, and a
 * mixed text shows what becomes of characters an encoding lacks. The encoders report loss through
 * an optional flag, which the tests preset to the opposite of what they expect.
 */
#include "platform/TextEncoding.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace platform;

namespace {
QByteArray allBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}
} // namespace

TEST(TextEncodingTest, MacRomanMapsEveryByteToOneCharacterAndBack)
{
    const QString text = fromMacRoman(allBytes());
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text.left(128), QString::fromLatin1(allBytes().left(128)));
    bool ok = false;
    EXPECT_EQ(toMacRoman(text, &ok), allBytes());
    EXPECT_TRUE(ok);
    // No two bytes may share a character, or the way back would be ambiguous.
    EXPECT_EQ(QSet<QChar>(text.begin(), text.end()).size(), 256);
}

TEST(TextEncodingTest, MacRomanKnownCharacters)
{
    const struct { unsigned char byte; char16_t character; } cases[] = {
        {0x80, u'Ä'}, {0xA5, u'•'}, {0xDB, u'€'}, {0xF0, 0xF8FF}, {0xC6, 0x2206}, {0xD2, u'“'}, {0xCA, 0x00A0},
    };
    for (const auto& c : cases) {
        const QByteArray byte(1, char(c.byte));
        EXPECT_EQ(fromMacRoman(byte), QString(QChar(c.character))) << int(c.byte);
        EXPECT_EQ(toMacRoman(QString(QChar(c.character))), byte) << int(c.byte);
    }
    // Greek capital delta looks the same as the increment sign and is written as it.
    EXPECT_EQ(toMacRoman(QString(QChar(0x0394))), QByteArray("\xC6"));
}

TEST(TextEncodingTest, CharactersMissingFromTheEncodingBecomeOneQuestionMarkEach)
{
    // The emoji takes two QChars in a QString but must give one question mark, not two. The last
    // letter exists in both encodings, as 0x8E and as 0xE9.
    const QString text = QString::fromUtf8("a\u4E2Db\U0001F600c\u00E9");
    bool ok = true;
    EXPECT_EQ(toMacRoman(text, &ok), QByteArray("a?b?c\x8E"));
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(toLatin1(text, &ok), QByteArray("a?b?c\xE9"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(toMacRoman(QString()), QByteArray());
}

TEST(TextEncodingTest, Latin1RoundTrip)
{
    const QString text = fromLatin1(allBytes());
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0xE9], QChar(0xE9));
    bool ok = false;
    EXPECT_EQ(toLatin1(text, &ok), allBytes());
    EXPECT_TRUE(ok);
}
