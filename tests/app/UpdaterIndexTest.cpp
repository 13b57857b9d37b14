// The release index: what is read from it, and the password of a release's zips.
#include "app/ZPRReleaseData.h"
#include "platform/Files.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Feeds index text written in the tests to ZPRReleaseData and checks the releases, files and
// passwords that come out. parse takes the prefix along with the XML, so each release it keeps
// already carries its password; buildPassword is then checked alone for the dates and counts it
// refuses. Only the last test goes through the stored setting, which is why it resets the user
// folders first, while the others pass kPrefix themselves.
const QString kPrefix = QStringLiteral("Ab3dE6g8");

// ORPHAN.YDL comes before any Release and is dropped, while NOTES.TXT, outside the Group, still
// joins release 6. Names match by exact case and without a namespace prefix: the entries numbered
// 99 and 98 would otherwise raise latestRelease above 6.
TEST(UpdaterIndex, ReadsReleasesAndTheirFilesWhateverTheNestingAndKeepsEveryAttribute)
{
    ZPRReleaseData data;
    ASSERT_TRUE(data.parse(R"(<?xml version="1.0"?>
<Index xmlns:k="urn:k">
  <File Filename="ORPHAN.YDL" FileType="3"/>
  <Group>
    <Release ReleaseID="6" FileCount="2" ReleaseDate="04-01-2024" Extra="ignored">
      <File Filename="941.YDL" Description="Form 941" FileType="3" Destination="Forms"
            UpdateAction="Replace" Signature="sig" FormVersionId="941-2024Q1"/>
    </Release>
  </Group>
  <File Filename="NOTES.TXT" Description="" FileType="2" Destination="" UpdateAction="" Signature=""/>
  <release ReleaseID="99" FileCount="1" ReleaseDate="01-01-2030"/>
  <k:Release ReleaseID="98" FileCount="1" ReleaseDate="01-01-2030"/>
  <Release ReleaseID="5" FileCount="12" ReleaseDate="03-15-2024"><File Filename="W-2_SSA.YDL" FileType="3"/></Release>
</Index>)", kPrefix));

    ASSERT_EQ(data.releases().size(), 2);
    EXPECT_EQ(data.latestRelease(), 6);   // the largest, not the last
    const ZPRRelease& six = data.releases()[0];
    EXPECT_EQ(six.number, 6);
    EXPECT_EQ(six.releaseDate, "04-01-2024");
    // 04-01-2024 becomes 240401 and the count "2" is padded to 002.
    EXPECT_EQ(six.password, kPrefix + "240401002");
    ASSERT_EQ(six.files.size(), 2);   // a File belongs to the Release read last before it
    const ZPRReleaseFile& form = six.files[0];
    EXPECT_EQ(form.fileName, "941.YDL");
    EXPECT_EQ(form.description, "Form 941");
    EXPECT_EQ(form.destination, "Forms");
    EXPECT_EQ(form.updateAction, "Replace");
    EXPECT_EQ(form.signature, "sig");
    EXPECT_EQ(form.formVersionId, "941-2024Q1");
    EXPECT_TRUE(form.isFormDefinition());
    EXPECT_EQ(six.files[1].fileName, "NOTES.TXT");
    // An attribute that is absent leaves the optional unset.
    EXPECT_FALSE(six.files[1].formVersionId);
    EXPECT_FALSE(six.files[1].isFormDefinition());
    // The count is the attribute's own text, not a tally: this release states 12 and lists one
    // file.
    EXPECT_EQ(data.releases()[1].fileCount, "12");
    EXPECT_EQ(data.releases()[1].files.size(), 1);

    EXPECT_EQ(data.getReleaseLabel(5), "ID 5, dated 03-15-2024");
    EXPECT_EQ(data.getReleaseLabel(7), "<< no description available >>");
    QList<ZPRRelease> twice = data.releases();
    twice.append(twice[0]);
    twice.last().releaseDate = "04-02-2024";
    data.setReleases(twice);
    EXPECT_EQ(data.getReleaseLabel(6), "ID 6, dated 04-02-2024");   // the last of that number
}

// Releases 9, 8 and "seven" fail on a year-first date, a missing count and a number that is not
// numeric. Their files must go with them rather than fall to release 4, the last usable one before
// them.
TEST(UpdaterIndex, AReleaseThatCannotBeUsedIsLeftOutWithItsFilesAndBrokenXmlLeavesNoRelease)
{
    ZPRReleaseData data;
    ASSERT_TRUE(data.parse(R"(<Releases>
  <Release ReleaseID="4" FileCount="1" ReleaseDate="04-01-2024"><File Filename="A.YDL" FileType="3"/></Release>
  <Release ReleaseID="9" FileCount="1" ReleaseDate="2024-04-01"><File Filename="B.YDL" FileType="3"/></Release>
  <Release ReleaseID="8" ReleaseDate="04-01-2024"><File Filename="C.YDL" FileType="3"/></Release>
  <Release ReleaseID="seven" FileCount="1" ReleaseDate="04-01-2024"><File Filename="D.YDL" FileType="3"/></Release>
  <Release ReleaseID="5" FileCount="1" ReleaseDate="04-01-2024"><File FileType="3"/><File Filename="E.YDL"/></Release>
</Releases>)", kPrefix));
    ASSERT_EQ(data.releases().size(), 2);
    EXPECT_EQ(data.latestRelease(), 5);
    EXPECT_EQ(data.releases()[0].files.size(), 1);
    ASSERT_EQ(data.releases()[1].files.size(), 1);   // a File without Filename is dropped
    EXPECT_EQ(data.releases()[1].files[0].fileName, "E.YDL");
    // Without a FileType the .YDL ending alone does not make a form definition.
    EXPECT_FALSE(data.releases()[1].files[0].isFormDefinition());

    // The same object still holds two releases from the parse above, so a failure has to clear
    // them. The second text breaks only after a complete Release, which must not survive either.
    for (const char* broken : {"<Releases><Release ReleaseID=\"5\" FileCount=\"1\" ReleaseDate=\"04-01-2024\">",
                               "<Releases><Release ReleaseID=\"5\" FileCount=\"1\" ReleaseDate=\"04-01-2024\"/></Oops>",
                               "not xml at all", ""}) {
        EXPECT_FALSE(data.parse(broken, kPrefix)) << broken;
        EXPECT_TRUE(data.releases().isEmpty()) << broken;
        EXPECT_EQ(data.latestRelease(), 0) << broken;
    }
}

TEST(UpdaterIndex, ThePasswordIsThePrefixTheDateAsYYMMDDAndTheFileCountOfAtLeastThreeDigits)
{
    struct Case { const char* date; const char* count; std::optional<QString> password; };
    // Padding never shortens: 1234 keeps its four digits. 02-30-2024 has the right shape but is no
    // calendar day, and a sign or letter in the count is refused.
    const Case cases[] = {
        {"03-15-2024", "7", kPrefix + "240315007"},
        {"03-15-2024", "12", kPrefix + "240315012"},
        {"12-31-1999", "1234", kPrefix + "9912311234"},
        {"01-02-2024", "000", kPrefix + "240102000"},
        {"2024-03-15", "7", std::nullopt},
        {"02-30-2024", "7", std::nullopt},
        {"03-15-2024", "", std::nullopt},
        {"03-15-2024", "-7", std::nullopt},
        {"03-15-2024", "7a", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZPRReleaseData::buildPassword(kPrefix, c.date, c.count), c.password) << c.date << " " << c.count;
    // Eight characters of prefix, six of date and three of count.
    EXPECT_EQ(ZPRReleaseData::buildPassword(kPrefix, "03-15-2024", "7")->size(), 17);
}

TEST(UpdaterIndex, ThePrefixIsASettingOfEightLettersAndDigitsThatIsNeverLogged)
{
    testing_support::resetUserFolders();
    auto& defaults = platform::UserDefaults::standard();
    // Read while nothing is stored, so this is the value each bad setting must fall back to.
    const QString builtIn = ZPRReleaseData::passwordPrefix();
    EXPECT_EQ(builtIn.size(), 8);
    defaults.setString(ZPRReleaseData::passwordPrefixKey, kPrefix);
    EXPECT_EQ(ZPRReleaseData::passwordPrefix(), kPrefix);
    // The first two fail on length; the rest have eight characters and fail on a space, a hyphen
    // and a letter outside ASCII.
    for (const char* bad : {"Ab3dE6g", "Ab3dE6g89", "Ab3d E6g", "Ab3d-6g8", "Ab3dÉ6g8"}) {
        defaults.setString(ZPRReleaseData::passwordPrefixKey, QString::fromUtf8(bad));
        EXPECT_EQ(ZPRReleaseData::passwordPrefix(), builtIn) << bad;
        // A log that does not exist reads as empty.
        const QByteArray log = platform::readWholeFile(platform::systemLogPath()).value_or(QByteArray());
        EXPECT_FALSE(log.contains(bad)) << bad;
        EXPECT_FALSE(log.contains(builtIn.toUtf8()));
    }
}

} // namespace
