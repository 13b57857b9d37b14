// The form-file container: the scramble key and its setting, the byte codec, Mac Roman, records
// and columns, and what the records do when they reach a page.
#include "form/FormDefinitionText.h"
#include "form/FormFileCodec.h"
#include "form/ZPRForm.h"
#include "platform/SystemLog.h"
#include "platform/Files.h"
#include "platform/TextEncoding.h"
#include "platform/UserDefaults.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using FormFileCodec::defaultKey;

TEST(FormFileCodec, EveryByteValueComesBackAtEveryPositionOfTheKey)
{
    QByteArray plain;
    for (int position = 0; position < 256 * 3; ++position)
        plain.append(char(position % 256 ^ position / 256));   // each value meets many key positions
    QByteArray bytes = plain;
    FormFileCodec::scramble(bytes, defaultKey());
    EXPECT_NE(bytes, plain);
    for (int i = 0; i < plain.size(); ++i)
        ASSERT_EQ(char(bytes[i] ^ defaultKey()[i % 100]), plain[i]) << i;
    FormFileCodec::scramble(bytes, defaultKey());
    EXPECT_EQ(bytes, plain);
}

TEST(FormFileCodec, TheKeyIsAHundredCharactersFromSpaceToFF)
{
    EXPECT_EQ(defaultKey().size(), 100);
    for (const char byte : defaultKey())
        EXPECT_GE(quint8(byte), 32);
    EXPECT_TRUE(FormFileCodec::isValidKey(QString::fromLatin1(defaultKey())));

    const QString good(100, QChar(0xFF));
    struct Case { const char* name; QString key; bool valid; };
    const Case cases[] = {
        {"100 characters", good, true},
        {"99 characters", good.left(99), false},
        {"101 characters", good + "a", false},
        {"a control character", QString(99, 'a') + QChar(31), false},
        {"above Latin-1", QString(99, 'a') + QChar(0x100), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormFileCodec::isValidKey(c.key), c.valid) << c.name;
}

TEST(FormFileCodec, TheKeySettingReplacesTheBuiltInKeyOnlyWhenValid)
{
    testing_support::resetUserFolders();
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_EQ(FormFileCodec::scrambleKey(), defaultKey());
    defaults.setString(FormFileCodec::kKeySetting, QString(100, QChar(0xE9)));
    EXPECT_EQ(FormFileCodec::scrambleKey(), QByteArray(100, char(0xE9)));
    defaults.setString(FormFileCodec::kKeySetting, "short");
    EXPECT_EQ(FormFileCodec::scrambleKey(), defaultKey());
    const QString log = QString::fromUtf8(platform::readWholeFile(platform::systemLogPath()).value_or(""));
    EXPECT_TRUE(log.contains(FormFileCodec::kKeySetting));
    EXPECT_FALSE(log.contains("short"));   // the value itself is never logged
    defaults.remove(FormFileCodec::kKeySetting);
}

TEST(FormFileCodec, DecodesMacRomanDropsLineFeedsAndSplitsAtCarriageReturnsAndTabs)
{
    QByteArray bytes("TXT\t\x8E\xA5\xD0\r\n\r\nLNS\t1\n\t2\rVER");
    FormFileCodec::scramble(bytes, defaultKey());
    EXPECT_EQ(FormFileCodec::decode(bytes, defaultKey()), QString::fromUtf8("TXT\té•–\r\rLNS\t1\t2\rVER"));
    const QList<QStringList> records = FormFileCodec::readRecords(bytes, defaultKey());
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0], (QStringList{"TXT", QString::fromUtf8("é•–")}));
    EXPECT_EQ(records[1], (QStringList{"LNS", "1", "2"}));   // a line feed inside a record is dropped
    EXPECT_EQ(records[2], QStringList{"VER"});
}

// Records split as a split at every line end and TAB would: empty lines give none, empty columns
// stay, and the counts taken eight characters at a time hold past the first eight and at the end.
TEST(FormFileCodec, RecordsSplitLikeAPlainSplitAtLineEndsAndTabs)
{
    const QString longLine = "FLD" + QString("\tA").repeated(40) + "\t\t";
    const QString texts[] = {
        "", "\r", "\r\n\n\r", "VER", "VER\t10", "\tno tag\t", "a\t\t\tb\r\r\nc\n\nd\t",
        "VER\t10\r\nLNS\t1\t2\nTXT\té\r", longLine + "\r" + longLine + "\n" + longLine,
        QString("\t").repeated(17) + "\r\n" + QString("x").repeated(9),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const QList<QStringList> expected = FormDefinitionText::splitRecords(text);
        EXPECT_EQ(QList<QStringList>(FormRecords(text, FormRecords::LineEnds::Any)), expected);
        // The container's split ends records at CR alone: a line feed stays in its column.
        QString carriageReturns = text;
        carriageReturns.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace(QLatin1Char('\n'), QLatin1Char('\r'));
        EXPECT_EQ(QList<QStringList>(FormFileCodec::splitRecords(carriageReturns)), expected);
    }
    const FormRecords records(QStringLiteral("A\tb\nc\rD"));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0], (QStringList{"A", "b\nc"}));
    EXPECT_EQ(records[1][5], QStringView());   // columns past the last read as empty
}

// Long plain runs are read many characters at a time: a line feed or a Mac Roman character
// anywhere in a run, at the key's wrap or in the last bytes, must read as in a short text.
TEST(FormFileCodec, LineFeedsAndMacRomanCharactersReadTheSameAtEveryPositionOfALongText)
{
    for (const int at : {0, 7, 8, 15, 99, 100, 101, 207, 290, 299}) {
        for (const char mark : {'\n', char(0x8E), '\r'}) {
            QByteArray plain;
            for (int i = 0; i < 300; ++i)
                plain.append(char('A' + i % 26));
            plain[at] = mark;
            plain[(at + 53) % 300] = '\n';
            QByteArray expected = plain;
            expected.replace('\n', QByteArray());
            QByteArray bytes = plain;
            FormFileCodec::scramble(bytes, defaultKey());
            ASSERT_EQ(FormFileCodec::decode(bytes, defaultKey()), platform::fromMacRoman(expected))
                << "at " << at << " mark " << int(quint8(mark));
        }
    }
}

TEST(FormFileCodec, EncodesPlainTextWithCarriageReturnsAndRefusesWhatMacRomanLacks)
{
    const auto bytes = FormFileCodec::encode(QString::fromUtf8("\xEF\xBB\xBFVER\t10\r\nTXT\t© 2025 — café\nEND"), defaultKey());
    ASSERT_TRUE(bytes);
    QByteArray plain = *bytes;
    FormFileCodec::scramble(plain, defaultKey());
    EXPECT_EQ(plain, QByteArray("VER\t10\rTXT\t\xA9 2025 \xD1 caf\x8E\rEND"));

    QString error;
    EXPECT_FALSE(FormFileCodec::encode(QString::fromUtf8("VER\t10\nTXT\tsee \u65E5\n"), defaultKey(), &error));
    EXPECT_EQ(error, "line 2: the character U+65E5 has no Mac Roman code");
}

TEST(FormFileCodec, RecordsReachThePageByTagWithoutRegardToCase)
{
    const QString fld = "\tAmount\t2\t3\t0\t10\t0\t0\t0\t0\t0\t1\t0\t0\t0\t1\t\t\t100\t114\t100\t200";
    struct Case { const char* name; QString text; bool read; size_t fields, rules, lines; };
    const Case cases[] = {
        {"lower-case tags", "ver\t10\rfld" + fld + "\rlns\t1\t1\t10\t10\t10\t100", true, 1, 0, 1},
        {"RLO rows go to the rule handler", "FLD" + fld + "\rRLO\tAmount\t1\t\t1\t\t1\t", true, 1, 1, 0},
        {"unknown tags and empty lines", "XYZ\t1\r\r\tno tag\rLNS\t1", true, 0, 0, 1},
        {"version 11 stops the file", "VER\t11\rLNS\t1", false, 0, 0, 0},
        {"an empty file", "", true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZPRForm page;
        page.initFormVariables(nullptr);
        const QByteArray file = *FormFileCodec::encode(c.text, defaultKey());
        EXPECT_EQ(FormDefinitionText::readRecords(page, FormFileCodec::readRecords(file, defaultKey())), c.read);
        EXPECT_EQ(page.formFields.size(), c.fields);
        EXPECT_EQ(page.formRules.size(), c.rules);
        EXPECT_EQ(page.formLines.size(), c.lines);
    }
}

} // namespace
