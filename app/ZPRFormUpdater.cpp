#include "app/ZPRFormUpdater.h"

#include "app/ShellServices.h"
#include "app/ZPRAppDelegate.h"
#include "base/DirectoryLocations.h"
#include "form/FormFileCodec.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Presenter.h"
#include "platform/StoreFiles.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"
#include "platform/Zip.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kDefaultBaseAddress = QStringLiteral("https://updates.tallisk.example/KestrinReleases/ZEL318.0/");
const QString kFormsRelease = QStringLiteral("formsRelease");
const QString kFormsReleaseDate = QStringLiteral("formsReleaseDate");
const QString kAutoUpdateOn = QStringLiteral("autoUpdateOn");

std::unique_ptr<ZPRFormUpdater>& holder()
{
    static std::unique_ptr<ZPRFormUpdater> updater;
    return updater;
}

// What a failed download, unpack or write tells the log.
struct UpdateError {
    QString description;
    QString suggestion;
    bool needsNewerTallisk = false;   // the form is of a version this program does not read
};

void logUpdateError(const UpdateError& error)
{
    platform::systemLog(QStringLiteral("******* Tallisk Update Error *******"));
    platform::systemLog(error.description);
    platform::systemLog(error.suggestion);
}

// What a download needs, read on the main thread so the worker never reads a setting.
struct Server {
    QString base;
    platform::UrlLoader::Options net;
    QByteArray key;

    static Server fromDefaults()
    {
        return {ZPRFormUpdater::baseAddress(), platform::UrlLoader::Options::fromDefaults(), FormFileCodec::scrambleKey()};
    }
    QString address(const ZPRRelease& release, const QString& fileName) const
    {
        return base + QStringLiteral("ZEL318.0.%1/").arg(release.number) + platform::UrlLoader::encodePathSegment(fileName);
    }
};

// Every record of a form-definition file begins with a three-letter tag; a server's error page
// or a binary file does not.
bool readsAsFormDefinition(const QByteArray& text)
{
    const auto letter = [&text](int i) { return i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z')); };
    const bool tagFirst = letter(0) && letter(1) && letter(2) && (text.size() == 3 || QByteArray("\t\r\n").contains(text[3]));
    return tagFirst && !text.contains('\0');
}

// The entry in `folder` that `name` already has, in any letter case, else a new one.
QString pathInFolder(const QString& folder, const QString& name)
{
    return platform::findFileIgnoringCase(folder, name).value_or(QDir(folder).filePath(name));
}

// Downloads `fileName` of `release` as a zip into `zipFolder`, takes its one entry of that name
// and writes it scrambled to `target`. The zip never outlives the call.
std::optional<UpdateError> installFile(const Server& server, const ZPRRelease& release, const QString& fileName,
                                       const QString& zipFolder, const QString& target)
{
    if (!platform::isSafeFileName(fileName))
        return UpdateError{QStringLiteral("The release index names the file \"%1\", which is not a plain file name.").arg(fileName),
                           QStringLiteral("The update server's release index is damaged. Please contact technical support.")};
    const QString zipPath = QDir(zipFolder).filePath(fileName + ".ZIP");
    QFile::remove(zipPath);   // a zip left by an earlier run is never taken for this one's
    const auto fetched = platform::UrlLoader::getToFile(server.address(release, fileName + ".ZIP"), zipPath, server.net);
    if (!fetched.ok)
        return UpdateError{QStringLiteral("The form file \"%1\" of release %2 could not be downloaded.").arg(fileName).arg(release.number),
                           fetched.error};
    const auto names = platform::zipEntryNames(zipPath);
    QString error = QStringLiteral("The download is not a readable zip archive.");
    std::optional<QByteArray> text;
    if (names && std::all_of(names->begin(), names->end(), platform::isSafeFileName))
        text = platform::readZipEntry(zipPath, fileName, release.password, &error, qint64(64) << 20);
    else if (names)
        error = QStringLiteral("The archive holds an entry that is not a plain file name.");
    QFile::remove(zipPath);
    if (!text)
        return UpdateError{QStringLiteral("The form file \"%1\" of release %2 could not be unpacked.").arg(fileName).arg(release.number),
                           error};
    if (!readsAsFormDefinition(*text))
        return UpdateError{QStringLiteral("The download of \"%1\" of release %2 is not a form-definition file.").arg(fileName).arg(release.number),
                           QStringLiteral("The form was not installed. Please try the update again later.")};
    // The form window's own rule: a file it would not read, or would refuse as damaged, is never installed.
    const QByteArray installed = ZPRFormUpdater::convertTXTtoYDL(*text, server.key);
    if (const std::optional<QString> refusal = FormFileCodec::refusalOf(installed, server.key))
        return UpdateError{QStringLiteral("The form file \"%1\" of release %2 %3.").arg(fileName).arg(release.number).arg(*refusal),
                           QStringLiteral("The release was not installed. Please contact technical support."),
                           FormFileCodec::unreadVersionOf(FormFileCodec::readRecords(installed, server.key)).has_value()};
    if (!platform::writeFileAtomically(target, installed, &error))
        return UpdateError{QStringLiteral("The form file \"%1\" could not be written.").arg(fileName), error};
    return std::nullopt;
}

// The release's list file: only its expected entry, into the download folder. Nothing reads it,
// so every failure is ignored.
void downloadFormsDotTxt(const Server& server, const ZPRRelease& release, const QString& downloadDir)
{
    const QString name = QStringLiteral("FORMS.TXT");
    const QString zipPath = downloadDir + "/" + name + ".ZIP";
    QFile::remove(zipPath);
    if (platform::UrlLoader::getToFile(server.address(release, name + ".ZIP"), zipPath, server.net).ok) {
        if (const auto text = platform::readZipEntry(zipPath, name, release.password, nullptr, qint64(16) << 20))
            platform::writeFileAtomically(downloadDir + "/" + name, *text);
    }
    QFile::remove(zipPath);
}

// ---- The install beside the Forms folder ----
// A release goes in whole or not at all. It is built in "Forms.staging" beside the Forms folder
// (a copy of the installed forms with the release's files written over them), renamed
// "Forms.ready" once whole, and then put in place: the Forms folder becomes "Forms.previous", the
// ready one becomes the Forms folder, and the previous one goes. A start that finds one of these
// names finishes what they say (finishUnfinishedInstall).

QString besideForms(const QString& formsDir, const char* state) { return formsDir + QLatin1Char('.') + QLatin1String(state); }

bool renameFolder(const QString& from, const QString& to, QString* error)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *error = QStringLiteral("\"%1\" could not be renamed \"%2\": %3").arg(from, to, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

// A copy is on the disk before the folder holding it replaces the installed one: after a power
// loss the installed forms never come back empty.
bool syncedToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Copies every file of the installed forms into the staging folder.
std::optional<UpdateError> copyInstalledForms(const QString& formsDir, const QString& staging)
{
    QDirIterator files(formsDir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = QDir(formsDir).relativeFilePath(path);
        const QString copy = staging + QLatin1Char('/') + relative;
        QFile source(path);
        if (!QDir().mkpath(QFileInfo(copy).path()) || !source.copy(copy) || !syncedToDisk(copy))
            return UpdateError{QStringLiteral("The installed form \"%1\" could not be copied for the update: %2").arg(relative, source.errorString()),
                               QStringLiteral("Check that the disk has free space. The installed forms were kept.")};
    }
    return std::nullopt;
}

// The ready folder in place of the Forms folder.
std::optional<QString> putReadyInPlace(const QString& formsDir)
{
    const QString ready = besideForms(formsDir, "ready"), previous = besideForms(formsDir, "previous");
    QString error;
    if (!QFileInfo::exists(formsDir)) {
        // A swap cut short after the installed forms moved aside: the ready forms go in before
        // the previous ones are let go, so there is always one whole release on disk.
        if (!renameFolder(ready, formsDir, &error)) {
            QString unused;
            if (QFileInfo::exists(previous))
                renameFolder(previous, formsDir, &unused);
            return error;
        }
        QDir(previous).removeRecursively();
        return std::nullopt;
    }
    if (QFileInfo::exists(previous) && !QDir(previous).removeRecursively())
        return QStringLiteral("\"%1\" could not be removed").arg(previous);
    if (QFileInfo::exists(formsDir) && !renameFolder(formsDir, previous, &error))
        return error;
    if (!renameFolder(ready, formsDir, &error)) {
        // The installed forms stay in use; the ready ones wait for the next start.
        QString unused;
        renameFolder(previous, formsDir, &unused);
        return error;
    }
    QDir(previous).removeRecursively();
    return std::nullopt;
}

// ---- Panels ----

// The question whether to install a newer release.
class UpdateQuestionPanel : public QDialog {
public:
    explicit UpdateQuestionPanel(const QString& releaseLabel)
    {
        setObjectName(QStringLiteral("updateAvailableWindow"));
        setWindowTitle(QStringLiteral("Forms Update"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("A newer release of the forms is available:")));
        auto* label = new QLabel(releaseLabel);
        label->setObjectName(QStringLiteral("formsReleaseInfoLabel"));
        layout->addWidget(label);
        layout->addWidget(new QLabel(QStringLiteral("Do you want to install it now?")));
        autoUpdateCheckbox = new QCheckBox(QStringLiteral("Install future form releases without asking"));
        autoUpdateCheckbox->setObjectName(QStringLiteral("autoUpdateCheckbox"));
        layout->addWidget(autoUpdateCheckbox);
        auto* buttons = new QDialogButtonBox;
        buttons->addButton(QStringLiteral("Install"), QDialogButtonBox::AcceptRole)->setDefault(true);
        buttons->addButton(QStringLiteral("Not Now"), QDialogButtonBox::RejectRole);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }
    QCheckBox* autoUpdateCheckbox;
};

} // namespace

class ZPRFormUpdater::ProgressPanel : public QDialog {
public:
    explicit ProgressPanel(ZPRFormUpdater& updater)
    {
        setObjectName(QStringLiteral("updateInProgressPanel"));
        setWindowTitle(QStringLiteral("Updating Forms"));
        auto* layout = new QVBoxLayout(this);
        releaseLabel = new QLabel;
        releaseLabel->setObjectName(QStringLiteral("updateReleaseLabel"));
        fileLabel = new QLabel;
        fileLabel->setObjectName(QStringLiteral("updateFileLabel"));
        progress = new QProgressBar;
        progress->setObjectName(QStringLiteral("updateProgress"));
        auto* cancel = new QPushButton(QStringLiteral("Cancel"));
        cancel->setObjectName(QStringLiteral("cancelDownloadButton"));
        connect(cancel, &QPushButton::clicked, this, [&updater] { updater.handleCancelDownloadButton(); });
        for (QWidget* widget : std::initializer_list<QWidget*>{releaseLabel, fileLabel, progress, cancel})
            layout->addWidget(widget);
        resize(420, sizeHint().height());
    }
    void startRelease(qint64 release, int files)
    {
        releaseLabel->setText(QStringLiteral("Installing forms release %1").arg(release));
        progress->setRange(0, std::max(files, 1));
        progress->setValue(0);
    }
    void startFile(const QString& name)
    {
        progress->setValue(std::min(progress->value() + 1, progress->maximum()));
        fileLabel->setText(name);
    }

    QLabel* releaseLabel;
    QLabel* fileLabel;
    QProgressBar* progress;
};

// ---- The updater ----

struct ZPRFormUpdater::Job {
    QList<ZPRRelease> releases;   // in ascending release number
    qint64 installedRelease = 0;
    Server server;
    QString downloadDir;
    QString formsDir;
};

QString ZPRFormUpdater::baseAddress()
{
    QString base = platform::UserDefaults::standard().stringOr(baseAddressKey, kDefaultBaseAddress).trimmed();
    if (base.isEmpty())
        base = kDefaultBaseAddress;
    return base.endsWith('/') ? base : base + '/';
}

ZPRFormUpdater& ZPRFormUpdater::sharedInstance()
{
    auto& updater = holder();
    if (!updater)
        updater.reset(new ZPRFormUpdater);
    return *updater;
}

void ZPRFormUpdater::resetSharedInstance() { holder().reset(); }

ZPRFormUpdater::ZPRFormUpdater()
{
    m_releaseData.parseWithURL(baseAddress() + "releaseindex.xml", platform::UrlLoader::Options::fromDefaults());
    // A download still running at quit stops at once, before the application's objects go.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &ZPRFormUpdater::abortUpdate);
}

ZPRFormUpdater::~ZPRFormUpdater() { abortUpdate(); }

void ZPRFormUpdater::abortUpdate()
{
    m_abort = true;
    m_updateCancelled = true;
    if (m_worker.joinable())
        m_worker.join();
    m_panel.reset();
    m_updating = false;
}

QDialog* ZPRFormUpdater::progressPanel() const { return m_panel.get(); }

bool ZPRFormUpdater::checkForUpdates(bool force, bool reset)
{
    // One update at a time: a second would share the folders and the choice being recorded.
    if (m_updating)
        return false;
    auto& defaults = platform::UserDefaults::standard();
    const qint64 installed = reset ? 0 : defaults.integer(kFormsRelease).value_or(0);
    m_autoUpdate = defaults.boolValue(kAutoUpdateOn);
    const qint64 latest = m_releaseData.latestRelease();
    if (latest <= installed)
        return false;

    ZPRAppDelegate* delegate = ZPRAppDelegate::shared();
    if (delegate)
        delegate->setShowFormsDuringOpen(false);
    if (!m_autoUpdate && !force) {
        UpdateQuestionPanel question(m_releaseData.getReleaseLabel(latest));
        m_updateCancelled = false;
        if (platform::Presenter::shared().runDialog(question) != QDialog::Accepted) {
            m_updateCancelled = true;
            if (delegate)
                delegate->setShowFormsDuringOpen(true);
            return false;
        }
        m_autoUpdate = question.autoUpdateCheckbox->isChecked();
    }
    updateForms(installed);
    m_openHeldForms = !reset;
    // The preferences' forms reset tells its own failure, with the forms it put back.
    m_tellFailure = !reset;
    return true;
}

bool ZPRFormUpdater::updateForms(qint64 installedRelease)
{
    if (m_updating)
        return false;
    if (m_worker.joinable())
        m_worker.join();
    const auto support = DirectoryLocations::applicationSupportDirectory();
    Job job{m_releaseData.releases(), installedRelease, Server::fromDefaults(), pathToDownloadDir(),
            support ? *support + "/Forms" : QString()};
    // Oldest first, so that a newer release's copy of a form is the one that stays.
    std::stable_sort(job.releases.begin(), job.releases.end(),
                     [](const ZPRRelease& a, const ZPRRelease& b) { return a.number < b.number; });
    if (!job.formsDir.isEmpty())
        QDir().mkpath(job.formsDir);
    job.server.net.cancel = &m_abort;

    m_updateCancelled = false;
    m_abort = false;
    m_updating = true;
    m_openHeldForms = false;
    m_tellFailure = true;
    m_latestRelease = 0;
    m_panel = std::make_unique<ProgressPanel>(*this);
    platform::Presenter::shared().showWindow(*m_panel);
    m_worker = std::thread([this, job] { runUpdate(job); });
    return true;
}

void ZPRFormUpdater::post(std::function<void()> call)
{
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

// On the worker. The new forms are written into a folder beside the Forms folder and put in
// place in one step only when every file has arrived and reads as a form, so a failed, cancelled
// or killed update leaves the installed forms as they were.
void ZPRFormUpdater::runUpdate(const Job& job)
{
    const QString staging = besideForms(job.formsDir, "staging");
    std::optional<UpdateError> failure;
    const auto outcome = [&]() -> std::pair<Outcome, qint64> {
        qint64 lastRelease = 0;
        if (job.formsDir.isEmpty()) {
            failure = UpdateError{QStringLiteral("There is no folder for the forms."),
                                  QStringLiteral("Check that the disk is writable and has free space.")};
            return {Outcome::Failed, 0};
        }
        finishUnfinishedInstall(job.formsDir);
        if (!QDir().mkpath(staging)) {
            failure = UpdateError{QStringLiteral("The folder for the new forms could not be created."),
                                  QStringLiteral("Check that the disk is writable and has free space.")};
            return {Outcome::Failed, 0};
        }
        if ((failure = copyInstalledForms(job.formsDir, staging)))
            return {Outcome::Failed, 0};
        for (const ZPRRelease& release : job.releases) {
            if (release.number <= job.installedRelease)
                continue;
            lastRelease = std::max(lastRelease, release.number);
            const int files = int(std::clamp<qint64>(release.fileCount.toLongLong(), 0, INT_MAX));
            post([this, number = release.number, files] { if (m_panel) m_panel->startRelease(number, files); });
            downloadFormsDotTxt(job.server, release, job.downloadDir);
            for (const ZPRReleaseFile& file : release.files) {
                if (m_updateCancelled)
                    return {Outcome::Cancelled, 0};
                if (!file.isFormDefinition())
                    continue;
                post([this, name = file.fileName] { if (m_panel) m_panel->startFile(name); });
                const QString target = platform::isSafeFileName(file.fileName) ? pathInFolder(staging, file.fileName) : QString();
                if ((failure = installFile(job.server, release, file.fileName, job.downloadDir, target)))
                    return {Outcome::Failed, 0};
            }
        }
        if (m_updateCancelled)
            return {Outcome::Cancelled, 0};
        QString error;
        if (!renameFolder(staging, besideForms(job.formsDir, "ready"), &error)) {
            failure = UpdateError{QStringLiteral("The new forms could not be made ready."), error};
            return {Outcome::Failed, 0};
        }
        if (const std::optional<QString> notInPlace = putReadyInPlace(job.formsDir)) {
            // Finished at the next start.
            failure = UpdateError{QStringLiteral("The new forms could not be put in place."), *notInPlace};
            return {Outcome::Failed, 0};
        }
        return {Outcome::Completed, lastRelease};
    }();
    QDir(staging).removeRecursively();
    if (failure)
        logUpdateError(*failure);
    post([this, outcome, failure] { finishUpdate(outcome.first, outcome.second, failure ? failure->description + QLatin1Char(' ') + failure->suggestion : QString()); });
}

void ZPRFormUpdater::finishUnfinishedInstall(const QString& formsDir)
{
    const QString staging = besideForms(formsDir, "staging"), ready = besideForms(formsDir, "ready"),
                  previous = besideForms(formsDir, "previous");
    if (QFileInfo::exists(staging)) {
        QDir(staging).removeRecursively();
        platform::systemLog(QStringLiteral("A forms update that did not end was rolled back; the installed forms in %1 are kept.").arg(formsDir));
    }
    if (QFileInfo(ready).isDir()) {
        if (const std::optional<QString> error = putReadyInPlace(formsDir))
            platform::systemLog(QStringLiteral("A forms update that did not end could not be finished: %1.").arg(*error));
        else
            platform::systemLog(QStringLiteral("A forms update that did not end was finished; its forms are in %1.").arg(formsDir));
    } else if (QFileInfo(previous).isDir()) {
        QString error;
        if (QFileInfo::exists(formsDir))
            QDir(previous).removeRecursively();
        else if (!renameFolder(previous, formsDir, &error))
            platform::systemLog(QStringLiteral("The forms could not be put back in place: %1.").arg(error));
    }
    // A form file written through the missing-file road and killed before its rename.
    if (QFileInfo(formsDir).isDir())
        platform::removeUnfinishedWrites(formsDir, {QStringLiteral("*")});
}

void ZPRFormUpdater::finishUpdate(Outcome outcome, qint64 lastRelease, const QString& failure)
{
    if (m_worker.joinable())
        m_worker.join();
    if (outcome == Outcome::Completed) {
        m_latestRelease = lastRelease;
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString(kFormsRelease, QString::number(m_latestRelease));
        defaults.setString(kFormsReleaseDate, platform::today().toString(QStringLiteral("MM/dd/yyyy")));
        defaults.setBoolValue(kAutoUpdateOn, m_autoUpdate);
        defaults.sync();
    }
    m_updating = false;
    m_panel.reset();
    if (outcome == Outcome::Failed && !failure.isEmpty() && m_tellFailure)
        platform::Presenter::shared().alert(QStringLiteral("Forms not updated!"),
                                            failure + QStringLiteral(" The installed forms are as they were."),
                                            {QStringLiteral("OK")});
    // The forms the launch held back open now, once; a forms reset of the preferences and the
    // history mode open none.
    const bool openHeldForms = std::exchange(m_openHeldForms, false);
    if (ZPRAppDelegate* delegate = ZPRAppDelegate::shared()) {
        delegate->setShowFormsDuringOpen(true);
        const auto& historyMode = ShellServices::shared().historyMode;
        if (openHeldForms && !(historyMode && historyMode()))
            delegate->checkFormsToLaunch();
    }
    emit updateEnded(outcome);
}

bool ZPRFormUpdater::updateForm(const QString& name, const QString& folder, bool* needsNewerTallisk)
{
    if (needsNewerTallisk)
        *needsNewerTallisk = false;
    const QString wanted = QString(name).replace(' ', '_');
    QList<ZPRRelease> newestFirst = m_releaseData.releases();
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [](const ZPRRelease& a, const ZPRRelease& b) { return a.number > b.number; });
    for (const ZPRRelease& release : newestFirst) {
        for (const ZPRReleaseFile& file : release.files) {
            if (file.fileName.compare(wanted, Qt::CaseInsensitive) != 0)
                continue;
            const QString target = QDir(folder).filePath(file.fileName);
            if (const auto error = installFile(Server::fromDefaults(), release, file.fileName, folder, target)) {
                logUpdateError(*error);
                if (needsNewerTallisk)
                    *needsNewerTallisk = error->needsNewerTallisk;
                return false;
            }
            return true;
        }
    }
    return false;
}

void ZPRFormUpdater::installFonts()
{
    if (m_fontWarningGiven)
        return;
    m_fontWarningGiven = true;
    post([] {
        const int answer = platform::Presenter::shared().alert(
            QStringLiteral("Missing required resources!"),
            QStringLiteral("One of more required fonts are missing from your computer. Do you want to install them now?"),
            {QStringLiteral("No"), QStringLiteral("Yes")});
        if (answer == 1 && ZPRAppDelegate::shared())
            ZPRAppDelegate::shared()->installFonts();
    });
}

QString ZPRFormUpdater::lastReleaseInstalled() const
{
    return platform::UserDefaults::standard().stringOr(kFormsRelease, {});
}

QString ZPRFormUpdater::lastUpdatesInstalled() const
{
    const QString date = platform::UserDefaults::standard().stringOr(kFormsReleaseDate, {});
    return date.isEmpty() ? QStringLiteral("Never") : date;
}

QString ZPRFormUpdater::pathToDownloadDir()
{
    const QString path = platform::cleanupAtStartupFolder() + "/Tallisk Downloads";
    QDir().mkpath(path);
    return path;
}

QByteArray ZPRFormUpdater::convertTXTtoYDL(const QByteArray& text, const QByteArray& key)
{
    QByteArray bytes = text;
    FormFileCodec::scramble(bytes, key);
    return bytes;
}
