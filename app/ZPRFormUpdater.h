#pragma once
// Keeps the installed forms current from the update server: the release index at first use,
// the question whether to install a newer release, the download of every newer release on one
// background worker, the single missing form on request and the once-per-run font question.
#include "app/ZPRReleaseData.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QDialog;

class ZPRFormUpdater : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Completed, Cancelled, Failed };

    // The user default with the server's address of the releases (HTTPS, ending in "/").
    static inline const QString baseAddressKey = QStringLiteral("formsUpdateBaseAddress");
    static QString baseAddress();

    // Made on first use, which fetches and parses the release index (synchronously).
    static ZPRFormUpdater& sharedInstance();
    // Tests: ends a running update and drops the updater, so the next use fetches the index again.
    static void resetSharedInstance();
    ~ZPRFormUpdater() override;

    // Compares the newest release with the installed one and starts an update (asking first
    // unless automatic updates are on or `force`). True when an update was started. An update
    // started without `reset` (the launch's) opens the held-back forms when it ends.
    bool checkForUpdates(bool force, bool reset);
    // Shows the progress panel and starts the worker for every release newer than
    // `installedRelease`. False (and nothing happens) while an update runs.
    bool updateForms(qint64 installedRelease);
    // Fetches the form `name` (blanks read as "_") from the newest release that lists it into
    // `folder`, on the calling thread. False when no release lists it or it could not be installed;
    // `needsNewerTallisk` then says whether it was refused as a form version this program does not read.
    bool updateForm(const QString& name, const QString& folder, bool* needsNewerTallisk = nullptr);
    // Asks once per run whether missing fonts should be installed.
    void installFonts();

    // At a start, before the forms are read or an update begins: an install killed while it was
    // built is rolled back, one killed while it was put in place is finished, and what killed
    // writes left in the Forms folder is removed.
    static void finishUnfinishedInstall(const QString& formsDir);

    QString lastReleaseInstalled() const;
    QString lastUpdatesInstalled() const;
    static QString pathToDownloadDir();
    // A downloaded form text as the bytes of an installed form file.
    static QByteArray convertTXTtoYDL(const QByteArray& text, const QByteArray& key);

    const ZPRReleaseData& releaseData() const { return m_releaseData; }
    void setReleaseData(const ZPRReleaseData& data) { m_releaseData = data; }
    bool fontWarningGiven() const { return m_fontWarningGiven; }
    void setFontWarningGiven(bool given) { m_fontWarningGiven = given; }
    bool isUpdating() const { return m_updating; }
    // The release recorded by the last completed update of this run.
    qint64 latestRelease() const { return m_latestRelease; }
    // The progress panel while an update runs, else null.
    QDialog* progressPanel() const;

    // The progress panel's cancel button: the worker stops before its next file.
    void handleCancelDownloadButton() { m_updateCancelled = true; }

signals:
    // On the main thread, after the defaults are written and the held-back forms are opened.
    void updateEnded(ZPRFormUpdater::Outcome outcome);

private:
    struct Job;
    class ProgressPanel;

    ZPRFormUpdater();
    void runUpdate(const Job& job);
    void post(std::function<void()> call);
    void finishUpdate(Outcome outcome, qint64 lastRelease, const QString& failure);
    void abortUpdate();

    ZPRReleaseData m_releaseData;
    std::thread m_worker;
    std::atomic<bool> m_updateCancelled{false};
    std::atomic<bool> m_abort{false};   // the updater goes away: even a running download stops
    bool m_updating = false;
    bool m_openHeldForms = false;
    bool m_tellFailure = true;
    bool m_autoUpdate = false;
    bool m_fontWarningGiven = false;
    qint64 m_latestRelease = 0;
    std::unique_ptr<ProgressPanel> m_panel;
};
