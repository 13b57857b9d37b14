/*
 * Tries the file helpers on real files in temporary folders: judging names, finding a name
 * whatever its case, reading whole files and replacing them in one step. Writes that run out of
 * space or are killed go through helpers that report a child's outcome, so the test lives on to
 * inspect what is left on disk. Listing the folder after a write matters as much as reading the
 * file, since it shows whether an unfinished copy was left behind.
 */
#include "platform/Files.h"

#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {
// Creates the file or empties an existing one; the bytes are flushed when the file object goes out
// of scope. A failed ASSERT here leaves only this helper, not the test that called it.
void touch(const QString& path, const QByteArray& data = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(data);
}
} // namespace

TEST(FilesTest, SafeFileNames)
{
    // Dots are refused only when they make up the whole name as . or .., so a leading dot or two
    // dots inside a name are fine.
    for (const QString name : {"941.YDL", ".hidden", "W-2 copy A.pdf", "..x", "a..b", "über.txt"})
        EXPECT_TRUE(isSafeFileName(name)) << name.toStdString();
    for (const QString name : {"", ".", "..", "../x", "a/b", "/abs", "a\\b", "tab\there", "new\nline", "del\x7F"})
        EXPECT_FALSE(isSafeFileName(name)) << name.toStdString();
    // The zero character is joined on separately because a plain literal would end at it.
    EXPECT_FALSE(isSafeFileName(QString("nul") + QChar(0) + "x"));
    // 0x85 is a control character above the ASCII range, so checking only the low ones would miss
    // it.
    EXPECT_FALSE(isSafeFileName(QString("c1") + QChar(0x85)));
}

TEST(FilesTest, FindsANameWithoutRegardToCaseExactMatchFirst)
{
    const QString folder = testing_support::makeTempFolder("case");
    touch(folder + "/Form941.YDL");
    touch(folder + "/copy.txt");
    touch(folder + "/COPY.TXT");
    QDir().mkpath(folder + "/Sub");

    // The answer carries the spelling on disk, not the one asked for.
    EXPECT_EQ(findFileIgnoringCase(folder, "form941.ydl"), folder + "/Form941.YDL");
    EXPECT_EQ(findFileIgnoringCase(folder, "FORM941.YDL"), folder + "/Form941.YDL");
    // Two names that differ only in case need a file system that tells them apart. Each request
    // must get its exact match, not whichever entry is listed first.
    EXPECT_EQ(findFileIgnoringCase(folder, "COPY.TXT"), folder + "/COPY.TXT");
    EXPECT_EQ(findFileIgnoringCase(folder, "copy.txt"), folder + "/copy.txt");
    EXPECT_EQ(findFileIgnoringCase(folder, "sub"), folder + "/Sub");
    // A name that Qt would take for one of its resources is a file of the folder too.
    touch(folder + "/:Data.wqd");
    EXPECT_EQ(findFileIgnoringCase(folder, ":data.WQD"), folder + "/:Data.wqd");
    EXPECT_EQ(findFileIgnoringCase(folder, ":Data.wqd"), folder + "/:Data.wqd");
    EXPECT_EQ(findFileIgnoringCase(folder, "missing.ydl"), std::nullopt);
    // A missing folder gives the same empty answer as a missing file.
    EXPECT_EQ(findFileIgnoringCase(folder + "/nowhere", "form941.ydl"), std::nullopt);
}

TEST(FilesTest, UnsafeNamesAreRefusedEvenWhenTheyWouldResolve)
{
    const QString folder = testing_support::makeTempFolder("unsafe");
    QDir().mkpath(folder + "/inner/a");
    touch(folder + "/x");
    touch(folder + "/inner/a/b");
    // The refused paths lead to things that exist: from inner, ../x is the file x and a/b is a
    // real file, which A/B also names if case is ignored. Finding nothing therefore comes from the
    // check of the name, not from a failed lookup.
    for (const QString name : {"../x", "a/b", "A/B", "", ".", ".."})
        EXPECT_EQ(findFileIgnoringCase(folder + "/inner", name), std::nullopt) << name.toStdString();
}

TEST(FilesTest, AtomicWriteReplacesTheWholeFile)
{
    const QString path = testing_support::makeTempFolder("atomic") + "/Companies.plist";
    QString error;
    ASSERT_TRUE(writeFileAtomically(path, QByteArray(5000, 'a'), &error)) << error.toStdString();
    // The second text is much shorter than the first, so any old bytes left behind it would show
    // in the read below.
    ASSERT_TRUE(writeFileAtomically(path, "short", &error)) << error.toStdString();
    EXPECT_EQ(readWholeFile(path), QByteArray("short"));
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{"Companies.plist"});
}

TEST(FilesTest, AtomicWriteIntoAMissingFolderFailsClearlyAndMakesNothing)
{
    const QString folder = testing_support::makeTempFolder("missing") + "/not here";
    QString error;
    EXPECT_FALSE(writeFileAtomically(folder + "/file.txt", "data", &error));
    // The message has to name the folder that is missing, not merely say that writing failed.
    EXPECT_TRUE(error.contains("not here")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(FilesTest, AFailedWriteLeavesTheOldFileAsItWas)
{
    const QString folder = testing_support::makeTempFolder("full");
    const QString path = folder + "/settings.xml";
    touch(path, "old contents");
    // A file size limit makes the write fail half way, as a full disk would; the write fails
    // with a reason. A small write fails as well, though it fits the write buffer.
    for (const qsizetype size : {qsizetype(1) << 20, qsizetype(6000)}) {
        const auto outcome = testing_support::runOnFullDisk(4096, [&] {
            QString error;
            // A failure that gives no reason is turned into true, so that the outcome Failed
            // stands for a refused write with an explanation.
            return writeFileAtomically(path, QByteArray(size, 'n'), &error) || error.isEmpty();
        });
        EXPECT_EQ(outcome, testing_support::ChildOutcome::Failed) << size;
    }
    // A write killed half way leaves no copy of its own in a folder that no start cleans.
    EXPECT_EQ(testing_support::runKilledDuringWrite(4096, [&] { return writeFileAtomically(path, QByteArray(1 << 20, 'k')); }),
              testing_support::ChildOutcome::Killed);
    EXPECT_EQ(readWholeFile(path), QByteArray("old contents"));
    // Hidden entries are listed too, since an unfinished copy could have a name that begins with a
    // dot.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.xml"});
}

TEST(FilesTest, AnOwnerOnlyFileIsTheOwnersFromItsCreation)
{
    const QString folder = testing_support::makeTempFolder("private");
    const QString path = folder + "/Companies.plist";
    // A write killed half way leaves its unfinished copy: no other user may read even that.
    EXPECT_EQ(testing_support::runKilledDuringWrite(4096, [&] {
                  return writeFileAtomically(path, QByteArray(1 << 20, 'p'), nullptr, FileAccess::OwnerOnly);
              }),
              testing_support::ChildOutcome::Killed);
    // The unfinished bytes never appear under the final name.
    EXPECT_FALSE(QFileInfo::exists(path));
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // The name of the leftover is not assumed, only that there is exactly one. Stopping here also
    // protects the first() calls below from an empty list.
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(testing_support::fileMode(folder + "/" + left.first()), 0600u);
    // Removed so that the later listings, which expect a single file, are not upset by it.
    QFile::remove(folder + "/" + left.first());

    // A file others could read becomes the owner's when written again; the write is whole.
    touch(path, "old");
    // The file starts out readable by group and others, which shows that the replacement does not
    // take over the old permissions.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QString error;
    ASSERT_TRUE(writeFileAtomically(path, "new", &error, FileAccess::OwnerOnly)) << error.toStdString();
    EXPECT_EQ(readWholeFile(path), QByteArray("new"));
    EXPECT_EQ(testing_support::fileMode(path), 0600u);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Companies.plist"});

    // On a full disk the old file stays and the write gives a reason.
    EXPECT_EQ(testing_support::runOnFullDisk(4096, [&] {
                  QString reason;
                  return writeFileAtomically(path, QByteArray(6000, 'n'), &reason, FileAccess::OwnerOnly)
                      || reason.isEmpty();
              }),
              testing_support::ChildOutcome::Failed);
    EXPECT_EQ(readWholeFile(path), QByteArray("new"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Companies.plist"});
}

TEST(FilesTest, ReadingWhatIsNoFileFails)
{
    const QString folder = testing_support::makeTempFolder("read");
    QString error;
    EXPECT_EQ(readWholeFile(folder + "/absent", &error), std::nullopt);
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    // A folder exists but cannot be read as a file, so it has to fail with a reason just as an
    // absent path does.
    EXPECT_EQ(readWholeFile(folder, &error), std::nullopt);
    EXPECT_FALSE(error.isEmpty());
    touch(folder + "/empty", {});
    // An empty file is a successful read of no bytes, which callers can tell from the empty
    // optional of a failure.
    EXPECT_EQ(readWholeFile(folder + "/empty"), QByteArray());
}

TEST(FilesTest, AFileOfThisMachineIsNotOnASharedFileSystemAndAMissingOneCountsAsShared)
{
    // The test relies on the temporary folder lying on a local disk.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("here");
    touch(path);
    EXPECT_FALSE(isOnSharedFileSystem(path));
    // Here even the parent folder is missing. A true answer therefore does not prove that the file
    // exists.
    EXPECT_TRUE(isOnSharedFileSystem(dir.filePath("missing/here")));
}
