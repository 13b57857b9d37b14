// The filing history and the stored signatures on disk: a full disk or a program killed during a
// write leaves the file written before, an unreadable history is kept aside and never written
// over, a history of the earlier place moves into the program's folder once, and what killed
// writes left is removed at the next start while every listed archive stays.
#include "tests/efile/FilingFixture.h"

#include "base/DirectoryLocations.h"
#include "efile/SignatureStore.h"
#include "efile/ZPRArchiveManager.h"
#include "form/ZPRForm.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Plist.h"
#include "platform/SystemLog.h"
#include "platform/widgets/ScriptedPresenter.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace filing_fixture;
using testing_support::ChildOutcome;

namespace {

QByteArray onDisk(const QString& path) { return platform::readWholeFile(path).value_or("missing"); }
QStringList filesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }
QString logText() { return QString::fromUtf8(platform::readWholeFile(platform::systemLogPath()).value_or("")); }

// A history file of the test's own: `count` entries whose archives do not exist.
QByteArray historyOf(int count)
{
    QVariantList entries;
    for (int i = 0; i < count; ++i)
        entries.append(QVariantMap{{"date", QStringLiteral("01/%1/2024 10:00:00").arg(i % 28 + 1, 2, 10, QLatin1Char('0'))},
                                   {"company", QStringLiteral("Company number %1 of a long list of companies").arg(i)},
                                   {"formname", "941 Quarterly"},
                                   {"status", "EFiled"},
                                   {"zipfile", QStringLiteral("listed-%1.zip").arg(i)}});
    return platform::plistToXml(entries);
}

class HistoryStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetUserFolders();
        ZPRArchiveManager::resetSharedInstance();
        platform::setNowForTests(QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)));
        forms = testing_support::makeTempFolder(QStringLiteral("forms"));
    }
    void TearDown() override { ZPRArchiveManager::resetSharedInstance(); }

    ArchiveFiling filing(const QByteArray& formBytes = "form bytes")
    {
        const QString path = forms + "/p1.ydl";
        platform::writeFileAtomically(path, formBytes);
        if (set.pages.isEmpty()) {
            ZPRForm& page = set.add({"p1.ydl", page_builder::fld("Name")});
            page.setPathToForm(path);
            page.setInternalTitle(QStringLiteral("941 Quarterly"));
        }
        ArchiveFiling f;
        f.formSet = set.pages;
        f.writeHeader = [](const QString& path) { return platform::writeFileAtomically(path, "<Header/>"); };
        f.writeContents = [](const QString& path) { return platform::writeFileAtomically(path, "<Contents/>"); };
        return f;
    }
    static QString historyFolder() { return *DirectoryLocations::applicationSupportDirectory() + "/History"; }
    static QString historyFile() { return historyFolder() + "/history.plist"; }
    static ZPRArchiveManager& reread()
    {
        ZPRArchiveManager::resetSharedInstance();
        return ZPRArchiveManager::sharedInstance();
    }

    platform::ScriptedPresenter presenter;
    PageSet set;
    QString forms;
};

} // namespace

TEST_F(HistoryStore, TheHistoryLivesInTheProgramsFolderOwnerOnly)
{
    ZPRArchiveManager& manager = ZPRArchiveManager::sharedInstance();
    ASSERT_TRUE(manager.createArchive("Smith & Sons", "Not processed", filing()));
    EXPECT_EQ(ZPRArchiveManager::pathToHistoryDir(), platform::applicationSupportRoot() + "/Tallisk/History");
    EXPECT_EQ(testing_support::fileMode(platform::applicationSupportRoot() + "/Tallisk"), 0700u);
    EXPECT_EQ(testing_support::fileMode(historyFolder()), 0700u);
    EXPECT_EQ(testing_support::fileMode(historyFile()), 0600u);
    EXPECT_EQ(testing_support::fileMode(historyFolder() + "/" + manager.history()[0].zipfile), 0600u);
    // Nothing is made in the support root beside the program's folder.
    EXPECT_FALSE(QFileInfo::exists(platform::applicationSupportRoot() + "/History"));
}

// The list is larger than the file-size limit and the archive smaller: the archive is written,
// the list is not, and the list on disk stays as it was. The program then ends (the child does):
// the next start lists both filings, and removes only what no filing is.
TEST_F(HistoryStore, AFullDiskOrAKilledWriteLeavesTheHistoryBeforeAndTheNextStartListsTheFiling)
{
    QDir().mkpath(historyFolder());
    ASSERT_TRUE(platform::writeFileAtomically(historyFile(), historyOf(300)));
    const QByteArray before = onDisk(historyFile());
    ASSERT_GT(before.size(), 64 << 10);
    ZPRArchiveManager& manager = reread();
    ASSERT_EQ(manager.history().size(), 300);

    EXPECT_EQ(testing_support::runOnFullDisk(32 << 10, [&] {
                  return manager.createArchive("Smith & Sons", "Not processed", filing())
                         || presenter.alertTitles() != QStringList{"The filing history could not be saved: File too large"};
              }),
              ChildOutcome::Failed);
    EXPECT_EQ(onDisk(historyFile()), before);
    EXPECT_EQ(testing_support::runKilledDuringWrite(32 << 10, [&] {
                  return manager.createArchive("Smith & Sons", "Not processed", filing());
              }),
              ChildOutcome::Killed);
    EXPECT_EQ(onDisk(historyFile()), before);
    // Left: two archives, each with its waiting entry, and the killed write's scratch copy of the list.
    const QStringList left = filesIn(historyFolder());
    EXPECT_EQ(left.size(), 6) << left.join(", ").toStdString();
    EXPECT_EQ(left.filter(QRegularExpression("^history\\.plist\\.writing-[A-Za-z0-9]{6}$")).size(), 1);
    EXPECT_EQ(left.filter(QRegularExpression("\\.entry$")).size(), 2);
    // An archive of ours that no filing names, as a program of before left it.
    const QString stray = "0A1B2C3D-0000-4000-8000-000000000001.zip";
    ASSERT_TRUE(platform::writeFileAtomically(historyFolder() + "/" + stray, "zip"));

    // The next start: both filings are listed, with the date and status they were stored with.
    ZPRArchiveManager& started = reread();
    started.removeUnfinishedWrites();
    const QList<HistoryEntry> stored = reread().history();
    ASSERT_EQ(stored.size(), 302);
    for (const HistoryEntry& entry : stored.mid(300)) {
        EXPECT_EQ(entry.company, "Smith & Sons");
        EXPECT_EQ(entry.status, "Not processed");
        EXPECT_EQ(entry.date, "03/04/2025 05:06:07");
        EXPECT_TRUE(QFileInfo::exists(historyFolder() + "/" + entry.zipfile)) << entry.zipfile.toStdString();
    }
    QStringList kept{stored[300].zipfile, stored[301].zipfile, "history.plist"};
    kept.sort();
    EXPECT_EQ(filesIn(historyFolder()), kept);
    EXPECT_TRUE(logText().contains(QStringLiteral("The archive %1/%2, which no filing of the history names, is removed.")
                                       .arg(historyFolder(), stray)));
    // A filing stored after the start's clean-up is listed beside them.
    ASSERT_TRUE(ZPRArchiveManager::sharedInstance().createArchive("Smith & Sons", "Not processed", filing()));
    EXPECT_EQ(reread().history().size(), 303);
}

// A waiting entry that is cut, empty, random or names another archive is kept aside and told at
// the start; its archive stays, and the next start neither tells it again nor takes the archive
// for a leftover.
TEST_F(HistoryStore, ADamagedWaitingEntryIsKeptAsideAndToldAndItsArchiveStays)
{
    const QString id = "0A1B2C3D-0000-4000-8000-0000000000AA";
    const auto entryNaming = [](const QString& zipfile) {
        return platform::plistToXml(QVariantMap{{"date", "03/04/2025 05:06:07"}, {"company", "Smith & Sons"},
                                                {"formname", "941 Quarterly"}, {"status", "Not processed"},
                                                {"zipfile", zipfile}});
    };
    const QByteArray whole = entryNaming(id + ".zip");
    const struct {
        const char* label;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"cut", whole.left(whole.size() / 2), "it is not the entry of a filing"},
        {"empty", "", "it is empty"},
        {"random", QByteArray("\x8f\x01zq\xff\x00\x13", 7), "it is not the entry of a filing"},
        {"naming another archive", entryNaming("0A1B2C3D-0000-4000-8000-0000000000BB.zip"),
         "it names the archive \"0A1B2C3D-0000-4000-8000-0000000000BB.zip\", not its own"},
        {"naming no archive", entryNaming("../elsewhere.txt"), "it names no archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testing_support::resetUserFolders();
        presenter.clear();
        QDir().mkpath(historyFolder());
        ASSERT_TRUE(platform::writeFileAtomically(historyFolder() + "/" + id + ".zip", "zip"));
        ASSERT_TRUE(platform::writeFileAtomically(historyFolder() + "/" + id + ".entry", c.bytes));

        ZPRArchiveManager& started = reread();
        started.removeUnfinishedWrites();
        const QString aside = id + "-unreadable-20250304-050607.entry";
        EXPECT_EQ(filesIn(historyFolder()), QStringList({aside, id + ".zip"}));
        EXPECT_EQ(onDisk(historyFolder() + "/" + aside), c.bytes);
        ASSERT_EQ(presenter.alertTitles(), QStringList{"Filing not listed!"});
        EXPECT_EQ(presenter.alerts()[0].text,
                  QStringLiteral("The waiting entry of a filing \"%1/%2.entry\" could not be read (%3). It was kept as "
                                 "\"%4\", and the filing is not listed in the history; its archive \"%2.zip\" stays in "
                                 "the history folder.").arg(historyFolder(), id, c.reason, aside));
        EXPECT_TRUE(started.history().isEmpty());

        presenter.clear();
        reread().removeUnfinishedWrites();
        EXPECT_TRUE(presenter.alerts().empty());
        EXPECT_EQ(filesIn(historyFolder()), QStringList({aside, id + ".zip"}));
    }
}

// A filing whose entry a full disk kept out of the list goes in with the next write that
// succeeds, so the start's clean-up never takes its archive for a leftover.
TEST_F(HistoryStore, AFilingTheFullDiskKeptOutOfTheListGoesInWithTheNextWrite)
{
    QDir().mkpath(historyFolder());
    ASSERT_TRUE(platform::writeFileAtomically(historyFile(), historyOf(300)));
    ZPRArchiveManager& manager = reread();
    ASSERT_EQ(manager.history().size(), 300);
    EXPECT_EQ(testing_support::runOnFullDisk(32 << 10, [&] {
                  if (manager.createArchive("Kept Out", "Not processed", filing()))
                      return false;   // the list should not have fitted
                  rlimit room{};
                  getrlimit(RLIMIT_FSIZE, &room);
                  room.rlim_cur = room.rlim_max;
                  if (setrlimit(RLIMIT_FSIZE, &room) != 0)
                      return false;
                  if (!manager.createArchive("Written After", "Not processed", filing()))
                      return false;
                  manager.removeUnfinishedWrites();
                  const QList<HistoryEntry> stored = reread().history();
                  const auto named = [&](const char* company) {
                      return std::count_if(stored.cbegin(), stored.cend(), [&](const HistoryEntry& e) {
                          return e.company == QLatin1String(company)
                                 && QFileInfo::exists(historyFolder() + "/" + e.zipfile);
                      });
                  };
                  return stored.size() == 302 && named("Kept Out") == 1 && named("Written After") == 1;
              }),
              ChildOutcome::Succeeded);
}

// Every alert of the history comes with its lock free, so another run on the same folder never
// waits on this run's clerk: a full disk, a failed copy, the question of a save whose entry went.
TEST_F(HistoryStore, TheHistoryIsNeverLockedWhileItAlerts)
{
    class LockProbe : public platform::ScriptedPresenter {
    public:
        platform::AlertAnswer runAlert(const platform::Alert& alert) override
        {
            const int fd = ::open(QFile::encodeName(historyFolder() + "/.history.lock").constData(), O_RDWR | O_CREAT, 0600);
            const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (fd >= 0)
                ::close(fd);
            titles << alert.title + (free ? "" : " (locked)");
            return ScriptedPresenter::runAlert(alert);
        }
        QStringList titles;
    };
    QDir().mkpath(historyFolder());
    ASSERT_TRUE(platform::writeFileAtomically(historyFile(), historyOf(300)));
    ZPRArchiveManager& manager = reread();
    EXPECT_EQ(testing_support::runOnFullDisk(32 << 10, [&] {
                  LockProbe probe;
                  manager.createArchive("Smith & Sons", "Not processed", filing());
                  return probe.titles == QStringList{"The filing history could not be saved: File too large"};
              }),
              ChildOutcome::Succeeded);

    LockProbe probe;
    ASSERT_TRUE(manager.createArchive("Smith & Sons", "Not processed", filing()));
    const int row = int(manager.history().size()) - 1;
    const QString zip = historyFolder() + "/" + manager.history()[row].zipfile;
    // A copy of an archive that is gone, and a save of an entry another run removed.
    ASSERT_TRUE(QFile::rename(zip, zip + ".away"));
    EXPECT_FALSE(manager.duplicateEntry(row));
    ASSERT_TRUE(QFile::rename(zip + ".away", zip));
    probe.answerAlert(1);   // no new entry
    EXPECT_FALSE(manager.saveToArchive("Smith & Sons", "0A1B2C3D-0000-4000-8000-00000000000F", "Processed", filing()));
    ASSERT_EQ(probe.titles.size(), 2) << probe.titles.join(", ").toStdString();
    EXPECT_TRUE(probe.titles[0].startsWith("The archive \"")) << probe.titles[0].toStdString();
    EXPECT_FALSE(probe.titles[0].endsWith("(locked)"));
    EXPECT_EQ(probe.titles[1], "Error while saving!");
}

TEST_F(HistoryStore, AnUnreadableHistoryIsKeptAsideOnceAndItsArchivesStay)
{
    ZPRArchiveManager& first = ZPRArchiveManager::sharedInstance();
    ASSERT_TRUE(first.createArchive("Smith & Sons", "EFiled", filing()));
    const QString earlierZip = first.history()[0].zipfile;
    // The list is cut in the middle, as an older program's write on a full disk left it.
    const QByteArray whole = onDisk(historyFile());
    const QByteArray cut = whole.left(whole.size() / 2);
    ASSERT_TRUE(platform::writeFileAtomically(historyFile(), cut));

    ZPRArchiveManager& manager = reread();
    EXPECT_TRUE(manager.history().isEmpty());
    const QString aside = historyFolder() + "/history-unreadable-20250304-050607.plist";
    EXPECT_EQ(onDisk(aside), cut);
    EXPECT_FALSE(QFileInfo::exists(historyFile()));
    ASSERT_EQ(presenter.alerts().size(), 1u);
    EXPECT_EQ(presenter.alerts()[0].title, "Filing history not read!");
    EXPECT_TRUE(presenter.alerts()[0].text.startsWith(QStringLiteral("The filing history \"%1\" could not be read (").arg(historyFile())));
    EXPECT_TRUE(presenter.alerts()[0].text.endsWith(
        "). It was kept as \"history-unreadable-20250304-050607.plist\", and the history starts empty. The archives of "
        "its filings stay in the history folder."));
    EXPECT_TRUE(logText().contains(QStringLiteral("history.plist could not be read (")));
    EXPECT_TRUE(logText().contains(QStringLiteral("it was kept as %1 and the filing history starts empty.").arg(aside)));

    // The next save writes a new list; the kept one and the earlier archive are as they were,
    // also after the start's clean-up, which keeps every archive while a kept list lies there.
    ASSERT_TRUE(manager.createArchive("Smith & Sons", "Not processed", filing()));
    manager.removeUnfinishedWrites();
    EXPECT_EQ(onDisk(aside), cut);
    EXPECT_TRUE(QFileInfo::exists(historyFolder() + "/" + earlierZip));
    EXPECT_EQ(reread().history().size(), 1);
    // Told once: the list read now is the new one.
    EXPECT_EQ(presenter.alerts().size(), 1u);
}

TEST_F(HistoryStore, AHistoryThatCannotBeReadAtAllIsNeitherMovedNorWrittenOver)
{
    QDir().mkpath(historyFolder());
    ASSERT_TRUE(QDir().mkpath(historyFile()));   // a folder where the list belongs
    ZPRArchiveManager& manager = reread();
    ASSERT_EQ(presenter.alertTitles(), QStringList{"Filing history not read!"});
    EXPECT_TRUE(presenter.alerts()[0].text.contains(
        "It is left as it is, and no filing is added to the history until it can be read."));
    presenter.clear();
    EXPECT_FALSE(manager.createArchive("Smith & Sons", "Not processed", filing()));
    EXPECT_EQ(presenter.alerts()[0].title, "The filing history could not be saved: the unreadable file in its place is kept");
    EXPECT_TRUE(QFileInfo(historyFile()).isDir());
}

TEST_F(HistoryStore, AHistoryOfTheEarlierPlaceMovesInOnce)
{
    // A history written where earlier runs kept it: its list, one archive and a file of another
    // program that shares the folder's name.
    ZPRArchiveManager& writer = ZPRArchiveManager::sharedInstance();
    ASSERT_TRUE(writer.createArchive("Smith & Sons", "EFiled", filing()));
    const HistoryEntry entry = writer.history()[0];
    const QString old = platform::applicationSupportRoot() + "/History";
    QDir().mkpath(old);
    for (const QString& name : {QStringLiteral("history.plist"), entry.zipfile})
        ASSERT_TRUE(QFile::rename(historyFolder() + "/" + name, old + "/" + name));
    ASSERT_TRUE(platform::writeFileAtomically(old + "/other program.txt", "not ours"));

    ZPRArchiveManager& manager = reread();
    ASSERT_EQ(manager.history().size(), 1);
    EXPECT_EQ(manager.history()[0], entry);
    EXPECT_EQ(filesIn(historyFolder()), (QStringList{entry.zipfile, "history.plist"}));
    EXPECT_EQ(filesIn(old), QStringList{"other program.txt"});
    EXPECT_TRUE(manager.unpackArchive(entry));
    EXPECT_TRUE(logText().contains(QStringLiteral("The filing history was moved from %1 to %2.").arg(old, historyFolder())));

    // Once: a list that turns up there later stays where it is.
    ASSERT_TRUE(platform::writeFileAtomically(old + "/history.plist", historyOf(2)));
    EXPECT_EQ(reread().history().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(old + "/history.plist"));
    EXPECT_TRUE(presenter.alerts().empty());
}

// The signatures file passes the limit only with the many entries written last: once larger than
// Qt's 16 KiB write buffer, and once smaller, where a write kept in the buffer fails only when the
// file is closed.
TEST_F(HistoryStore, TheStoredSignaturesKeepTheFileBeforeOnAFullDiskOrAKilledWrite)
{
    struct Case {
        const char* name;
        qsizetype entries;
        qsizetype signatureBytes;
        qint64 limit;
        bool fitsWriteBuffer;
    };
    const Case cases[] = {
        {"larger than the write buffer", 8, 8 << 10, 16 << 10, false},
        {"within the write buffer", 2, 1 << 10, 1 << 10, true},
    };
    const QString path = SignatureStore::pathToSignatures();
    StoredSignature entry{"Ann Lee", "Owner", {}, {}, "c2lnbmF0dXJl"};
    SignatureStore::setPin(entry, QStringLiteral("4321"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        ASSERT_TRUE(SignatureStore::saveSignatures(path, {entry}, &error)) << error.toStdString();
        const QByteArray before = onDisk(path);
        EXPECT_EQ(testing_support::fileMode(path), 0600u);
        QList<StoredSignature> many(c.entries, entry);
        for (qsizetype i = 0; i < many.size(); ++i)
            many[i].signature = QString::fromLatin1(testing_support::randomBytes(c.signatureBytes, quint32(i)).toBase64());

        EXPECT_EQ(testing_support::runOnFullDisk(c.limit, [&] {
                      QString reason;
                      return SignatureStore::saveSignatures(path, many, &reason) || reason.isEmpty();
                  }),
                  ChildOutcome::Failed);
        EXPECT_EQ(onDisk(path), before);
        EXPECT_EQ(testing_support::runKilledDuringWrite(c.limit, [&] {
                      QString reason;
                      return SignatureStore::saveSignatures(path, many, &reason);
                  }),
                  ChildOutcome::Killed);
        EXPECT_EQ(onDisk(path), before);
        EXPECT_EQ(SignatureStore::loadSignatures(path), QList<StoredSignature>{entry});

        ASSERT_TRUE(SignatureStore::saveSignatures(path, many, &error));
        EXPECT_EQ(testing_support::fileMode(path), 0600u);
        EXPECT_EQ(SignatureStore::loadSignatures(path), many);
        const qint64 size = QFileInfo(path).size();
        EXPECT_GT(size, c.limit);
        EXPECT_EQ(size < (16 << 10), c.fitsWriteBuffer) << size;
    }
}

// Two runs on one data folder, each with the list it read at its start, store filings at the
// same time: every filing of both is in the list, and the start's clean-up keeps every archive.
TEST_F(HistoryStore, TwoRunsStoringAtOnceDropNoFiling)
{
    ZPRArchiveManager& manager = ZPRArchiveManager::sharedInstance();
    ASSERT_TRUE(manager.createArchive("Smith & Sons", "EFiled", filing()));
    constexpr int kRuns = 2, kEach = 6;
    std::vector<pid_t> runs;
    for (int run = 0; run < kRuns; ++run) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool stored = true;
            for (int i = 0; i < kEach; ++i)
                stored = manager.createArchive(QStringLiteral("Run %1").arg(run), "Not processed", filing()) && stored;
            _exit(stored ? 0 : 1);
        }
        runs.push_back(child);
    }
    for (const pid_t child : runs) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // This run, too, still holds the list of its start: its next filing keeps theirs.
    ASSERT_TRUE(manager.createArchive("Smith & Sons", "Processed", filing()));
    EXPECT_EQ(manager.history().size(), 1 + kRuns * kEach + 1);

    ZPRArchiveManager& again = reread();
    ASSERT_EQ(again.history().size(), 1 + kRuns * kEach + 1);
    for (int run = 0; run < kRuns; ++run)
        EXPECT_EQ(std::count_if(again.history().begin(), again.history().end(),
                                [run](const HistoryEntry& e) { return e.company == QStringLiteral("Run %1").arg(run); }),
                  kEach);
    again.removeUnfinishedWrites();
    for (const HistoryEntry& entry : again.history())
        EXPECT_TRUE(again.unpackArchive(entry)) << entry.zipfile.toStdString();
    EXPECT_EQ(filesIn(historyFolder()).size(), 1 + kRuns * kEach + 1 + 1);
}

// A stored-signatures file that does not read is kept aside as the history is, told by one
// alert and a log line, and the next saved signature leaves it as it was; one that cannot be
// read at all stays in place and is never written over.
TEST_F(HistoryStore, DamagedStoredSignaturesAreKeptAsideToldAndNeverWrittenOver)
{
    const QString path = SignatureStore::pathToSignatures();
    StoredSignature entry{"Ann Lee", "Owner", {}, {}, "c2lnbmF0dXJl"};
    SignatureStore::setPin(entry, QStringLiteral("4321"));
    QString error;
    ASSERT_TRUE(SignatureStore::saveSignatures(path, {entry, entry}, &error));
    const QByteArray whole = onDisk(path);
    const QString folder = QFileInfo(path).absolutePath();
    const QString aside = folder + "/TalliskSignatures-unreadable-20250304-050607.plist";
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"cut", whole.left(whole.size() / 2)},
        {"random", testing_support::randomBytes(2048, 7)},
        {"empty", ""},
        {"not a list of signatures", platform::plistToXml(QVariantMap{{"name", "Ann Lee"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(aside);
        presenter.clear();
        ASSERT_TRUE(platform::writeFileAtomically(path, c.bytes));
        EXPECT_TRUE(SignatureStore::loadSignatures(path).isEmpty());
        ASSERT_EQ(presenter.alertTitles(), QStringList{"Stored signatures not read!"});
        EXPECT_TRUE(presenter.alerts()[0].text.startsWith(QStringLiteral("The stored signatures \"%1\" could not be read (").arg(path)));
        EXPECT_TRUE(presenter.alerts()[0].text.endsWith(
            "). It was kept as \"TalliskSignatures-unreadable-20250304-050607.plist\", and the list of signatures starts empty."));
        EXPECT_TRUE(logText().contains(QStringLiteral("it was kept as %1 and the list of stored signatures starts empty.").arg(aside)));
        EXPECT_EQ(onDisk(aside), c.bytes);
        // The next signature goes into a new file; the kept one stays as it was.
        ASSERT_TRUE(SignatureStore::saveSignatures(path, {entry}, &error)) << error.toStdString();
        EXPECT_EQ(SignatureStore::loadSignatures(path), QList<StoredSignature>{entry});
        EXPECT_EQ(onDisk(aside), c.bytes);
        EXPECT_EQ(presenter.alerts().size(), 1u);
    }

    // A file the user may not read: left in place, told, and not written over.
    QFile::remove(aside);
    ASSERT_TRUE(SignatureStore::saveSignatures(path, {entry, entry}, &error));
    QFile::setPermissions(path, QFile::WriteOwner);
    testing_support::openToUnprivileged(folder);
    testing_support::openToUnprivileged(path);
    presenter.clear();
    const ChildOutcome shut = testing_support::runUnprivileged([&] {
        QString reason;
        return SignatureStore::loadSignatures(path).isEmpty() && presenter.alertTitles() == QStringList{"Stored signatures not read!"}
               && presenter.alerts()[0].text.endsWith("It is left as it is, and no signature can be stored until it can be read.")
               && !SignatureStore::saveSignatures(path, {entry}, &reason) && reason.contains("they are not written over");
    });
    EXPECT_EQ(shut, ChildOutcome::Succeeded);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(onDisk(path), whole);
    EXPECT_FALSE(QFileInfo::exists(aside));
}
