/*
 * Puts the archive functions through round trips on real files: archives are written from items or
 * from a folder, listed, read entry by entry and unpacked, and the result is compared byte for
 * byte. The refusals are checked for their side effects too, so a failed unpacking must leave no
 * new file behind. Each test works in its own temporary folder, and filesBelow() tells what an
 * unpacking left on disk.
 */
#include "platform/Files.h"
#include "platform/Zip.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

using namespace platform;

namespace {

// Folders are not listed, only files, hidden ones included; a folder that does not exist gives an
// empty list. The sort is needed because QDirIterator promises no order, while the tests compare
// whole lists.
QStringList filesBelow(const QString& folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

// The explicit length carries the data past the embedded zero byte: 13 bytes are spelled out and
// the literal's own terminator is the 14th. Without it the array would end after the first 8.
const QByteArray kForm = QByteArray("PGV\t1\r\x8e\xff\x00 end", 14);

TEST(Zip, EveryEncryptionRoundTripsAndOnlyTheRightPasswordOpensIt)
{
    struct Case { const char* name; QString password; ZipEncryption encryption; };
    const Case cases[] = {
        {"plain", {}, ZipEncryption::Aes256},
        {"AES-256", QStringLiteral("Prefix12240315007"), ZipEncryption::Aes256},
        {"traditional", QStringLiteral("Prefix12240315007"), ZipEncryption::TraditionalPkware},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = testing_support::makeTempFolder(QStringLiteral("zip"));
        const QString archive = folder + "/forms.zip";
        QString error;
        ASSERT_TRUE(writeZip(archive, {{"941.YDL", kForm}, {"sub/notes.txt", "hello"}}, c.password, c.encryption, &error))
            << error.toStdString();
        EXPECT_EQ(zipEntryNames(archive), (QStringList{"941.YDL", "sub/notes.txt"}));
        EXPECT_EQ(readZipEntry(archive, "941.ydl", c.password), kForm);   // found without regard to case

        ASSERT_TRUE(unzipArchive(archive, folder + "/out", c.password, &error)) << error.toStdString();
        EXPECT_EQ(filesBelow(folder + "/out"), (QStringList{"941.YDL", "sub/notes.txt"}));
        EXPECT_EQ(readWholeFile(folder + "/out/941.YDL"), kForm);

        // Without a password there is no wrong one to try, so the plain case ends here.
        if (c.password.isEmpty())
            continue;
        // One candidate differs from the right password in its last digit only, the other is no
        // password at all.
        for (const QString& wrong : {QStringLiteral("Prefix12240315008"), QString()}) {
            // Cleared in each turn, or the message of the turn before would satisfy the check for
            // a non-empty one.
            error.clear();
            EXPECT_FALSE(readZipEntry(archive, "941.YDL", wrong, &error));
            EXPECT_FALSE(error.isEmpty());
            EXPECT_FALSE(unzipArchive(archive, folder + "/wrong", wrong));
            EXPECT_TRUE(filesBelow(folder + "/wrong").isEmpty());
        }
    }
}

TEST(Zip, UnpackingOverwritesAndNeverWritesOutsideTheFolder)
{
    const QString folder = testing_support::makeTempFolder(QStringLiteral("slip"));
    const QString out = folder + "/inside/out";
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(writeFileAtomically(out + "/keep.txt", "old"));
    ASSERT_TRUE(writeZip(folder + "/good.zip", {{"keep.txt", "new"}}));
    EXPECT_TRUE(unzipArchive(folder + "/good.zip", out));
    EXPECT_EQ(readWholeFile(out + "/keep.txt"), "new");

    // From inside/out the first two names both lead to inside/evil.txt, the third is absolute, and
    // the fourth climbs only where a backslash separates folders. "a//b" stays inside but has an
    // empty component.
    for (const char* evil : {"../evil.txt", "a/../../evil.txt", "/tmp/evil.txt", "..\\evil.txt", "a//b"}) {
        SCOPED_TRACE(evil);
        const QString archive = folder + "/evil.zip";
        // writeZip() takes these names as they are, so the refusal has to come from the unpacking.
        // The harmless entry stands first: unpacking one by one up to the bad name would leave
        // first.txt behind.
        ASSERT_TRUE(writeZip(archive, {{"first.txt", "x"}, {QString::fromLatin1(evil), "boom"}}));
        QString error;
        EXPECT_FALSE(unzipArchive(archive, out, {}, &error));
        EXPECT_TRUE(error.contains(QString::fromLatin1(evil)));
        EXPECT_EQ(filesBelow(folder + "/inside"), QStringList{"out/keep.txt"});   // not even the safe entry
        EXPECT_FALSE(QFileInfo::exists(folder + "/evil.txt"));
    }
    // The near misses: two dots within a name do not climb, and a single slash at the end marks a
    // folder entry.
    for (const char* fine : {"a.txt", "sub/a.txt", "sub/", ".hidden", "a..b"})
        EXPECT_TRUE(isSafeZipEntryName(QString::fromLatin1(fine))) << fine;
}

TEST(Zip, AFolderIsArchivedUnderNamesRelativeToIt)
{
    const QString folder = testing_support::makeTempFolder(QStringLiteral("tree"));
    ASSERT_TRUE(QDir().mkpath(folder + "/filing/forms"));
    ASSERT_TRUE(writeFileAtomically(folder + "/filing/header.xml", "<h/>"));
    ASSERT_TRUE(writeFileAtomically(folder + "/filing/forms/941.YDL", kForm));
    const QString archive = folder + "/filing.zip";
    ASSERT_TRUE(zipFolder(folder + "/filing", archive, "secret"));
    // The subfolder has an entry of its own, ending in a slash. It is missing from the list after
    // unpacking because filesBelow() reports files only.
    EXPECT_EQ(zipEntryNames(archive), (QStringList{"forms/", "forms/941.YDL", "header.xml"}));
    ASSERT_TRUE(unzipArchive(archive, folder + "/back", "secret"));
    EXPECT_EQ(filesBelow(folder + "/back"), (QStringList{"forms/941.YDL", "header.xml"}));
    EXPECT_EQ(readWholeFile(folder + "/back/forms/941.YDL"), kForm);
}

TEST(Zip, BrokenArchivesMissingEntriesAndOversizedEntriesAreRefused)
{
    const QString folder = testing_support::makeTempFolder(QStringLiteral("bad"));
    // Begins with "PK" as real zip signatures do, so a look at the first two letters is not enough
    // to refuse it.
    ASSERT_TRUE(writeFileAtomically(folder + "/not.zip", "PK but not really a zip archive"));
    QString error;
    EXPECT_FALSE(zipEntryNames(folder + "/not.zip", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(unzipArchive(folder + "/missing.zip", folder + "/out"));

    ASSERT_TRUE(writeZip(folder + "/one.zip", {{"a.txt", QByteArray(1000, 'a')}}));
    EXPECT_FALSE(readZipEntry(folder + "/one.zip", "b.txt"));
    // The last argument is the largest size accepted, and it is inclusive: 1000 bytes fail against
    // 999 and pass against 1000 below.
    EXPECT_FALSE(readZipEntry(folder + "/one.zip", "a.txt", {}, &error, 999));
    EXPECT_TRUE(error.contains("999"));
    EXPECT_EQ(readZipEntry(folder + "/one.zip", "a.txt", {}, nullptr, 1000)->size(), 1000);
}

} // namespace
