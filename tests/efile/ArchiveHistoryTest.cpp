// The filing history and portable files: archives and portable files as libzip reads them, the
// roadmap, archives from outside refused, a failed zip that leaves the previous archive, the
// history's order, and the history window's rows.
#include "tests/efile/FilingFixture.h"

#include "efile/ZPRArchiveManager.h"
#include "efile/ui/ZPRArchiveWindow.h"
#include "form/ZPRForm.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Plist.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTableView>
#include <QTimeZone>
#include <QVariantMap>

#include <gtest/gtest.h>
#include <zip.h>

using namespace filing_fixture;

namespace {

// What libzip reports of one entry; `encryption` holds a method code that can be compared with the
// ZIP_EM_ constants.
struct ZipEntry {
    std::string name;
    zip_uint16_t encryption;
};

// Reads only the archive's directory, so names and encryption methods come out without a password.
// Entries keep their order in the archive; one that cannot be opened gives an empty list.
std::vector<ZipEntry> entriesOf(const QString& path)
{
    std::vector<ZipEntry> entries;
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip, zip_uint64_t(i), 0, &stat);
        // `stat.name` points into memory owned by the open archive, so it is copied into a
        // std::string before zip_discard releases it.
        entries.push_back({stat.name, stat.encryption_method});
    }
    // Closes without writing; nothing was changed, so there is nothing to save.
    zip_discard(zip);
    return entries;
}

// A zip of the test's own, written with libzip: name and bytes per entry, a link entry when the
// bytes start with "->".
void writeRawZip(const QString& path, const std::vector<std::pair<std::string, QByteArray>>& entries)
{
    int code = 0;
    // ZIP_TRUNCATE starts from an empty archive even if the path already exists.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    // An ASSERT here leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries) {
        // libzip keeps the pointer and reads the bytes only in zip_close, after the loop, so each
        // buffer has to outlive its pass. A local copy would be gone by then.
        QByteArray* kept = new QByteArray(bytes);
        zip_source_t* source = zip_source_buffer(zip, kept->constData(), zip_uint64_t(kept->size()), 0);
        // The name goes in as given, so "../" and absolute paths reach the archive. Without the
        // overwrite flag, a name used twice gives a negative index, which the next check catches.
        const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        // The Unix mode sits in the upper 16 bits of the external attributes, hence the shift.
        // Octal 0120777 is the symbolic link type 0120000 with the permissions 0777.
        if (bytes.startsWith("->"))
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(0120777) << 16);
    }
    // The archive is written only here, so errors in reading the sources or writing the file show
    // up in this result.
    ASSERT_EQ(zip_close(zip), 0);
}

// Gives each test a manager with an empty history, a fixed clock and its own folder of form files.
// A test adds pages with page(), then hands filing() to the manager; alerts land in `presenter`,
// where they can be answered and counted.
class ArchiveHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        // History entries take their date from this clock, so tests can compare exact text such as
        // "12/30/2024 10:15:30".
        platform::setNowForTests(QDateTime(QDate(2024, 12, 30), QTime(10, 15, 30)));
        forms = testing_support::makeTempFolder(QStringLiteral("forms"));
    }
    void TearDown() override { ZPRArchiveManager::resetSharedInstance(); }

    // A page of the named form file, whose bytes are written into the forms folder.
    ZPRForm& page(const QString& fileName, const QByteArray& bytes = "form bytes")
    {
        const QString path = forms + "/" + fileName;
        // The file is written once per name: a second call adds another page but leaves the bytes
        // alone, even if it passes others. The name is appended to make files differ, so p2.ydl
        // holds "form bytesp2.ydl".
        if (!QFileInfo::exists(path))
            platform::writeFileAtomically(path, bytes + fileName.toUtf8());
        ZPRForm& added = set.add({fileName, page_builder::fld("Name")});
        added.setPathToForm(path);
        added.setInternalTitle(QStringLiteral("941 Quarterly"));
        return added;
    }
    ArchiveFiling filing()
    {
        // Takes the pages as they are at the moment of the call, so call it after the last page().
        // The header and contents are stubs, and their writers pass a failed write on as false.
        ArchiveFiling f;
        f.formSet = set.pages;
        f.writeHeader = [](const QString& path) { return platform::writeFileAtomically(path, "<Header/>"); };
        f.writeContents = [](const QString& path) { return platform::writeFileAtomically(path, "<Contents/>"); };
        // Fixed to UTC so that the instant does not depend on the time zone of the machine running
        // the test.
        f.firstDate = QDateTime(QDate(2024, 10, 1), QTime(0, 0), QTimeZone::utc());
        f.lastDate = QDateTime(QDate(2024, 12, 31), QTime(0, 0), QTimeZone::utc());
        return f;
    }
    static QVariantMap roadmapIn(const QString& folder)
    {
        // Use it only on a folder that was just restored; both the read and the parse must
        // succeed.
        return platform::plistFromXml(*platform::readWholeFile(folder + "/roadmap.plist"))->toMap();
    }
    static QString historyZip(const HistoryEntry& entry) { return ZPRArchiveManager::pathToHistoryDir() + "/" + entry.zipfile; }

    platform::ScriptedPresenter presenter;
    // A fresh HOME and a history read from it, before the manager is taken.
    const bool fresh = (testing_support::resetUserFolders(), ZPRArchiveManager::resetSharedInstance(), true);
    // Members are initialised in the order declared, so this must stay below `fresh`; above it,
    // the reference would be bound to the instance from before the reset.
    ZPRArchiveManager& manager = ZPRArchiveManager::sharedInstance();
    PageSet set;
    QString forms;
};

// Three pages go in and two form files come out, because p1.ydl and P1.ydl differ only in case and
// count as one file in both the archive and the roadmap.
TEST_F(ArchiveHistory, APortableFileHoldsEveryEntryEncryptedAndReadsBackWithItsPassword)
{
    page("p1.ydl");
    page("P1.ydl");   // a continuation page: the same file
    page("p2.ydl");
    const QString path = testing_support::makeTempFolder(QStringLiteral("out")) + "/My Filing.zip";
    ASSERT_TRUE(manager.writePortableFile(path, "s3cret", filing()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).path() + "/My Filing"));   // nothing beside it

    const std::vector<ZipEntry> entries = entriesOf(path);
    std::vector<std::string> names;
    for (const ZipEntry& entry : entries) {
        names.push_back(entry.name);
        EXPECT_EQ(entry.encryption, ZIP_EM_AES_256) << entry.name;
    }
    // The vector comparison checks order as well as content: entries are expected sorted by name,
    // each once.
    EXPECT_EQ(names, (std::vector<std::string>{"efile_content.xml", "header.xml", "p1.ydl", "p2.ydl", "roadmap.plist"}));

    const auto wrong = manager.unpackPortableFile(path, "guess");
    EXPECT_FALSE(wrong);
    // The wrong password must raise exactly one alert, not one per entry.
    ASSERT_EQ(presenter.alerts().size(), 1u);

    const auto restored = manager.unpackPortableFile(path, "s3cret");
    ASSERT_TRUE(restored);
    EXPECT_EQ(QFileInfo(restored->firstForm).fileName(), "p1.ydl");
    // The restore folder is named after the archive plus a dash and a suffix, and lies directly
    // below the temporary directory.
    EXPECT_TRUE(QFileInfo(restored->folder).fileName().startsWith("My Filing-"));
    EXPECT_EQ(QFileInfo(restored->folder).path(), ZPRArchiveManager::pathToTempDir());
    EXPECT_EQ(*platform::readWholeFile(restored->folder + "/p2.ydl"), "form bytesp2.ydl");
    const QVariantMap roadmap = roadmapIn(restored->folder);
    EXPECT_EQ(roadmap.value("formArray").toStringList(), (QStringList{"p1.ydl", "p2.ydl"}));
    EXPECT_EQ(roadmap.value("headerFileName").toString(), "header.xml");
    EXPECT_EQ(roadmap.value("contentsFileName").toString(), "efile_content.xml");
    EXPECT_EQ(roadmap.value("firstDate").toDateTime(), filing().firstDate);
    EXPECT_EQ(roadmap.value("lastDate").toDateTime(), filing().lastDate);

    manager.removeTemporaryArchive(restored->folder);
    EXPECT_FALSE(QFileInfo::exists(restored->folder));
    manager.removeTemporaryArchive(forms);   // not a restore folder: stays
    EXPECT_TRUE(QFileInfo::exists(forms + "/p1.ydl"));
}

TEST_F(ArchiveHistory, APortableSaveWithoutPasswordOrWithAMissingFormWritesNothing)
{
    page("A.ydl");
    page("A.ydl");
    page("B.ydl");
    page("A.ydl");
    const QString out = testing_support::makeTempFolder(QStringLiteral("out"));
    // A blank password is refused with an alert, since a portable file is always expected to be
    // encrypted.
    EXPECT_FALSE(manager.writePortableFile(out + "/f.zip", "", filing()));
    EXPECT_EQ(presenter.alertTitles(), QStringList{"Error!"});
    EXPECT_EQ(presenter.alerts()[0].text, "The password field cannot be blank.");

    // A file already copied is skipped without an alert.
    presenter.clear();
    ASSERT_TRUE(manager.writePortableFile(out + "/f.zip", "pw", filing()));
    EXPECT_TRUE(presenter.alerts().empty());
    const auto restored = manager.unpackPortableFile(out + "/f.zip", "pw");
    ASSERT_TRUE(restored);
    // Only neighbouring pages of the same file are merged in the roadmap: A, A, B, A becomes A, B,
    // A. The later A is listed again although its file was copied only once.
    EXPECT_EQ(roadmapIn(restored->folder).value("formArray").toStringList(), (QStringList{"A.ydl", "B.ydl", "A.ydl"}));

    // A form file that cannot be read stops the save.
    QFile::remove(forms + "/B.ydl");
    EXPECT_FALSE(manager.writePortableFile(out + "/g.zip", "pw", filing()));
    EXPECT_FALSE(QFileInfo::exists(out + "/g.zip"));
    EXPECT_EQ(presenter.alerts().back().text, "No recovery suggestion exists for this error.");
    // The failure comes after work has begun, so the work folder must be cleaned up on this path
    // too.
    EXPECT_TRUE(QDir(platform::cachesFolder() + "/Filing Work").isEmpty());
}

TEST_F(ArchiveHistory, ArchivesFromOutsideThatWouldWriteElsewhereOrTooMuchAreRefused)
{
    const QString folder = testing_support::makeTempFolder(QStringLiteral("evil"));
    // A well-formed roadmap for the first five cases, where the entry beside it is at fault. The
    // last case turns this round: plain entry names, but a formArray that leads out of the folder.
    const QByteArray roadmap = platform::plistToXml(QVariantMap{{"formArray", QVariantList{"p.ydl"}}});
    // 300 << 20 is 314,572,800 bytes, so the size on disk says little about what unpacking would
    // write.
    const QByteArray zeros(300 << 20, '\0');   // deflates to a few hundred kilobytes
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, QByteArray>>>> cases = {
        {"parent", {{"roadmap.plist", roadmap}, {"../escaped.ydl", "x"}}},
        {"absolute", {{"roadmap.plist", roadmap}, {"/tmp/escaped.ydl", "x"}}},
        {"folder", {{"roadmap.plist", roadmap}, {"sub/p.ydl", "x"}}},
        {"link", {{"roadmap.plist", roadmap}, {"p.ydl", "->/etc/passwd"}}},
        {"bomb", {{"roadmap.plist", roadmap}, {"p.ydl", zeros}}},
        {"roadmap", {{"roadmap.plist", platform::plistToXml(QVariantMap{{"formArray", QVariantList{"../p.ydl"}}})}, {"p.ydl", "x"}}},
    };
    for (const auto& [name, entries] : cases) {
        SCOPED_TRACE(name);
        const QString zip = folder + "/" + QString::fromStdString(name) + ".zip";
        writeRawZip(zip, entries);
        // writeRawZip does not encrypt, so no password is given.
        EXPECT_FALSE(manager.unpackPortableFile(zip, QString()));
        EXPECT_FALSE(QFileInfo::exists(folder + "/escaped.ydl"));
        // Restore folders lie directly below the temporary directory, so "../escaped.ydl" would
        // land here.
        EXPECT_FALSE(QFileInfo::exists(ZPRArchiveManager::pathToTempDir() + "/escaped.ydl"));
    }
    // Many entries are refused too.
    std::vector<std::pair<std::string, QByteArray>> many{{"roadmap.plist", roadmap}};
    // With the roadmap that makes 601 entries of a byte or so each, so the total size is not what
    // gets them refused.
    for (int i = 0; i < 600; ++i)
        many.push_back({"p" + std::to_string(i) + ".ydl", "x"});
    writeRawZip(folder + "/many.zip", many);
    EXPECT_FALSE(manager.unpackPortableFile(folder + "/many.zip", QString()));
    // Nothing was left unpacked.
    EXPECT_TRUE(QDir(ZPRArchiveManager::pathToTempDir()).isEmpty());
}

TEST_F(ArchiveHistory, ANewArchiveIsListedAndAFailedRewriteLeavesThePreviousOne)
{
    // Two form files that do not compress, each below the file-size cap set below, the archive not.
    const QByteArray noise = testing_support::randomBytes(40 << 10, 7);
    page("p1.ydl", noise);
    page("p2.ydl", noise);
    ASSERT_TRUE(manager.createArchive("Smith & Sons", "Not processed", filing()));
    ASSERT_EQ(manager.history().size(), 1);
    const HistoryEntry entry = manager.history()[0];
    EXPECT_EQ(entry.date, "12/30/2024 10:15:30");
    EXPECT_EQ(entry.company, "Smith & Sons");
    EXPECT_EQ(entry.formname, "941 Quarterly");
    EXPECT_EQ(entry.status, "Not processed");
    EXPECT_TRUE(entry.zipfile.endsWith(".zip"));
    // In Qt's permission flags 0x0070 is the group and 0x0007 is everyone else; both must be zero.
    EXPECT_EQ(QFileInfo(historyZip(entry)).permissions() & 0x0077, 0);   // the user's own
    EXPECT_EQ(QFileInfo(ZPRArchiveManager::pathToHistoryDir() + "/history.plist").permissions() & 0x0077, 0);
    for (const ZipEntry& zipped : entriesOf(historyZip(entry)))
        EXPECT_EQ(zipped.encryption, ZIP_EM_AES_256);
    const QByteArray before = *platform::readWholeFile(historyZip(entry));

    // The rewrite cannot be written whole.
    platform::setNowForTests(QDateTime(QDate(2025, 1, 5), QTime(9, 0)));
    // The rewrite fails, and the history the program holds keeps the entry as it was.
    EXPECT_EQ(testing_support::runOnFullDisk(60 << 10, [&] {
                  // The lambda must return false: the save fails and the entry is unchanged. The
                  // entry is checked inside it because it runs in a child process, whose memory
                  // this test cannot see.
                  return manager.saveToArchive("Smith & Sons", ZPRArchiveManager::archiveNameOf(entry.zipfile),
                                               "Processed", filing())
                         || !(manager.history()[0] == entry);
              }),
              testing_support::ChildOutcome::Failed);
    EXPECT_EQ(*platform::readWholeFile(historyZip(entry)), before);
    QStringList left = {"history.plist", entry.zipfile};   // no partial archive beside them
    // The archive's name is not known beforehand, so sorting decides which of the two comes first.
    left.sort();
    EXPECT_EQ(QDir(ZPRArchiveManager::pathToHistoryDir()).entryList(QDir::Files, QDir::Name), left);

    // A rewrite that works updates the entry in place, as the history file says after a restart.
    ASSERT_TRUE(manager.saveToArchive("Smith & Sons", ZPRArchiveManager::archiveNameOf(entry.zipfile), "Processed", filing()));
    ZPRArchiveManager::resetSharedInstance();
    // `manager` still refers to the instance dropped by the reset, so the history is taken from a
    // new one, which has to read it from disk.
    const auto& reread = ZPRArchiveManager::sharedInstance().history();
    ASSERT_EQ(reread.size(), 1);
    // The rewrite takes the new clock time but keeps the archive's file name.
    EXPECT_EQ(reread[0].date, "01/05/2025 09:00:00");
    EXPECT_EQ(reread[0].status, "Processed");
    EXPECT_EQ(reread[0].zipfile, entry.zipfile);
}

TEST_F(ArchiveHistory, TheHistoryIsOrderedByDateAcrossAYear)
{
    // Compared as text, "01/05/2025" would come before "12/30/2024"; as dates, c.zip is first and
    // d.zip precedes a.zip by one second. Unreadable dates go last, "another" before "not a date".
    QList<HistoryEntry> history = {{"01/05/2025 09:00:00", "", "", "", "a.zip"},
                                   {"not a date", "", "", "", "b.zip"},
                                   {"12/30/2024 23:59:59", "", "", "", "c.zip"},
                                   {"01/05/2025 08:59:59", "", "", "", "d.zip"},
                                   {"another", "", "", "", "e.zip"}};
    ZPRArchiveManager::sortHistory(history);
    QStringList order;
    for (const HistoryEntry& entry : history)
        order << entry.zipfile;
    EXPECT_EQ(order, (QStringList{"c.zip", "d.zip", "a.zip", "e.zip", "b.zip"}));
}

TEST_F(ArchiveHistory, TheHistoryWindowDuplicatesProcessedFilingsAndDeletes)
{
    page("p1.ydl");
    ASSERT_TRUE(manager.createArchive("Smith & Sons", "EFiled", filing()));
    struct Opened { QString path; bool readOnly; QString name; };
    std::vector<Opened> opened;
    // Stands in for opening a form window, so the test sees what would be opened and how.
    ZPRArchiveWindow::setOpenHandler([&](const QString& path, bool readOnly, const QString& name) {
        opened.push_back({path, readOnly, name});
    });
    ZPRArchiveWindow& window = ZPRArchiveWindow::sharedInstance();
    window.showArchiveWindow();
    EXPECT_FALSE(window.editButton()->isEnabled());
    window.selectRow(0);
    EXPECT_TRUE(window.editButton()->isEnabled());
    EXPECT_EQ(window.table()->model()->index(0, 1).data().toString(), "Smith & Sons");
    const HistoryEntry filed = manager.history()[0];

    // Double-clicking a filed entry views it read-only.
    window.archiveDoubleClick(0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].readOnly);
    EXPECT_EQ(opened[0].name, ZPRArchiveManager::archiveNameOf(filed.zipfile));
    EXPECT_EQ(QFileInfo(opened[0].path).fileName(), "p1.ydl");

    // Editing it offers a duplicate: a new "Not processed" entry with the old date, opened for editing.
    platform::setNowForTests(QDateTime(QDate(2025, 2, 1), QTime(8, 0)));
    // The answer is set beforehand because the alert is raised and answered within the handler
    // call.
    presenter.answerAlertWith("Duplicate");
    window.handleEditHistoryButton(0);
    EXPECT_EQ(presenter.alertTitles(), QStringList{"Error: Cannot edit"});
    ASSERT_EQ(manager.history().size(), 2);
    EXPECT_EQ(manager.history()[0], filed);
    const HistoryEntry copy = manager.history()[1];
    EXPECT_EQ(copy.status, "Not processed");
    // The clock now says February 2025, so an equal date shows it was copied from the filed entry,
    // not taken anew.
    EXPECT_EQ(copy.date, filed.date);
    EXPECT_NE(copy.zipfile, filed.zipfile);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_FALSE(opened[1].readOnly);
    EXPECT_EQ(opened[1].name, ZPRArchiveManager::archiveNameOf(copy.zipfile));

    // A saved edit whose entry was deleted meanwhile offers a new entry for the archive written.
    presenter.clear();
    presenter.answerAlertWith("Delete");
    // Row 1 is the duplicate; deleting it must remove its archive from disk as well as its entry.
    window.handleDeleteHistoryButton(1);
    EXPECT_EQ(presenter.alerts()[0].text, QString("Are you sure that you want to delete the form \"941 Quarterly\" dated %1? "
                                                  "This cannot be undone!").arg(filed.date));
    EXPECT_EQ(manager.history().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(historyZip(copy)));
    // "Yes" agrees to a new entry. The archive is written under its old name, so the entry carries
    // the same `zipfile` as the deleted one.
    presenter.answerAlertWith("Yes");
    EXPECT_TRUE(manager.saveToArchive("Smith & Sons", ZPRArchiveManager::archiveNameOf(copy.zipfile), "Not processed", filing()));
    EXPECT_EQ(presenter.alertTitles().back(), "Error while saving!");
    ASSERT_EQ(manager.history().size(), 2);
    EXPECT_EQ(manager.history()[1].zipfile, copy.zipfile);
    EXPECT_TRUE(QFileInfo::exists(historyZip(copy)));

    // An archive damaged on disk opens nothing and is told in one alert, with what the unpacking found.
    presenter.clear();
    QFile damaged(historyZip(filed));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a zip");
    damaged.close();
    window.archiveDoubleClick(0);
    EXPECT_EQ(opened.size(), 2u);
    ASSERT_EQ(presenter.alertTitles(), QStringList{"Error accessing archive."});
    // One alert carries both parts: the general sentence first, then the reason found while
    // unpacking.
    EXPECT_TRUE(presenter.alerts()[0].text.startsWith("The selected archive cannot be restored.\n\nThe archive \""))
        << presenter.alerts()[0].text.toStdString();
    // The handler refers to the local `opened`, so it is taken away before that vector goes out of
    // scope.
    ZPRArchiveWindow::setOpenHandler({});
}

TEST_F(ArchiveHistory, RestoreFolderNames)
{
    EXPECT_EQ(ZPRArchiveManager::archiveNameOf("1A2B.zip"), "1A2B");
    // The extension is dropped and the remaining dots are removed; a name without a dot gets the
    // fixed folder name instead.
    EXPECT_EQ(ZPRArchiveManager::archiveNameOf("My.Filing.zip"), "MyFiling");
    EXPECT_EQ(ZPRArchiveManager::archiveNameOf("nodot"), "Kestrin Tallisk Temporary Folder");
    // A "zipfile" value that is no single archive name is not touched.
    EXPECT_FALSE(manager.unpackArchive({"", "", "", "", "../../x.zip"}));
    EXPECT_FALSE(manager.unpackArchive({"", "", "", "", "nodot"}));
}

} // namespace

// A portable file written again on a full disk, or by a program killed half way, leaves the file
// written before; on the full disk the user is told.
TEST_F(ArchiveHistory, APortableFileThatCannotBeWrittenWholeLeavesThePreviousOne)
{
    using testing_support::ChildOutcome;
    const QByteArray noise = testing_support::randomBytes(40 << 10, 11);
    page("p1.ydl", noise);
    page("p2.ydl", noise);
    const QString path = testing_support::makeTempFolder(QStringLiteral("portable")) + "/filing.zip";
    ASSERT_TRUE(manager.writePortableFile(path, "pw", filing()));
    const QByteArray before = *platform::readWholeFile(path);

    // False requires both a failed write and an alert. The alert is raised in the child, so it
    // must be checked there.
    EXPECT_EQ(testing_support::runOnFullDisk(60 << 10, [&] {
                  return manager.writePortableFile(path, "other", filing()) || presenter.alerts().empty();
              }),
              ChildOutcome::Failed);
    EXPECT_EQ(*platform::readWholeFile(path), before);
    EXPECT_EQ(testing_support::runKilledDuringWrite(60 << 10, [&] { return manager.writePortableFile(path, "other", filing()); }),
              ChildOutcome::Killed);
    EXPECT_EQ(*platform::readWholeFile(path), before);
    // The rewrites used the password "other", so opening with "pw" shows that the first file is
    // still whole and readable.
    EXPECT_TRUE(manager.unpackPortableFile(path, "pw"));
}
