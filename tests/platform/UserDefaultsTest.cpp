/*
 * Checks that settings reach defaults.ini at once, come back with their types, and answer nothing
 * or a fallback when missing, and that a damaged file is copied before it is overwritten. The
 * tests share UserDefaults::standard(), which TearDown drops so that the next test starts with an
 * instance for its own reset folders. onDisk() goes around that instance with a QSettings of its
 * own, which tells a value in the file from one merely held in memory.
 */
#include "platform/UserDefaults.h"

#include "platform/Folders.h"
#include "tests/common/TestSupport.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

using namespace platform;

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::resetUserFolders(); }
    void TearDown() override { UserDefaults::resetStandard(); }
    // The file as another process reads it right now.
    QVariant onDisk(const QString& key)
    {
        return QSettings(configFolder() + "/defaults.ini", QSettings::IniFormat).value(key);
    }
};

TEST_F(UserDefaultsTest, ValuesReachTheFileAtOnceAndReadBackFromANewInstance)
{
    UserDefaults& d = UserDefaults::standard();
    EXPECT_EQ(d.filePath(), configFolder() + "/defaults.ini");
    d.setString("lastDate", "03/31/2024");
    d.setBoolValue("showForms", true);
    d.setBoolValue("dontDeleteWQD", false);
    d.setInteger("lastQuarter", -4);
    d.setReal("zoom", 1.25);
    // The hard cases for an INI file, where commas part the items of a list: an item with a comma
    // inside, a list of one, which looks like plain text, and an empty list.
    d.setStringList("listOfForms", {"/a/941.YDL", "/b/W-2, copy A.YDL"});
    d.setStringList("one", {"only"});
    d.setStringList("none", {});

    // Flags are the texts "1" and "0" in the file, and nothing waits for a sync.
    EXPECT_EQ(onDisk("showForms"), QVariant(QStringLiteral("1")));
    EXPECT_EQ(onDisk("dontDeleteWQD"), QVariant(QStringLiteral("0")));
    EXPECT_EQ(onDisk("lastDate").toString(), "03/31/2024");

    UserDefaults::resetStandard();
    // The reference is fetched anew, as `d` belongs to the instance just dropped.
    UserDefaults& again = UserDefaults::standard();
    EXPECT_EQ(again.string("lastDate"), QString("03/31/2024"));
    EXPECT_TRUE(again.boolValue("showForms"));
    // The fallback is the opposite of the stored flag, so false can only come from the file.
    EXPECT_FALSE(again.boolValue("dontDeleteWQD", true));
    EXPECT_EQ(again.integer("lastQuarter"), -4);
    EXPECT_EQ(again.real("zoom"), 1.25);
    EXPECT_EQ(again.stringList("listOfForms"), QStringList({"/a/941.YDL", "/b/W-2, copy A.YDL"}));
    EXPECT_EQ(again.stringList("one"), QStringList({"only"}));
    EXPECT_EQ(again.stringList("none"), QStringList());

    again.remove("lastDate");
    EXPECT_FALSE(again.contains("lastDate"));
    EXPECT_FALSE(onDisk("lastDate").isValid());
}

TEST_F(UserDefaultsTest, MissingKeysAnswerNothingOrTheFallback)
{
    UserDefaults& d = UserDefaults::standard();
    EXPECT_FALSE(d.contains("absent"));
    EXPECT_FALSE(d.value("absent").isValid());
    // Optional results keep a missing key apart from a stored empty text or zero.
    EXPECT_EQ(d.string("absent"), std::nullopt);
    EXPECT_EQ(d.stringOr("absent", "dflt"), "dflt");
    EXPECT_TRUE(d.boolValue("absent", true));
    EXPECT_FALSE(d.boolValue("absent"));
    EXPECT_EQ(d.integer("absent"), std::nullopt);
    EXPECT_EQ(d.real("absent"), std::nullopt);
    EXPECT_TRUE(d.stringList("absent").isEmpty());
}

TEST_F(UserDefaultsTest, StoredTextsReadAsFlagsAndNumbers)
{
    UserDefaults& d = UserDefaults::standard();
    // Integers are read from the start of the text: " 007" skips the blank and gives 7, "2.9"
    // stops at the point and gives 2, and "YES" gives none. A flag is true for a yes word or a
    // number other than zero, so "000" is false.
    const struct { const char* text; bool flag; std::optional<long long> integer; } cases[] = {
        {"1", true, 1},       {"0", false, 0},         {"YES", true, {}},   {"no", false, {}},
        {"true", true, {}},   {"false", false, {}},    {" 007", true, 7},  {"000", false, 0},
        {"2.9", true, 2},     {"", false, {}},         {"abc", false, {}}, {"-3", true, -3},
    };
    for (const auto& c : cases) {
        d.setString("k", c.text);
        // The fallback is always the wrong answer here. "abc" must therefore read as false because
        // the key exists, not fall back to true.
        EXPECT_EQ(d.boolValue("k", !c.flag), c.flag) << c.text;
        EXPECT_EQ(d.integer("k"), c.integer) << c.text;
    }
}

// Files of one size written in a quick row, often within one millisecond: each value reads back
// as written, and a write keeps what the write before it changed.
TEST_F(UserDefaultsTest, QuickWritesOfTheSameSizeAreEachReadBackAndKept)
{
    UserDefaults& d = UserDefaults::standard();
    for (int i = 0; i < 200; ++i) {
        // The values alternate between 100 and 101, and 300 and 301, so the file keeps its size
        // while its content changes. A cache that judged by size and time alone would miss the
        // change.
        const QString mine = QString::number(100 + i % 2), other = QString::number(300 + i % 2);
        d.setString("a", mine);
        d.setString("b", other);
        // Read after "b" was written, so it also shows that the second write did not bring back an
        // older "a".
        ASSERT_EQ(d.string("a"), mine) << i;
        ASSERT_EQ(d.string("b"), other) << i;
        ASSERT_EQ(onDisk("a").toString(), mine) << i;
    }
}

TEST_F(UserDefaultsTest, ADamagedFileIsKeptBeforeItIsWrittenAgain)
{
    const QByteArray damaged("[General]\nkeep=1\n[broken\n\x01garbage\nother=2\n");
    {
        // The inner block closes the file, so the bytes are on disk before the defaults are used.
        QFile file(configFolder() + "/defaults.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    UserDefaults& d = UserDefaults::standard();
    // Entries that can still be read are served despite the damage.
    EXPECT_EQ(d.string("keep"), QString("1"));
    d.setString("new", "x");
    QFile copy(configFolder() + "/defaults.ini.damaged");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The copy has to match byte for byte, including the parts that could not be parsed, so it
    // must be made before the new value is written.
    EXPECT_EQ(copy.readAll(), damaged);
}
