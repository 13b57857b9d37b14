#pragma once
// The filing history: "History/history.plist" in the program's support folder lists one
// password-protected zip archive per filing in that history folder; a history that does not read
// as a list is kept aside under a new name, never written over; each archive holds the set's form files, the filing header and
// contents and a roadmap. Portable files are the same archive at a path and with a password of
// the user's choice. Archives are built in a private work folder and unpacked into private
// restore folders under the caches folder. Each change is made to the list as the file holds it
// at that moment, under a lock of the history folder (".history.lock"), so two runs on one folder
// never drop each other's filings. Main thread only.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QTemporaryDir;
class ZPRForm;

struct HistoryEntry {
    QString date;       // "MM/dd/yyyy HH:mm:ss"
    QString company;
    QString formname;   // internal title of the first page
    QString status;     // "Not processed", "Processed", "Printed" or "EFiled"
    QString zipfile;    // file name of the archive in the history folder
    // An "EFiled" entry's filing identifier, as the upload client reported it, and when it was
    // filed ("MM/dd/yyyy HH:mm:ss"); both empty in entries stored before they were kept.
    QString filingIdentifier;
    QString filedDate;
    // What tells the same return filed again from its data file: the company's EIN and the
    // period's first and last day (dates as above). Kept with the identifier only.
    QString ein, firstDate, lastDate;
    bool operator==(const HistoryEntry&) const = default;
};

// What an archive is made of: the pages in set order and the e-filer's two writers (each false
// after its own alert), and for a portable file the e-filer's dates.
struct ArchiveFiling {
    QList<ZPRForm*> formSet;
    std::function<bool(const QString& path)> writeHeader;
    std::function<bool(const QString& path)> writeContents;
    std::optional<QDateTime> firstDate, lastDate;
    // A set the client has just filed: its filing identifier and when, kept with the new entry
    // together with the company's EIN and the dates above.
    QString ein;
    QString filingIdentifier;
    std::optional<QDateTime> filedAt;
    // Called now and then while the history's archive is zipped (how far, 0 to 1): a large set
    // takes seconds, and whoever shows the progress keeps the program answering.
    std::function<void(double done)> zipProgress;
};

// A filing unpacked for a window: its first form, and the restore folder the window removes
// when it closes.
struct RestoredFiling {
    QString firstForm;
    QString folder;
};

class ZPRArchiveManager {
public:
    // The archive password is a setting. Its built-in value is the same in every installation so
    // that archives stay readable anywhere: it hides the history from a casual look and protects
    // nothing. The history folder is the user's own (0700, its files 0600).
    static constexpr const char* kArchivePasswordSetting = "archivePassword";
    static QString archivePassword();

    static QString returnHeaderFileName() { return QStringLiteral("header.xml"); }
    static QString returnContentsFileName() { return QStringLiteral("efile_content.xml"); }
    static QString returnRoadmapFileName() { return QStringLiteral("roadmap.plist"); }

    static ZPRArchiveManager& sharedInstance();
    // Tests read the history again.
    static void resetSharedInstance();

    const QList<HistoryEntry>& history() const { return m_history; }
    // Called after each change of the list with the row to select (-1: none).
    void setHistoryChanged(std::function<void(int row)> handler) { m_historyChanged = std::move(handler); }

    // A new entry for a new archive; false (after an alert) when no whole archive was written,
    // or when its entry is not on disk yet (it is shown, and goes in with a later write or at
    // the next start). The new archive's id in `archiveID` whenever the entry is shown.
    bool createArchive(const QString& company, const QString& status, const ArchiveFiling& filing,
                       QString* archiveID = nullptr);
    // Rewrites the archive of a filing opened from the history for editing and its entries.
    bool saveToArchive(const QString& company, const QString& archiveID, const QString& status,
                       const ArchiveFiling& filing);
    // Builds the archive "<id>.zip" in the history folder; an archive already there is replaced
    // only by a whole new one.
    bool writeOutTempFiles(const QString& archiveID, const ArchiveFiling& filing);
    // The portable file at the path; false after an alert. An empty password writes nothing.
    bool writePortableFile(const QString& path, const QString& password, const ArchiveFiling& filing);

    // Unpacks an archive of the history or a portable file into a new restore folder; nothing
    // after the file alert, or when the roadmap names no form of the archive.
    // With `failure` given, a failure is described there in place of the file alert, so that the
    // caller says it once.
    std::optional<RestoredFiling> unpackArchive(const HistoryEntry& entry, QString* failure = nullptr);
    std::optional<RestoredFiling> unpackPortableFile(const QString& path, const QString& password,
                                                     QString* failure = nullptr);
    // The name of a restored filing: the zip name without its last "."-part, the other parts
    // joined, or "Kestrin Tallisk Temporary Folder" without a ".".
    static QString archiveNameOf(const QString& zipFileName);
    // Removes a restore folder made by an unpack; any other path is left alone.
    void removeTemporaryArchive(const QString& restoreFolder);
    // Removes every restore and work folder (at quit and at the next start).
    static void removeTemporaryFolders();
    // At the start: removes what writes killed half way left in the history folder (scratch
    // copies of the list and of archives) and the archives of ours that no entry names. While a
    // history that could not be read lies in the folder, every archive stays: they may be its.
    void removeUnfinishedWrites();

    // Rows of the history window.
    // The new entry copied from the row with status "Not processed"; its row, or nothing after the
    // file alert.
    std::optional<int> duplicateEntry(int row);
    // Removes the row's archive and the row; false after the file alert (the row stays).
    bool deleteEntry(int row);

    // The list ordered by the date each entry's text gives; entries without a readable date
    // come after the others, by their text.
    static void sortHistory(QList<HistoryEntry>& history);
    // The time an entry's date text gives; nothing when it does not read as one.
    static std::optional<QDateTime> entryDate(const QString& text);
    // The entry of the archive a window was opened from (its archive name); nothing when the
    // history lists none.
    std::optional<HistoryEntry> entryOfArchive(const QString& archiveName) const;
    // The last "EFiled" entry that kept its identifier of the form (internal title of the first
    // page), the EIN and the period; nothing when the history lists none.
    std::optional<HistoryEntry> filedEntryOf(const QString& formname, const QString& ein,
                                             const std::optional<QDateTime>& firstDate,
                                             const std::optional<QDateTime>& lastDate) const;

    static QString pathToHistoryDir();
    static QString pathToTempDir();
    // The private folder (0700) below the caches folder where work folders are made; emptied by
    // removeTemporaryFolders.
    static QString pathToWorkDir();

private:
    ZPRArchiveManager();
    class HistoryLock;
    void readHistory();
    // Makes the change to the list as the file holds it now and writes it, under the lock; false
    // after the file alert (the change is still shown).
    bool updateHistory(const std::function<void(QList<HistoryEntry>&)>& change);
    // An alert of work under the lock waits until the lock is free; others come at once.
    void alertAfterLock(const QString& text);
    void alertAfterLock(const QString& title, const QString& text);
    void changed(int row);
    static HistoryEntry newEntry(const QString& company, const QString& status, const ArchiveFiling& filing,
                                 const QString& id);
    // Under the lock: the entry waits in its file beside the archive, `writeArchive` puts the
    // archive in place, then the entry goes into the list. False when the entry is not on disk
    // (after the alert); it is then shown unless no archive was written.
    bool addEntry(const HistoryEntry& entry, const std::function<bool()>& writeArchive, bool sorted = false);
    // The archive's files in a new work folder, before the lock is taken (the writers may alert).
    std::unique_ptr<QTemporaryDir> prepareArchive(const QString& archiveID, const ArchiveFiling& filing);
    // Under the lock: the work folder zipped as the archive of the id in the history folder.
    bool zipIntoHistory(const QString& archiveID, const QTemporaryDir& work,
                        const std::function<void(double)>& progress = {});
    std::optional<RestoredFiling> unpack(const QString& zipPath, const QString& archiveName, const QString& password,
                                         QString* failure = nullptr);

    QList<HistoryEntry> m_history;
    std::function<void(int)> m_historyChanged;
    // Set when the history file could be neither read nor moved aside: it must not be replaced.
    bool m_keepFileOnDisk = false;
    int m_lockDepth = 0;
    QList<HistoryEntry> m_unsavedEntries;   // filings added while the history could not be written
    QList<std::pair<QString, QString>> m_alertsAfterLock;   // title, text
};
