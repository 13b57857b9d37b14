// The platform's own writers under faults: a full disk and a program killed during the write
// leave what was there before, and a folder the user may not write refuses an unpacking.
#include "platform/Files.h"
#include "platform/UserDefaults.h"
#include "platform/Zip.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

using testing_support::ChildOutcome;

namespace {

// Random bytes hardly compress, so 64 KiB of them still exceed the 16 and 32 KiB limits used below
// once they are inside an archive.
QByteArray noise(qsizetype size, quint32 seed) { return testing_support::randomBytes(size, seed); }

} // namespace

TEST(WritersUnderFaults, AnArchiveWrittenAgainKeepsThePreviousOne)
{
    const QString folder = testing_support::makeTempFolder(QStringLiteral("zipfault"));
    const QString archive = folder + "/filing.zip";
    ASSERT_TRUE(platform::writeZip(archive, {{"a.txt", "first"}}, "pw"));
    const QByteArray before = *platform::readWholeFile(archive);
    // Two entries of 64 KiB make 128 KiB against a limit of 32 << 10 = 32768 bytes, so the fault
    // strikes in the middle of the write and not after it.
    const std::vector<platform::ZipItem> large = {{"a.txt", noise(64 << 10, 1)}, {"b.txt", noise(64 << 10, 2)}};
    QDir(folder).mkdir("tree");
    // The same two entries as files, so that zipFolder() has as much to write as writeZip() and
    // meets the fault as surely.
    for (const platform::ZipItem& item : large)
        platform::writeFileAtomically(folder + "/tree/" + item.name, item.data);

    struct Case {
        const char* label;
        std::function<bool()> write;
    };
    const Case cases[] = {
        {"items", [&] { return platform::writeZip(archive, large, "pw"); }},
        {"folder", [&] { return platform::zipFolder(folder + "/tree", archive, "pw"); }},
    };
    for (const Case& c : cases) {
        // The writer itself has to return false here; one that ignored a short write and returned
        // true would not give Failed.
        EXPECT_EQ(testing_support::runOnFullDisk(32 << 10, c.write), ChildOutcome::Failed) << c.label;
        // Compared after each fault, not once at the end, so that a damaged archive is laid to the
        // fault and the writer that caused it.
        EXPECT_EQ(*platform::readWholeFile(archive), before) << c.label;
        EXPECT_EQ(testing_support::runKilledDuringWrite(32 << 10, c.write), ChildOutcome::Killed) << c.label;
        EXPECT_EQ(*platform::readWholeFile(archive), before) << c.label;
    }
    // Both the old and the new archive hold an a.txt; the content "first" can only come from the
    // old one.
    EXPECT_EQ(platform::readZipEntry(archive, "a.txt", "pw"), QByteArray("first"));
}

TEST(WritersUnderFaults, AnUnpackingThatCannotWriteFails)
{
    const QString folder = testing_support::makeTempFolder(QStringLiteral("unzipfault"));
    const QString archive = folder + "/filing.zip";
    ASSERT_TRUE(platform::writeZip(archive, {{"a.txt", noise(64 << 10, 3)}}, "pw"));

    // On a full disk the entry is not written, and the unpacking says so.
    const QString full = folder + "/full";
    // The callable yields false only when unzipArchive() fails and also fills in `error`. A
    // failure without a message gives false || true, hence true, and the expected Failed does not
    // come.
    EXPECT_EQ(testing_support::runOnFullDisk(16 << 10, [&] {
                  QString error;
                  return platform::unzipArchive(archive, full, "pw", &error) || error.isEmpty();
              }),
              ChildOutcome::Failed);
    EXPECT_FALSE(QFileInfo::exists(full + "/a.txt"));

    // Into a folder the user may not write, nothing is unpacked; into one they may, it is.
    const QString shut = folder + "/shut";
    QDir().mkpath(shut);
    testing_support::openToUnprivileged(shut);
    testing_support::openToUnprivileged(archive);   // written for its owner only
    // The control run: the same archive, password and user succeed while the folder is writable,
    // so the refusal further down can only be owed to the folder's mode.
    ASSERT_EQ(testing_support::runUnprivileged([&] { return platform::unzipArchive(archive, shut, "pw"); }),
              ChildOutcome::Succeeded);
    // The control run's file has to go before the mode changes: removing an entry needs write
    // permission on the folder, and a leftover would spoil the isEmpty() check at the end.
    QFile::remove(shut + "/a.txt");
    // 0555 keeps reading and searching but takes writing from everyone, the owner included. Root
    // is not bound by mode bits, hence the unprivileged run.
    ASSERT_EQ(chmod(QFile::encodeName(shut).constData(), 0555), 0);
    const ChildOutcome refused = testing_support::runUnprivileged([&] { return platform::unzipArchive(archive, shut, "pw"); });
    // Write permission comes back before the outcome is checked, so the temporary folder is not
    // left in a state that hinders its removal.
    chmod(QFile::encodeName(shut).constData(), 0755);
    EXPECT_EQ(refused, ChildOutcome::Failed);
    EXPECT_TRUE(QDir(shut).isEmpty());
}

TEST(WritersUnderFaults, UserDefaultsWrittenByAKilledProgramKeepTheFileBefore)
{
    testing_support::resetUserFolders();
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setString("kept", "before");
    defaults.sync();
    const QString path = defaults.filePath();
    // Taken after sync(), so these bytes already hold "kept" and serve as the reference for the
    // comparison after the kill.
    const QByteArray before = *platform::readWholeFile(path);
    const auto write = [&] {
        // toHex() turns 64 KiB into 131072 ASCII characters, which fromLatin1() keeps one for one;
        // that is far beyond the 8 KiB limit.
        defaults.setString("large", QString::fromLatin1(noise(64 << 10, 4).toHex()));
        defaults.sync();
        return true;
    };
    EXPECT_EQ(testing_support::runKilledDuringWrite(8 << 10, write), ChildOutcome::Killed);
    EXPECT_EQ(*platform::readWholeFile(path), before);
    // `defaults` is not used past this call; the value is asked of standard() anew, to show what
    // the file gives back.
    platform::UserDefaults::resetStandard();
    EXPECT_EQ(platform::UserDefaults::standard().string("kept"), "before");
}

TEST(WritersUnderFaults, UserDefaultsWrittenOnAFullDiskKeepTheFileBefore)
{
    testing_support::resetUserFolders();
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setString("kept", "before");
    defaults.sync();
    const QString path = defaults.filePath();
    const QByteArray before = *platform::readWholeFile(path);
    // The user hears of it, once for the writes that fail one after the other.
    platform::ScriptedPresenter presenter;
    // Succeeded speaks of the comparison, not of the writes: both values are too large for the
    // disk, yet the list of alerts must hold exactly one title. The comparison stands inside the
    // callable because the alerts are raised there.
    EXPECT_EQ(testing_support::runOnFullDisk(8 << 10, [&] {
                  defaults.setString("large", QString::fromLatin1(noise(64 << 10, 5).toHex()));
                  defaults.setString("larger", QString::fromLatin1(noise(64 << 10, 6).toHex()));
                  return presenter.alertTitles() == QStringList{"Settings not saved!"};
              }),
              ChildOutcome::Succeeded);
    EXPECT_EQ(*platform::readWholeFile(path), before);
    // Nothing of the failed write is left beside the file.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{"defaults.ini"});
    platform::UserDefaults::resetStandard();
    EXPECT_EQ(platform::UserDefaults::standard().string("kept"), "before");
    EXPECT_FALSE(platform::UserDefaults::standard().contains("large"));
}
