/*
 * Keeps filings as encrypted zip archives in a history folder, with a plist that lists them, and
 * unpacks them again into private restore folders. A filing is first laid out in a temporary work
 * folder, then zipped, then listed. Changes to the list go through updateHistory, which works on
 * the list as the disk holds it, under a lock file shared with other runs. A waiting entry file
 * beside a new archive covers the time until the list names it, and removeUnfinishedWrites settles
 * what an interrupted run left behind.
 */
#include "efile/ZPRArchiveManager.h"

#include "base/DirectoryLocations.h"
#include "form/ZPRForm.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/StoreFiles.h"
#include "platform/Folders.h"
#include "platform/Plist.h"
#include "platform/Presenter.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"
#include "platform/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kDefaultArchivePassword = QStringLiteral("QMRX7743/8156plonkVEZ4093518sprig60482tk71");
// Entries keep their dates as text in this form. The month comes first, so plain text order would
// put January of a later year before December of an earlier one; sorting has to parse the text.
const QString kDateFormat = QStringLiteral("MM/dd/yyyy HH:mm:ss");
const QString kNotProcessed = QStringLiteral("Not processed");
const QString kHistoryFile = QStringLiteral("history.plist");
constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kPrivateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// An archive or portable file holds a roadmap, two XML files and the form files of one set.
platform::UnzipLimits archiveLimits()
{
    // The byte limit is 256 shifted left by 20 bits, which is 268,435,456 bytes unpacked. Plain
    // file names are enough, because fillFolder puts every file directly in the work folder.
    platform::UnzipLimits limits;
    limits.maxEntries = 500;
    limits.maxTotalBytes = qint64(256) << 20;
    limits.singleFileNamesOnly = true;
    return limits;
}

// The holder is a function-level static, so it exists before its first use whatever the start-up
// order, and emptying it lets the next sharedInstance call build a new manager.
std::unique_ptr<ZPRArchiveManager>& instance()
{
    static std::unique_ptr<ZPRArchiveManager> manager;
    return manager;
}

const QString kNoRecovery = QStringLiteral("No recovery suggestion exists for this error.");

void fileAlert(const QString& description)
{
    platform::Presenter::shared().alert(description, kNoRecovery, {QStringLiteral("OK")});
}

// The capitals matter: isOwnArchiveName accepts only capital hex digits, and the clean-up removes
// only archives that match it.
QString newArchiveID() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// A "zipfile" value names one archive of the history folder.
bool isArchiveFileName(const QString& name)
{
    // Names read from the history file are joined to folder paths, so a name with a path in it
    // must be refused before that.
    return platform::isSafeFileName(name) && name.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive);
}

// Cuts at the last dot only: "a.b.zip" gives "a.b". The dots that stay make this differ from
// archiveNameOf, which drops them.
QString idOf(const QString& zipFileName)
{
    const qsizetype dot = zipFileName.lastIndexOf('.');
    return dot < 0 ? zipFileName : zipFileName.left(dot);
}

// A private folder below the caches folder.
QString privateRoot(const QString& name)
{
    // The permissions are set on each call, so a folder that already existed with wider access is
    // narrowed too.
    const QString root = platform::cachesFolder() + QLatin1Char('/') + name;
    QDir().mkpath(root);
    QFile::setPermissions(root, kPrivateFolder);
    return root;
}

QString workRoot() { return privateRoot(QStringLiteral("Filing Work")); }
QString restoreRoot() { return privateRoot(QStringLiteral("Restored Filings")); }

// Fills a work folder: the header and contents, the distinct form files of the set and the
// roadmap. False after an alert.
bool fillFolder(const QString& folder, const ArchiveFiling& filing, bool withDates)
{
    const QDir dir(folder);
    // A writer that was not supplied counts as a failure, just like one that returns false.
    if (!filing.writeHeader || !filing.writeHeader(dir.filePath(ZPRArchiveManager::returnHeaderFileName())))
        return false;
    if (!filing.writeContents || !filing.writeContents(dir.filePath(ZPRArchiveManager::returnContentsFileName())))
        return false;
    QVariantList formArray;
    QString kept;
    for (const ZPRForm* page : filing.formSet) {
        // Only a run of pages from the same file is folded into one name. Pages A, A, B, A give
        // the form list A, B, A, which keeps the order of the set, while the files A and B are
        // copied once each.
        if (page->fileName.compare(kept, Qt::CaseInsensitive) == 0)
            continue;
        kept = page->fileName;
        formArray.append(page->fileName);
        // The name becomes part of the target path below, so it is checked before the copy.
        if (!platform::isSafeFileName(page->fileName)) {
            fileAlert(QStringLiteral("The form file name \"%1\" is not a plain file name.").arg(page->fileName));
            return false;
        }
        // A file of the set already copied (A, B, A) is not copied again.
        if (platform::findFileIgnoringCase(folder, page->fileName))
            continue;
        QFile source(page->pathToForm);
        if (!source.copy(dir.filePath(page->fileName))) {
            fileAlert(QStringLiteral("The form file \"%1\" could not be copied: %2").arg(page->pathToForm, source.errorString()));
            return false;
        }
    }
    QVariantMap roadmap;
    roadmap.insert(QStringLiteral("formArray"), formArray);
    roadmap.insert(QStringLiteral("headerFileName"), ZPRArchiveManager::returnHeaderFileName());
    roadmap.insert(QStringLiteral("contentsFileName"), ZPRArchiveManager::returnContentsFileName());
    // Only the portable file asks for the dates in its roadmap; archives of the history are built
    // without them.
    if (withDates && filing.firstDate)
        roadmap.insert(QStringLiteral("firstDate"), *filing.firstDate);
    if (withDates && filing.lastDate)
        roadmap.insert(QStringLiteral("lastDate"), *filing.lastDate);
    QString error;
    if (!platform::writeFileAtomically(dir.filePath(ZPRArchiveManager::returnRoadmapFileName()),
                                       platform::plistToXml(roadmap), &error)) {
        fileAlert(QStringLiteral("The roadmap could not be written: %1").arg(error));
        return false;
    }
    return true;
}

// A new work folder filled with the archive's files; nothing after an alert.
std::unique_ptr<QTemporaryDir> filledWorkFolder(const ArchiveFiling& filing, bool withDates)
{
    // The folder is deleted together with this object. A failure below therefore leaves nothing
    // behind, and a caller must hold on to the result until the zip has been written.
    auto work = std::make_unique<QTemporaryDir>(workRoot() + QStringLiteral("/filing-XXXXXX"));
    if (!work->isValid()) {
        fileAlert(QStringLiteral("The work folder could not be created: %1").arg(work->errorString()));
        return nullptr;
    }
    if (!fillFolder(work->path(), filing, withDates))
        return nullptr;
    return work;
}

// Builds the archive in a new work folder and zips it to the path; false after an alert.
bool buildArchive(const QString& zipPath, const QString& password, const ArchiveFiling& filing, bool withDates)
{
    // Held to the end of the function, because the folder must still exist while it is zipped.
    const std::unique_ptr<QTemporaryDir> work = filledWorkFolder(filing, withDates);
    if (!work)
        return false;
    QString error;
    if (!platform::zipFolder(work->path(), zipPath, password, platform::ZipEncryption::Aes256, &error)) {
        fileAlert(error);
        return false;
    }
    return true;
}

QVariantMap entryMap(const HistoryEntry& entry)
{
    // These five keys are written even when empty. The later ones are left out when empty, and
    // entryOf reads an absent key as empty text, so an entry comes back equal to what was written.
    // deleteEntry depends on that equality to find its entry.
    QVariantMap map{{QStringLiteral("date"), entry.date},
            {QStringLiteral("company"), entry.company},
            {QStringLiteral("formname"), entry.formname},
            {QStringLiteral("status"), entry.status},
            {QStringLiteral("zipfile"), entry.zipfile}};
    // Entries that were not e-filed keep the shape they always had.
    if (!entry.filingIdentifier.isEmpty())
        map.insert(QStringLiteral("filingIdentifier"), entry.filingIdentifier);
    for (const auto& [key, value] : {std::pair{"filedDate", &entry.filedDate}, std::pair{"ein", &entry.ein},
                                     std::pair{"firstDate", &entry.firstDate}, std::pair{"lastDate", &entry.lastDate}})
        if (!value->isEmpty())
            map.insert(QLatin1String(key), *value);
    return map;
}

HistoryEntry entryOf(const QVariantMap& dict)
{
    // A key that is absent or gives no text becomes an empty string, so one incomplete entry does
    // not make the whole list unreadable here.
    const auto text = [&dict](const char* key) { return platform::plistText(dict.value(QLatin1String(key))).value_or(QString()); };
    HistoryEntry entry;
    entry.date = text("date");
    entry.company = text("company");
    entry.formname = text("formname");
    entry.status = text("status");
    entry.zipfile = text("zipfile");
    entry.filingIdentifier = text("filingIdentifier");
    entry.filedDate = text("filedDate");
    entry.ein = text("ein");
    entry.firstDate = text("firstDate");
    entry.lastDate = text("lastDate");
    return entry;
}

std::optional<QDateTime> parsedDate(const QString& text)
{
    // The C locale is used for reading as it is for writing, so a change of the user's language
    // does not make old dates unreadable.
    const QDateTime date = QLocale::c().toDateTime(text, kDateFormat);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// The entries of a history file; nothing, with the reason, when it is not a list of entries
// (anything else would be lost by the next write).
std::optional<QList<HistoryEntry>> historyFromPlistXml(const QByteArray& xml, QString* error)
{
    const auto dictionaries = platform::plistDictionaries(xml, QStringLiteral("filings"), QStringLiteral("a filing"), error);
    if (!dictionaries)
        return std::nullopt;
    QList<HistoryEntry> history;
    for (const QVariantMap& dict : *dictionaries)
        history.append(entryOf(dict));
    return history;
}

// A new filing's entry waits in "<id>.entry" beside its archive until the list holds it: an
// archive with such a file is a filing, never a leftover, and the next start lists it.
QString pendingEntryPath(const QString& folder, const QString& zipfile)
{
    // In the same folder, "AB.zip" has its waiting entry in "AB.entry".
    return folder + QLatin1Char('/') + idOf(zipfile) + QStringLiteral(".entry");
}

// The entry a waiting entry's file holds; nothing, with the reason, when it holds none of its own
// archive. `readable` tells a file whose bytes could not be read at all from one that holds no entry.
std::optional<HistoryEntry> readPendingEntry(const QString& path, QString* reason = nullptr, bool* readable = nullptr)
{
    QString why;
    const std::optional<QByteArray> bytes = platform::readWholeFile(path, &why);
    // Set before the first refusal, so the caller gets it whichever way the function returns.
    if (readable)
        *readable = bytes.has_value();
    // Stores the reason when one was asked for and returns the empty result, which keeps each
    // check below to a single return.
    const auto refused = [reason](const QString& text) {
        if (reason)
            *reason = text;
        return std::nullopt;
    };
    if (!bytes)
        return refused(why);
    if (bytes->isEmpty())
        return refused(QStringLiteral("it is empty"));
    const std::optional<QVariant> plist = platform::plistFromXml(*bytes);
    if (!plist || plist->typeId() != QMetaType::QVariantMap)
        return refused(QStringLiteral("it is not the entry of a filing"));
    const HistoryEntry entry = entryOf(plist->toMap());
    if (!isArchiveFileName(entry.zipfile))
        return refused(QStringLiteral("it names no archive"));
    // An entry under another archive's name would list the wrong filing, and later removal through
    // pendingEntryPath would miss this file. The comparison is of whole paths, so the caller must
    // pass the path in the same form in which the folder is spelled.
    if (pendingEntryPath(QFileInfo(path).path(), entry.zipfile) != path)
        return refused(QStringLiteral("it names the archive \"%1\", not its own").arg(entry.zipfile));
    return entry;
}

// A waiting entry that does not read is kept aside as "<id>-unreadable-<time>.entry" (or left
// where it is): either way its archive is a filing, never a leftover.
bool hasEntryKeptAside(const QDir& dir, const QString& zipfile)
{
    // The id goes into a wildcard pattern. The clean-up calls this only after isOwnArchiveName, so
    // the id holds just hex digits and hyphens and no wildcard signs.
    return !dir.entryList({idOf(zipfile) + QStringLiteral("-unreadable-*.entry")}, QDir::Files).isEmpty();
}

platform::StoreDescription pendingEntryStore(const QString& zipfile)
{
    return {
        QStringLiteral("Filing not listed!"),
        QStringLiteral("The waiting entry of a filing"),
        QStringLiteral("the waiting entry of its filing"),
        QStringLiteral("the filing is not listed in the history; its archive \"%1\" stays in the history folder").arg(zipfile),
        QStringLiteral("the filing is not listed in the history until it can be read; its archive \"%1\" stays in the "
                       "history folder").arg(zipfile),
        QString(),
    };
}

bool namesArchive(const QList<HistoryEntry>& history, const QString& zipfile)
{
    // The archive's file name identifies an entry; date, status and the rest may change without
    // making it another filing. The comparison is exact, including case.
    return std::any_of(history.cbegin(), history.cend(), [&](const HistoryEntry& e) { return e.zipfile == zipfile; });
}

const platform::StoreDescription kHistoryStore{
    QStringLiteral("Filing history not read!"),
    QStringLiteral("The filing history"),
    QStringLiteral("the filing history"),
    QStringLiteral("the history starts empty"),
    QStringLiteral("no filing is added to the history until it can be read"),
    QStringLiteral("The archives of its filings stay in the history folder."),
};

// The names an archive of ours gets: a UUID text in capitals plus ".zip".
bool isOwnArchiveName(const QString& name)
{
    // Zip files under other names do not match, so files a user put into the folder are left alone
    // by the clean-up.
    static const QRegularExpression uuid(QStringLiteral(
        "^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.zip$"));
    return uuid.match(name).hasMatch();
}

// Earlier runs kept the history in a folder "History" of the support root, beside the program's
// own folder. It moves in once, when the program's folder holds no history yet: the archives
// first and the list last, so that a move cut short is finished at the next start. Nothing else
// of that folder is touched, and the folder goes only when nothing is left in it.
void moveHistoryFromOldPlace(const QString& folder)
{
    const QString old = platform::applicationSupportRoot() + QStringLiteral("/History");
    const QString oldList = old + QLatin1Char('/') + kHistoryFile;
    // A list in the new folder means either that the move was finished or that a new history has
    // begun; in both cases the old one must not be brought in over it.
    if (!QFileInfo(oldList).isFile() || QFileInfo::exists(folder + QLatin1Char('/') + kHistoryFile))
        return;
    QStringList archives;
    const std::optional<QByteArray> bytes = platform::readWholeFile(oldList);
    QString unused;
    // Archives come from two sources: those the old list names and, below, those with a generated
    // name. The second also finds archives of an old list that cannot be read.
    if (const auto entries = bytes ? historyFromPlistXml(*bytes, &unused) : std::nullopt)
        for (const HistoryEntry& entry : *entries)
            if (isArchiveFileName(entry.zipfile))
                archives << entry.zipfile;
    for (const QString& name : QDir(old).entryList(QDir::Files))
        if (isOwnArchiveName(name))
            archives << name;
    archives.removeDuplicates();
    for (const QString& name : archives) {
        const QString from = old + QLatin1Char('/') + name, to = folder + QLatin1Char('/') + name;
        // An archive that an earlier, interrupted move already brought over is passed by, which is
        // what lets the move continue where it stopped. An existing target is not replaced.
        if (!QFileInfo::exists(from) || QFileInfo::exists(to))
            continue;
        // Returning here leaves the old list where it is, and its presence without a new list is
        // what makes the next start try again.
        if (!QFile::rename(from, to)) {
            platform::systemLog(QStringLiteral("The archive %1 could not be moved to %2; the filing history stays in %3 "
                                               "until the next start.").arg(from, folder, old));
            return;
        }
    }
    if (!QFile::rename(oldList, folder + QLatin1Char('/') + kHistoryFile)) {
        platform::systemLog(QStringLiteral("The filing history %1 could not be moved to %2.").arg(oldList, folder));
        return;
    }
    platform::systemLog(QStringLiteral("The filing history was moved from %1 to %2.").arg(old, folder));
    QDir().rmdir(old);
}

} // namespace

QString ZPRArchiveManager::archivePassword()
{
    // zipIntoHistory and unpackArchive both take the password from here, so an archive of the
    // history opens only while this gives the value it was written with.
    return platform::UserDefaults::standard().stringOr(QLatin1String(kArchivePasswordSetting), kDefaultArchivePassword);
}

ZPRArchiveManager& ZPRArchiveManager::sharedInstance()
{
    // The first call builds the manager, which reads the history from disk. After
    // resetSharedInstance the next call reads it afresh, and references taken before are no longer
    // valid.
    auto& manager = instance();
    if (!manager)
        manager.reset(new ZPRArchiveManager());
    return *manager;
}

void ZPRArchiveManager::resetSharedInstance() { instance().reset(); }

ZPRArchiveManager::ZPRArchiveManager() { readHistory(); }

QString ZPRArchiveManager::pathToHistoryDir()
{
    // An empty result means that there is no support folder or that it could not be created. The
    // folder is made on demand, so a caller need not prepare it.
    const std::optional<QString> support = DirectoryLocations::applicationSupportDirectory();
    const QString folder = support ? *support + QStringLiteral("/History") : QString();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    QFile::setPermissions(folder, kPrivateFolder);
    return folder;
}

QString ZPRArchiveManager::pathToTempDir() { return restoreRoot(); }

QString ZPRArchiveManager::pathToWorkDir() { return workRoot(); }

void ZPRArchiveManager::readHistory()
{
    m_history.clear();
    m_keepFileOnDisk = false;
    const QString folder = pathToHistoryDir();
    if (folder.isEmpty())
        return;
    // Must come before the read, or the old history would be missed and this run would start with
    // an empty list.
    moveHistoryFromOldPlace(folder);
    const QString path = folder + QLatin1Char('/') + kHistoryFile;
    // The member list is replaced only when the whole file was understood; otherwise it stays
    // empty as cleared above.
    const auto state = platform::readStoreFile(path, kHistoryStore, [this](const QByteArray& bytes, QString* reason) {
        auto entries = historyFromPlistXml(bytes, reason);
        if (entries)
            m_history = std::move(*entries);
        return entries.has_value();
    });
    // The archives a list that could not be read names stay where they are.
    m_keepFileOnDisk = state == platform::StoreFileState::Kept;
}

// Every change of the list is made to the list as the file holds it now, under the history's
// lock, so that what another run wrote since this one read it is kept.
class ZPRArchiveManager::HistoryLock {
public:
    // Locks may nest within one manager, as when addEntry calls updateHistory; only the outermost
    // opens the file. A second open of the same file would be a separate flock holder and would
    // wait for the first one without end.
    explicit HistoryLock(ZPRArchiveManager& manager) : m_manager(manager)
    {
        if (m_manager.m_lockDepth++ > 0)
            return;
        const QString folder = pathToHistoryDir();
        if (folder.isEmpty())
            return;
        // Close-on-exec keeps a child process from inheriting the descriptor and holding the lock
        // on. The lock file itself stays in the folder; only the flock on it counts.
        m_fd = ::open(QFile::encodeName(folder + QStringLiteral("/.history.lock")).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        // A signal can interrupt the wait, in which case the lock has not been taken and the call
        // is made again.
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {}
    }
    // Closing the descriptor releases the flock. The depth then drops, and at zero the collected
    // alerts are shown. They are taken out of the manager's list first, so work started while an
    // alert is open cannot show them a second time.
    ~HistoryLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // The alerts of the locked work come once the lock is free: another run never waits
        // on this one's alert.
        if (--m_manager.m_lockDepth == 0)
            for (const auto& [title, text] : std::exchange(m_manager.m_alertsAfterLock, {}))
                platform::Presenter::shared().alert(title, text, {QStringLiteral("OK")});
    }
    HistoryLock(const HistoryLock&) = delete;
    HistoryLock& operator=(const HistoryLock&) = delete;

private:
    ZPRArchiveManager& m_manager;
    int m_fd = -1;
};

bool ZPRArchiveManager::updateHistory(const std::function<void(QList<HistoryEntry>&)>& change)
{
    // The steps depend on their order: read the list from disk, add entries that earlier writes
    // failed to store, let the caller change it, then write it. A non-empty error text stands for
    // "do not write" from the first step to the last. The change is made in memory even then, and
    // false is returned.
    HistoryLock lock(*this);
    const QString folder = pathToHistoryDir();
    const QString path = folder + QLatin1Char('/') + kHistoryFile;
    QString error;
    // Stands in for the disk's list when that cannot be used; a list that reads replaces it below.
    QList<HistoryEntry> current = m_history;
    if (m_keepFileOnDisk) {
        error = QStringLiteral("the unreadable file in its place is kept");
    } else if (folder.isEmpty()) {
        error = QStringLiteral("there is no history folder");
    } else if (QFileInfo::exists(path)) {
        const std::optional<QByteArray> bytes = platform::readWholeFile(path, &error);
        std::optional<QList<HistoryEntry>> onDisk = bytes ? historyFromPlistXml(*bytes, &error) : std::nullopt;
        if (onDisk)
            current = std::move(*onDisk);
        else
            error = QStringLiteral("the list on disk no longer reads (%1) and is not written over").arg(error);
    } else {
        // No file means an empty history: the entries this run still shows are not written back,
        // apart from the unsaved ones added below.
        current.clear();
    }
    // Filings whose entry an earlier write failed to store go in again, or their archives would
    // be taken at the next start for leftovers named by no filing.
    if (error.isEmpty())
        for (const HistoryEntry& unsaved : std::as_const(m_unsavedEntries))
            if (std::none_of(current.cbegin(), current.cend(),
                             [&](const HistoryEntry& e) { return e.zipfile == unsaved.zipfile; }))
                current.append(unsaved);
    // Taken after the unsaved entries went in, so comparing with it afterwards shows exactly which
    // entries the change itself added.
    const QList<HistoryEntry> before = current;
    // The list handed over may differ from the one the caller last saw, so a change has to find
    // its entry by content and not by a row number.
    change(current);
    // This run shows the change even when it could not be stored.
    m_history = current;
    if (error.isEmpty()) {
        QVariantList root;
        // The whole list is written in its current order, which is also the order in which the
        // next read gives it back.
        for (const HistoryEntry& entry : current)
            root.append(entryMap(entry));
        // Owner-only from its creation on, not changed after the bytes are there.
        if (platform::writeFileAtomically(path, platform::plistToXml(root), &error, platform::FileAccess::OwnerOnly)) {
            // The list holds the new filings now: their waiting entries go.
            for (const HistoryEntry& entry : std::as_const(current))
                if (!namesArchive(before, entry.zipfile) || namesArchive(m_unsavedEntries, entry.zipfile))
                    QFile::remove(pendingEntryPath(folder, entry.zipfile));
            // Cleared only after a successful write; until then these entries are the memory's
            // only mark that the disk still lacks them.
            m_unsavedEntries.clear();
            return true;
        }
    }
    // After a failed write, the entries this change added are remembered once each, by archive
    // name, and go in with the next update. Their waiting files stay on disk, so they also survive
    // the end of this run.
    for (const HistoryEntry& entry : std::as_const(current))
        if (std::none_of(before.cbegin(), before.cend(), [&](const HistoryEntry& e) { return e.zipfile == entry.zipfile; })
            && std::none_of(m_unsavedEntries.cbegin(), m_unsavedEntries.cend(),
                            [&](const HistoryEntry& e) { return e.zipfile == entry.zipfile; }))
            m_unsavedEntries.append(entry);
    alertAfterLock(QStringLiteral("The filing history could not be saved: %1").arg(error));
    return false;
}

void ZPRArchiveManager::alertAfterLock(const QString& text)
{
    alertAfterLock(text, kNoRecovery);
}

void ZPRArchiveManager::alertAfterLock(const QString& title, const QString& text)
{
    // An open alert would keep the lock until the user answers, so inside a lock the text is only
    // queued. Without a lock it is shown at once.
    if (m_lockDepth > 0)
        m_alertsAfterLock.append({title, text});
    else
        platform::Presenter::shared().alert(title, text, {QStringLiteral("OK")});
}

void ZPRArchiveManager::changed(int row)
{
    // The row tells the listener which entry to go to; callers pass -1 when the list changed
    // without one such entry.
    if (m_historyChanged)
        m_historyChanged(row);
}

void ZPRArchiveManager::sortHistory(QList<HistoryEntry>& history)
{
    // Oldest first, so the newest entry ends up last. Entries with a readable date come before
    // those without, which are ordered by their text among themselves. Keeping these two groups
    // apart gives a consistent order, and equal dates keep the order they had.
    std::stable_sort(history.begin(), history.end(), [](const HistoryEntry& a, const HistoryEntry& b) {
        const std::optional<QDateTime> da = parsedDate(a.date), db = parsedDate(b.date);
        if (da && db)
            return *da < *db;
        if (da || db)
            return bool(da);
        return a.date < b.date;
    });
}

std::optional<QDateTime> ZPRArchiveManager::entryDate(const QString& text) { return parsedDate(text); }

std::optional<HistoryEntry> ZPRArchiveManager::entryOfArchive(const QString& archiveName) const
{
    if (archiveName.isEmpty())
        return std::nullopt;
    // The comparison is with the name after archiveNameOf, which has no dots left in it, so the
    // caller has to pass a name in that same form.
    for (const HistoryEntry& entry : m_history)
        if (archiveNameOf(entry.zipfile).compare(archiveName, Qt::CaseInsensitive) == 0)
            return entry;
    return std::nullopt;
}

std::optional<HistoryEntry> ZPRArchiveManager::filedEntryOf(const QString& formname, const QString& ein,
                                                            const std::optional<QDateTime>& firstDate,
                                                            const std::optional<QDateTime>& lastDate) const
{
    // An entry without a date matches only a filing without one. Text that is present must parse
    // to the same moment; unreadable text matches nothing.
    const auto sameDate = [](const QString& text, const std::optional<QDateTime>& date) {
        return text.isEmpty() ? !date : date && parsedDate(text) == date;
    };
    if (formname.isEmpty() || ein.isEmpty())
        return std::nullopt;
    // Searched from the end, so when the same form, EIN and period were filed more than once, the
    // entry furthest down the list is given.
    for (auto entry = m_history.crbegin(); entry != m_history.crend(); ++entry)
        if (entry->status.compare(QStringLiteral("EFiled"), Qt::CaseInsensitive) == 0 && !entry->filingIdentifier.isEmpty()
            && entry->formname == formname && entry->ein == ein && sameDate(entry->firstDate, firstDate)
            && sameDate(entry->lastDate, lastDate))
            return *entry;
    return std::nullopt;
}

std::unique_ptr<QTemporaryDir> ZPRArchiveManager::prepareArchive(const QString& archiveID, const ArchiveFiling& filing)
{
    // The id may come from the caller, as in saveToArchive, so it is checked before it is used in
    // a path. Nothing has been written at this point.
    if (!isArchiveFileName(archiveID + QStringLiteral(".zip"))) {
        fileAlert(QStringLiteral("\"%1\" is not the name of an archive.").arg(archiveID));
        return nullptr;
    }
    return filledWorkFolder(filing, false);
}

bool ZPRArchiveManager::zipIntoHistory(const QString& archiveID, const QTemporaryDir& work,
                                       const std::function<void(double)>& progress)
{
    // The callers hold the history lock during this call, which keeps another run's clean-up from
    // meeting an archive that is not listed yet. That is also why the error is queued and not
    // shown here.
    const QString zipPath = pathToHistoryDir() + QLatin1Char('/') + archiveID + QStringLiteral(".zip");
    QString error;
    if (!platform::zipFolder(work.path(), zipPath, archivePassword(), platform::ZipEncryption::Aes256, &error, progress)) {
        alertAfterLock(error);
        return false;
    }
    QFile::setPermissions(zipPath, kPrivateFile);
    return true;
}

bool ZPRArchiveManager::writeOutTempFiles(const QString& archiveID, const ArchiveFiling& filing)
{
    const std::unique_ptr<QTemporaryDir> work = prepareArchive(archiveID, filing);
    if (!work)
        return false;
    HistoryLock lock(*this);
    // Only the archive is written; the list is not touched. An archive with a generated name that
    // no entry names would be removed by a later clean-up.
    return zipIntoHistory(archiveID, *work, filing.zipProgress);
}

HistoryEntry ZPRArchiveManager::newEntry(const QString& company, const QString& status, const ArchiveFiling& filing,
                                         const QString& id)
{
    // The first page's title stands for the whole set; an empty set gives an empty form name.
    const QString formname = filing.formSet.isEmpty() ? QString() : filing.formSet.first()->internalTitle;
    HistoryEntry entry;
    entry.date = QLocale::c().toString(platform::now(), kDateFormat);
    entry.company = company;
    entry.formname = formname;
    entry.status = status;
    entry.zipfile = id + QStringLiteral(".zip");
    entry.filingIdentifier = filing.filingIdentifier;
    // EIN, filing time and period are kept only for a filing with an identifier. filedEntryOf
    // needs that identifier too, so a set that was merely saved cannot be taken for a filed one.
    if (entry.filingIdentifier.isEmpty())
        return entry;
    const auto dateText = [](const std::optional<QDateTime>& date) {
        return date ? QLocale::c().toString(*date, kDateFormat) : QString();
    };
    entry.filedDate = dateText(filing.filedAt);
    entry.ein = filing.ein;
    entry.firstDate = dateText(filing.firstDate);
    entry.lastDate = dateText(filing.lastDate);
    return entry;
}

bool ZPRArchiveManager::addEntry(const HistoryEntry& entry, const std::function<bool()>& writeArchive, bool sorted)
{
    // The waiting entry is written first, then the archive, then the list. If the run ends after
    // the first step, the next clean-up finds an entry without an archive and drops it. If it ends
    // after the second, the clean-up finds both and lists the filing. With the archive first, a
    // stop in between would leave a file that looks like a leftover.
    HistoryLock lock(*this);
    const QString folder = pathToHistoryDir();
    const QString pending = pendingEntryPath(folder, entry.zipfile);
    QString error = QStringLiteral("there is no history folder");
    if (folder.isEmpty()
        || !platform::writeFileAtomically(pending, platform::plistToXml(entryMap(entry)), &error,
                                          platform::FileAccess::OwnerOnly)) {
        alertAfterLock(QStringLiteral("The filing history could not be saved: %1").arg(error));
        return false;
    }
    if (!writeArchive()) {
        // Without an archive the waiting entry describes nothing. The reason has been reported by
        // the callback.
        QFile::remove(pending);
        return false;
    }
    // On success updateHistory also removes the waiting entry; on failure that file stays for the
    // next start.
    return updateHistory([&](QList<HistoryEntry>& history) {
        if (!namesArchive(history, entry.zipfile))
            history.append(entry);
        if (sorted)
            sortHistory(history);
    });
}

bool ZPRArchiveManager::createArchive(const QString& company, const QString& status, const ArchiveFiling& filing,
                                      QString* archiveID)
{
    const QString id = newArchiveID();
    // The files first, outside the lock: the e-filer's writers may alert.
    const std::unique_ptr<QTemporaryDir> work = prepareArchive(id, filing);
    if (!work)
        return false;
    const HistoryEntry entry = newEntry(company, status, filing, id);
    const bool written = addEntry(entry, [&] { return zipIntoHistory(id, *work, filing.zipProgress); });
    // A list that could not be saved still holds the entry in memory. The new filing is then shown
    // and its id handed out, while the false result tells the caller that the list on disk lacks
    // it.
    if (!namesArchive(m_history, entry.zipfile))
        return false;
    // The entry was appended without sorting, so it is the last row.
    changed(int(m_history.size()) - 1);
    if (archiveID)
        *archiveID = id;
    return written;
}

bool ZPRArchiveManager::saveToArchive(const QString& company, const QString& archiveID, const QString& status,
                                      const ArchiveFiling& filing)
{
    const std::unique_ptr<QTemporaryDir> work = prepareArchive(archiveID, filing);
    if (!work)
        return false;
    bool updated = false;
    bool written = false;
    {
        // Covers both the zip and the list, so other runs see the new archive together with its
        // new date and status. updateHistory's own lock only nests in this one.
        HistoryLock lock(*this);
        if (!zipIntoHistory(archiveID, *work, filing.zipProgress))
            return false;
        const QString date = QLocale::c().toString(platform::now(), kDateFormat);
        written = updateHistory([&](QList<HistoryEntry>& history) {
            for (HistoryEntry& entry : history) {
                // The id is compared without regard to case, and each entry that names this
                // archive is brought up to date.
                if (idOf(entry.zipfile).compare(archiveID, Qt::CaseInsensitive) == 0) {
                    entry.date = date;
                    entry.status = status;
                    updated = true;
                }
            }
            // The current time makes the entry the newest, so sorting moves it to the end; the row
            // announced below relies on that.
            if (updated)
                sortHistory(history);
        });
    }
    if (updated) {
        changed(int(m_history.size()) - 1);
        return written;
    }
    // Asked with the lock free; the archive just written becomes the new entry's, so no
    // unlisted archive is left behind.
    const int answer = platform::Presenter::shared().alert(
        QStringLiteral("Error while saving!"),
        QStringLiteral("An internal error occurred which prevented the program from updating the archive. "
                       "Do you want to create a new entry?"),
        {QStringLiteral("Yes"), QStringLiteral("No")});
    // The answer is the position of the button: 0 is "Yes". After "No" the archive stays on disk
    // as it was just written, with no entry made for it.
    if (answer != 0)
        return false;
    // The archive is already in place, so the callback has nothing to write and only reports
    // success.
    const bool added = addEntry(newEntry(company, status, filing, archiveID), [] { return true; });
    changed(int(m_history.size()) - 1);
    return added;
}

bool ZPRArchiveManager::writePortableFile(const QString& path, const QString& password, const ArchiveFiling& filing)
{
    if (password.isEmpty()) {
        platform::Presenter::shared().alert(QStringLiteral("Error!"), QStringLiteral("The password field cannot be blank."),
                                            {QStringLiteral("OK")});
        return false;
    }
    // The zip goes to the path and under the password the caller gave. No history entry is made,
    // and neither the lock nor the history folder is involved.
    return buildArchive(path, password, filing, true);
}

QString ZPRArchiveManager::archiveNameOf(const QString& zipFileName)
{
    // "my.set.zip" becomes "myset": the last part is dropped and the others are joined without
    // their dots. A name without a dot gets the fixed folder name below.
    QStringList parts = zipFileName.split('.');
    if (parts.size() < 2)
        return QStringLiteral("Kestrin Tallisk Temporary Folder");
    parts.removeLast();
    return parts.join(QString());
}

std::optional<RestoredFiling> ZPRArchiveManager::unpack(const QString& zipPath, const QString& archiveName,
                                                        const QString& password, QString* failure)
{
    // The caller chooses how a failure is told: with a place for the text it gets the text and no
    // alert appears, without one the alert is shown here.
    const auto fail = [failure](const QString& description) {
        if (failure)
            *failure = description;
        else
            fileAlert(description);
    };
    // A fresh folder for every restore: two archives of one name never meet in one folder.
    QString prefix = archiveName;
    // The name only makes the folder recognisable, so one that cannot be part of a path is
    // replaced and the restore goes on.
    if (!platform::isSafeFileName(prefix))
        prefix = QStringLiteral("filing");
    // Deleted again on each early return below, so a wrong password or a damaged archive leaves no
    // half-filled folder.
    QTemporaryDir restore(restoreRoot() + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX"));
    if (!restore.isValid()) {
        fail(QStringLiteral("The restore folder could not be created: %1").arg(restore.errorString()));
        return std::nullopt;
    }
    QString error;
    // The limits apply to history archives and portable files alike, since the latter may come
    // from elsewhere.
    if (!platform::unzipArchive(zipPath, restore.path(), password, &error, archiveLimits())) {
        fail(error);
        return std::nullopt;
    }
    const auto bytes = platform::readWholeFile(restore.path() + QLatin1Char('/') + returnRoadmapFileName());
    const std::optional<QVariant> roadmap = bytes ? platform::plistFromXml(*bytes) : std::nullopt;
    const QVariantList forms = roadmap ? roadmap->toMap().value(QStringLiteral("formArray")).toList() : QVariantList();
    const QString first = forms.isEmpty() ? QString() : forms.first().toString();
    // The first name in the roadmap's form list is the form to open, and it must be among the
    // unpacked files. Case is ignored, as it was when the files were gathered.
    const std::optional<QString> path = platform::findFileIgnoringCase(restore.path(), first);
    if (!path) {
        // This case hands back an empty text and shows no alert, which sets it apart from the
        // failures above.
        if (failure)
            *failure = QString();
        return std::nullopt;
    }
    // From here on the folder belongs to the caller, who passes it to removeTemporaryArchive when
    // done; otherwise it stays until removeTemporaryFolders.
    restore.setAutoRemove(false);
    return RestoredFiling{*path, restore.path()};
}

std::optional<RestoredFiling> ZPRArchiveManager::unpackArchive(const HistoryEntry& entry, QString* failure)
{
    if (!isArchiveFileName(entry.zipfile)) {
        const QString description = QStringLiteral("\"%1\" is not the name of an archive.").arg(entry.zipfile);
        failure ? (void)(*failure = description) : fileAlert(description);
        return std::nullopt;
    }
    // The folder and the password are both the history's own, so the entry's file name is all that
    // is needed to find and open the archive.
    return unpack(pathToHistoryDir() + QLatin1Char('/') + entry.zipfile, archiveNameOf(entry.zipfile), archivePassword(),
                  failure);
}

std::optional<RestoredFiling> ZPRArchiveManager::unpackPortableFile(const QString& path, const QString& password,
                                                                    QString* failure)
{
    return unpack(path, archiveNameOf(QFileInfo(path).fileName()), password, failure);
}

void ZPRArchiveManager::removeTemporaryArchive(const QString& restoreFolder)
{
    const QFileInfo folder(restoreFolder);
    const QString root = QFileInfo(restoreRoot()).canonicalFilePath();
    // Only a direct child of the restore root may be deleted. Resolved paths are compared, so
    // links and ".." cannot lead elsewhere: root/x passes, while the root itself and root/x/y do
    // not.
    if (restoreFolder.isEmpty() || !folder.isDir() || QFileInfo(folder.canonicalFilePath()).path() != root)
        return;
    QDir(folder.canonicalFilePath()).removeRecursively();
}

void ZPRArchiveManager::removeTemporaryFolders()
{
    // Everything in both roots goes, including folders still in use, so this belongs at a time
    // when no filing is being built or open from a restore. A link is removed as a link; the
    // folder it points to is not entered.
    for (const QString& root : {workRoot(), restoreRoot()})
        for (const QFileInfo& item : QDir(root).entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
            item.isDir() && !item.isSymLink() ? (void)QDir(item.filePath()).removeRecursively() : (void)QFile::remove(item.filePath());
}

void ZPRArchiveManager::removeUnfinishedWrites()
{
    const QString folder = pathToHistoryDir();
    if (folder.isEmpty())
        return;
    // Under the lock, and by the list as the file holds it now: an archive another run has just
    // written has its entry by the time the lock is free.
    HistoryLock lock(*this);
    // The lock makes this possible: a partial file found now cannot belong to a write that another
    // run is still making under it.
    platform::removeUnfinishedWrites(folder, {kHistoryFile, QStringLiteral("*.zip"), QStringLiteral("*.entry")});
    const QDir dir(folder);
    // With an unreadable list in place, nothing can be added to it and nothing can be judged a
    // leftover.
    if (m_keepFileOnDisk)
        return;
    // Filings whose entry a full disk or a kill kept out of the list go in now; an entry whose
    // archive was never finished goes.
    QList<HistoryEntry> waiting;
    // Matches the ending of files already set aside: eight digits, six digits and perhaps a
    // counter. Without this check they would be reported anew at each start.
    static const QRegularExpression keptAside(QStringLiteral("-unreadable-[0-9]{8}-[0-9]{6}(-[0-9]+)?\\.entry$"));
    for (const QString& name : dir.entryList({QStringLiteral("*.entry")}, QDir::Files)) {
        if (keptAside.match(name).hasMatch())
            continue;
        QString reason;
        bool readable = true;
        const std::optional<HistoryEntry> entry = readPendingEntry(dir.filePath(name), &reason, &readable);
        // An entry is complete only together with its archive. Because addEntry writes the entry
        // first, an entry alone means that the archive was never finished.
        if (entry && QFileInfo::exists(dir.filePath(entry->zipfile))) {
            waiting.append(*entry);
        } else if (entry) {
            QFile::remove(dir.filePath(name));
        } else {
            // A cut, empty or foreign entry would keep its filing out of the list without a word.
            const QString zipfile = QFileInfo(name).completeBaseName() + QStringLiteral(".zip");
            const platform::StoreDescription store = pendingEntryStore(zipfile);
            const QString text = platform::keepUnreadableStoreFile(dir.filePath(name), store, readable, reason).second;
            alertAfterLock(store.title, text);
        }
    }
    if (!waiting.isEmpty()) {
        // Waiting entries the list already holds are not added twice. This happens when a run
        // ended after writing the list but before removing the waiting file.
        const bool written = updateHistory([&waiting](QList<HistoryEntry>& history) {
            for (const HistoryEntry& entry : std::as_const(waiting))
                if (!namesArchive(history, entry.zipfile))
                    history.append(entry);
            sortHistory(history);
        });
        if (written) {
            // updateHistory removes the files of entries it newly stored; this loop also removes
            // those of entries that had been listed before.
            for (const HistoryEntry& entry : std::as_const(waiting))
                QFile::remove(pendingEntryPath(folder, entry.zipfile));
            platform::systemLog(QStringLiteral("%1 filing(s) whose entry had not been written were added to the filing history.")
                                    .arg(waiting.size()));
        }
        changed(-1);
    }
    // A list that was set aside may name archives the present list does not know. While such a
    // file is in the folder, no archive is removed.
    if (!dir.entryList({QStringLiteral("history-unreadable-*")}, QDir::Files).isEmpty())
        return;
    QList<HistoryEntry> current = m_history;
    // The list is read again because updateHistory ran only if entries were waiting, and the one
    // in memory may be older than the disk's. Without a file the list in memory is used.
    if (QFileInfo::exists(dir.filePath(kHistoryFile))) {
        QString reason;
        const std::optional<QByteArray> bytes = platform::readWholeFile(dir.filePath(kHistoryFile), &reason);
        const std::optional<QList<HistoryEntry>> onDisk = bytes ? historyFromPlistXml(*bytes, &reason) : std::nullopt;
        if (!onDisk)
            return;   // a list that no longer reads may name any of them
        current = *onDisk;
    }
    QStringList listed;
    // Case is folded on both sides, so an archive listed in another case still counts as listed
    // and is kept.
    for (const HistoryEntry& entry : current)
        listed << entry.zipfile.toCaseFolded();
    // An archive goes only if its name is a generated one, no entry lists it, and no waiting or
    // set-aside entry belongs to it. Removal is the last condition, so the log names only files
    // that are really gone.
    for (const QString& name : dir.entryList(QDir::Files)) {
        // An archive whose entry still waits is a filing, listed or not.
        if (isOwnArchiveName(name) && !listed.contains(name.toCaseFolded())
            && !QFileInfo::exists(pendingEntryPath(folder, name)) && !hasEntryKeptAside(dir, name)
            && QFile::remove(dir.filePath(name)))
            platform::systemLog(QStringLiteral("The archive %1, which no filing of the history names, is removed.")
                                    .arg(dir.filePath(name)));
    }
}

std::optional<int> ZPRArchiveManager::duplicateEntry(int row)
{
    if (row < 0 || row >= m_history.size())
        return std::nullopt;
    // A copy of the entry, not a reference: the list it comes from is replaced during addEntry.
    HistoryEntry copy = m_history[row];
    if (!isArchiveFileName(copy.zipfile)) {
        fileAlert(QStringLiteral("\"%1\" is not the name of an archive.").arg(copy.zipfile));
        return std::nullopt;
    }
    const QString folder = pathToHistoryDir() + QLatin1Char('/');
    // A new name gives the duplicate its own archive, so deleting or saving one of the two leaves
    // the other as it is.
    copy.zipfile = newArchiveID() + QStringLiteral(".zip");
    copy.status = kNotProcessed;
    // The copy is a new set, not the filing: it files without being asked.
    copy.filingIdentifier.clear();
    copy.filedDate.clear();
    copy.ein.clear();
    copy.firstDate.clear();
    copy.lastDate.clear();
    const QString original = m_history[row].zipfile;
    // The copy keeps the original's date, so it is sorted in beside it and not put at the end.
    // Both file names are fixed before the call, because the list may change while it runs.
    const bool copied = addEntry(copy, [&] {
        QFile source(folder + original);
        if (!source.copy(folder + copy.zipfile)) {
            alertAfterLock(QStringLiteral("The archive \"%1\" could not be copied: %2").arg(original, source.errorString()));
            return false;
        }
        QFile::setPermissions(folder + copy.zipfile, kPrivateFile);
        return true;
    }, true);
    // As in createArchive, a copy that reached only the list in memory is still shown and its row
    // returned.
    if (!copied && !namesArchive(m_history, copy.zipfile))
        return std::nullopt;
    // Sorting has moved the entry, so its row is looked up. The new archive name makes the
    // comparison match this entry alone.
    const int newRow = int(std::find(m_history.cbegin(), m_history.cend(), copy) - m_history.cbegin());
    changed(newRow);
    return newRow;
}

bool ZPRArchiveManager::deleteEntry(int row)
{
    if (row < 0 || row >= m_history.size())
        return false;
    HistoryLock lock(*this);
    // Copied before the update, since the row number holds only for the list in memory and not for
    // the one read from disk.
    const HistoryEntry entry = m_history[row];
    // An entry whose file name is not a plain archive name is only taken off the list; no file is
    // touched for it.
    if (isArchiveFileName(entry.zipfile)) {
        QFile zip(pathToHistoryDir() + QLatin1Char('/') + entry.zipfile);
        // An archive already gone leaves nothing to lose.
        if (zip.exists() && !zip.remove()) {
            alertAfterLock(QStringLiteral("The archive \"%1\" could not be removed: %2").arg(entry.zipfile, zip.errorString()));
            return false;
        }
        QFile::remove(pendingEntryPath(pathToHistoryDir(), entry.zipfile));
    }
    // Otherwise the next updateHistory would put the deleted filing back as an entry still to be
    // stored.
    m_unsavedEntries.removeIf([&](const HistoryEntry& e) { return e.zipfile == entry.zipfile; });
    updateHistory([&entry](QList<HistoryEntry>& history) {
        // Found by comparing the whole entry, because another run may have shifted the rows. If it
        // is no longer there, the list stays as it is.
        const auto at = std::find(history.begin(), history.end(), entry);
        if (at != history.end())
            history.erase(at);
    });
    changed(-1);
    return true;
}
