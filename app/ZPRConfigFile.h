#pragma once
// The launch configuration that a calling accounting program leaves in the "Cleanup At Startup"
// folder (KestrinConfig.ini beside its payroll-data file), the hand-off of an encrypted data file
// to the outside decryption tool, and the removal of the handed-over files once the window opened
// from them has closed.
#include "app/ShellServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class ZPRFormWindowController;

class ZPRConfigFile : public QObject {
    Q_OBJECT
public:
    // The values of the configuration, one per key, in the order of the keys.
    enum Field { Mode, Form, DataFile, Company, CompanyDir, HelpFile, StartDate, EndDate, VendorCode,
                 ProductName, Key, FieldCount };

    static ZPRConfigFile& sharedInstance();
    // Tests start from a configuration that was never read.
    static void resetSharedInstance();

    // The folder the calling program writes into, and its configuration file there.
    static QString pathToConfig();
    static QString configFilePath();
    // Whether the hand-off folder is a real folder of the user's (no link), where handed-over
    // files may be read and removed; logged when it is not.
    static bool handOffFolderIsOwn();
    // The one derivation of the plain file the decryption tool writes: a final ".wqx" (any case)
    // becomes ".wqd". Nothing for a path that does not end in ".wqx".
    static std::optional<QString> plainDataPath(const QString& path);

    // Takes the configuration file as it is now, as a hand-off that waits to be read: a later
    // hand-off writes over the file, so a start takes it before anything can keep it waiting, and
    // one handed over meanwhile is taken at once. False when there is none; when it is refused (a
    // hand-off folder that is a link, another user's or no folder, a configuration that names no
    // key) the user is told once, and what the program may remove of it goes.
    bool takeConfigFile();
    bool hasWaitingHandOff() const;
    // Reads the oldest waiting hand-off into the values, taking the file first when none waits
    // and none was taken since the last read;
    // false when there is none (the values stay as they were). Keys the file does not name keep
    // their earlier values; a file that is not UTF-8 changes nothing.
    bool readConfigFile();
    // A quit before the waiting hand-offs were opened: their files go.
    void dropWaitingHandOffs();
    // Whether the window was opened from a hand-off, whose data file goes when it closes.
    bool openedFromHandOff(const ZPRFormWindowController* controller) const;
    // The keys of a configuration file's bytes; false, with nothing changed, when they are not UTF-8.
    bool readConfigText(const QByteArray& bytes);

    QString value(Field field) const { return m_values[field]; }
    void setValue(Field field, const QString& value) { m_values[field] = value; }
    QString form() const { return m_values[Form]; }
    QString dataFile() const { return m_values[DataFile]; }
    QString key() const { return m_values[Key]; }
    QString company() const { return m_values[Company]; }
    QString vendorCode() const { return m_values[VendorCode]; }
    // Set by a read whose Mode is "History"; never cleared.
    bool historyMode() const { return m_historyMode; }
    void setHistoryMode(bool historyMode) { m_historyMode = historyMode; }
    bool dataFileIsEncrypted() const;

    // What the launch opens: the installed form and the data file (decrypted first when it is
    // encrypted). Nothing when no form is named. Empty paths when the configuration names a form or
    // data file that is not a plain name inside its folder: then nothing is opened at all.
    std::optional<ShellServices::FormToOpen> configuredForm();
    // The window opened from the last configuredForm, or null when its set could not be read. The
    // configuration's files are removed when the last window opened from it closes.
    void formOpened(ZPRFormWindowController* controller);
    // Decrypts a data file chosen for a merge and answers the plain file to read; a path without
    // ".wqx" is answered as it is. Nothing when the decryption failed (the user was told).
    std::optional<QString> convertWQXFromMerge(const QString& path) const;

private:
    using Values = std::array<QString, FieldCount>;
    // The files of one read configuration, and the windows opened from it; the values of one
    // taken but not read yet.
    struct HandOff {
        int read = 0;
        QStringList names;
        std::vector<QPointer<ZPRFormWindowController>> windows;
        std::optional<Values> waiting;
        bool hasWindow() const;
    };

    ZPRConfigFile() = default;
    // The keys a configuration's bytes name, read into `values`; nothing when they are not UTF-8.
    static std::optional<int> readConfigText(const QByteArray& bytes, Values& values);
    static bool takeLine(const QString& line, Values& values);
    static QStringList handOffNames(const Values& values);
    void refuseHandOff(const QString& text) const;
    void startHandOff(const Values& values);
    void windowClosed(ZPRFormWindowController* controller);
    void finishHandOff(int read);
    void cleanupDataFiles(const QStringList& names) const;

    Values m_values;
    bool m_historyMode = false;
    std::vector<HandOff> m_handOffs;   // reads whose files are not removed yet, oldest first
    int m_reads = 0;
    int m_current = 0;                 // the hand-off whose values were read last
    bool m_takenSinceRead = false;
    std::optional<int> m_claim;        // the read the next formOpened belongs to
};

// Runs the outside decryption tool on `inputPath`, which writes the plain file `outputPath`, and
// waits for it (with a bound, the user default "cyphrelTimeout" in seconds). True when the tool
// ended with status 0 and the plain file exists; otherwise the user was told, and a plain file
// this run left behind is removed. The key reaches only the tool's argument vector.
bool launchCyphrelHelper(const QString& inputPath, const QString& outputPath, const QString& key);
// The tool's path: the user default "cyphrelPath", else the bundle resource "Cyphrel".
QString cyphrelProgram();
