// One e-file run of a form window: the signing step of 94x returns, the filing files in a
// private work folder, the payload, the upload client's configuration, the client itself (the
// program waits for it) and the history entry of an upload the client confirmed.
#include "efile/ZPREFiling.h"
#include "efile/EFilingAlerts.h"
#include "efile/ZPRArchiveManager.h"
#include "efile/ZPREFileSigningStep.h"

#include "base/DirectoryLocations.h"
#include "base/ZPRUtilities.h"
#include "company/ZPRCompanyData.h"
#include "form/ZPRForm.h"
#include "platform/ChildProcess.h"
#include "platform/Files.h"
#include "platform/Presenter.h"
#include "platform/SystemLog.h"
#include "platform/TextEncoding.h"
#include "platform/UserDefaults.h"
#include "platform/Zip.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <csignal>

namespace {

const QString kPayloadFolder = QStringLiteral("ZPR_Payload");
const QString kResponseFile = QStringLiteral("efile response.xml");
const QString kSignatureFile = QStringLiteral("efileSignature.png");
const QString kNoSuggestion = QStringLiteral("Please contact Technical Support about resolving this error.");

void errorAlert(const QString& text, QWidget* window)
{
    platform::Presenter::shared().alert(QStringLiteral("Error!"), text, {QStringLiteral("Cancel")}, window);
}

void workFileAlert(const QString& description, QWidget* window)
{
    platform::Presenter::shared().alert(description, kNoSuggestion, {QStringLiteral("OK")}, window);
}

// The client's files hold the EIN and paths to the filing: the user's own, replaced whole.
bool writePrivateFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)
        || file.write(bytes) != bytes.size() || !file.flush()) {
        *error = file.errorString();
        file.close();
        QFile::remove(path);
        return false;
    }
    return true;
}

bool isFormToSign(qint32 formType, const QString& internalTitle)
{
    if (formType != 0 && formType != 4)
        return false;
    for (const char* number : {"940", "941", "943", "944", "945"}) {
        if (internalTitle.contains(QLatin1String(number)))
            return true;
    }
    return false;
}

// The filing identifier of the client's status line "KFID = <id>, Invoice = <amount>", or
// nothing when the upload did not end with one.
QString filingIdentifier(const QString& status)
{
    static const QString prefix = QStringLiteral("KFID = ");
    if (!status.startsWith(prefix))
        return QString();
    return status.mid(prefix.size()).section(QLatin1Char(','), 0, 0).trimmed();
}

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// The clicks and keys that reached the program while it waited for the client: they were made
// on a window that could not answer, and acting on them now would run a second filing.
class InputDropper : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return isUserInput(event->type()); }
};

void dropInputMadeMeanwhile()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!qobject_cast<QGuiApplication*>(application))
        return;
    InputDropper dropper;
    application->installEventFilter(&dropper);
    // What the window system queued is delivered now, into the filter; no timer or other
    // source runs meanwhile (a quit signal's among them waits for the window's own loop).
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    application->removeEventFilter(&dropper);
}

} // namespace

ZPREFilingServices& ZPREFilingServices::shared()
{
    static ZPREFilingServices services;
    return services;
}

QString ZPREFiling::defaultEFileClientPath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/tallisk/sendwick"));
}

void ZPREFiling::efileForm(qint64 option)
{
    m_abortEFile = false;
    m_efileCenterOption = option;
    const ZPRForm* first = m_formSet.value(0);
    if (!first) {
        m_lastError = -1;
        m_lastErrorReason = QStringLiteral("The form set has no pages.");
        return;
    }
    m_formType = first->returnFormType();
    m_internalTitle = first->internalTitle;
    if (m_formType == 0 || m_formType == 4 || m_formType == 8 || m_formType == 10 || m_formType == 11)
        m_formState = QStringLiteral("FE");
    m_pathToSignatureFile.clear();
    m_signatureImage.clear();
    if (!isFormToSign(m_formType, m_internalTitle)) {
        startEFileProcess();
        return;
    }
    // The signing window comes up alone.
    m_progress.reset();
    const auto& services = ZPREFilingServices::shared();
    ZPREFileSigningStep* signing = services.signingStep ? services.signingStep() : nullptr;
    if (!signing) {
        m_lastError = -1;
        m_lastErrorReason = QStringLiteral("No signing window.");
        return;
    }
    signing->openSigningWindow(m_formWindow);
    // The window starts with nothing chosen; the choice arrives with startEFileProcess.
    m_signatureResult = signing->getResult(this);
    if (m_signatureResult == 3 || m_signatureResult == -1)
        m_lastError = -1;
}

void ZPREFiling::startEFileProcess()
{
    m_signatureImage.clear();
    runEFile();
}

void ZPREFiling::startEFileProcess(qint64 signatureResult, const QByteArray& signatureImage)
{
    m_signatureResult = signatureResult;
    m_signatureImage = signatureImage;
    runEFile();
}

void ZPREFiling::abortEFileProcess(const QString& reason)
{
    m_lastErrorReason = reason;
    m_lastError = -1;
}

void ZPREFiling::cancelSigning()
{
    const auto& services = ZPREFilingServices::shared();
    if (ZPREFileSigningStep* signing = services.signingStep ? services.signingStep() : nullptr)
        signing->cancelRunOf(this);
}

void ZPREFiling::startProgress()
{
    const auto& services = ZPREFilingServices::shared();
    m_progress = services.makeProgress ? services.makeProgress(m_formWindow) : nullptr;
}

void ZPREFiling::showStep(const QString& what)
{
    if (!m_progress)
        startProgress();
    progressStep(what, 0);
}

void ZPREFiling::endSteps() { m_progress.reset(); }

void ZPREFiling::progressStep(const QString& what, qint64 units)
{
    if (m_progress)
        m_progress->step(what, units);
}

void ZPREFiling::progressAdvance(qint64 done)
{
    if (m_progress)
        m_progress->advance(done);
}

void ZPREFiling::runEFile()
{
    m_lastError = 0;
    // Writing and packing a large set takes a while: the window shows how far it is and answers.
    // The window's own steps for the run may have opened it already.
    if (!m_progress)
        startProgress();
    const bool uploaded = writeEFiles() && !m_abortEFile && efile();
    m_progress.reset();
    if (!uploaded)
        m_lastError = -1;
    // Every way out removes the files: the contents hold every SSN of the set.
    cleanUpAfterEFile();
}

bool ZPREFiling::writeEFiles()
{
    // What an earlier run left (the program ended while the client ran) goes first.
    m_workFolder.reset();
    m_configFilePath = DirectoryLocations::efileClientConfigurationPath().value_or(QString());
    if (!m_configFilePath.isEmpty())
        QFile::remove(m_configFilePath);
    auto folder = std::make_unique<QTemporaryDir>(ZPRArchiveManager::pathToWorkDir() + QStringLiteral("/efile-XXXXXX"));
    if (!folder->isValid()) {
        workFileAlert(folder->errorString(), m_formWindow);
        return false;
    }
    m_workFolder = std::move(folder);
    const QDir dir(m_workFolder->path());
    m_pathToHeaderFile = dir.filePath(QStringLiteral("header.xml"));
    progressStep(QStringLiteral("Writing the filing header..."), 0);
    if (!writeHeader(m_pathToHeaderFile))
        return false;
    m_pathToDataFile = dir.filePath(ZPRArchiveManager::returnContentsFileName());
    progressStep(QStringLiteral("Writing the filing contents..."), m_formSet.size());
    if (!writeContents(m_pathToDataFile))
        return false;
    m_pathToSignatureFile.clear();
    if (!m_signatureImage.isEmpty()) {
        const QString path = dir.filePath(kSignatureFile);
        QString error;
        if (!platform::writeFileAtomically(path, m_signatureImage, &error)) {
            EFilingAlerts::fileError(path, error, m_formWindow);
            return false;
        }
        m_pathToSignatureFile = path;
    }
    m_body.clear();
    platform::writeFileAtomically(dir.filePath(kResponseFile), QByteArray());
    return true;
}

QString ZPREFiling::buildPayloadFile()
{
    if (!m_workFolder)
        return QString();
    const QDir dir(m_workFolder->path());
    const QString folder = dir.filePath(kPayloadFolder);
    if (!QDir().mkpath(folder)) {
        platform::systemLog(QStringLiteral("Error: Create folder failed %1").arg(folder));
        return QString();
    }
    // Each file goes in under its own name; the path names it there from now on.
    const auto moveIn = [&folder](QString& path) {
        const QString moved = folder + QLatin1Char('/') + QFileInfo(path).fileName();
        if (!QFile::rename(path, moved))
            return false;
        path = moved;
        return true;
    };
    if (!moveIn(m_pathToDataFile) || (!m_pathToSignatureFile.isEmpty() && !moveIn(m_pathToSignatureFile)))
        return QString();
    const QString payload = dir.filePath(QStringLiteral("payload.zip"));
    QString error;
    constexpr qint64 kPackingUnits = 100;
    progressStep(QStringLiteral("Packing the filing..."), kPackingUnits);
    if (!platform::zipFolder(folder, payload, QString(), platform::ZipEncryption::Aes256, &error,
                             [this](double done) { progressAdvance(qint64(done * kPackingUnits)); })) {
        platform::systemLog(QStringLiteral("Error: payload not written: %1").arg(error));
        return QString();
    }
    return payload;
}

bool ZPREFiling::efile()
{
    const QString support = pathToASF();
    m_pathToLogFile = support + QStringLiteral("/efilelog.txt");
    m_pathToOutputFile = support + QStringLiteral("/efileResponse.txt");
    const QString writeFailed = QStringLiteral("Could not write the eFile client configuration. Please contact technical support.");
    QString error;
    // The status is read after the upload: an old one must not survive.
    if (support.isEmpty() || !writePrivateFile(m_pathToOutputFile, QByteArray(), &error)) {
        errorAlert(writeFailed, m_formWindow);
        return false;
    }

    m_pathToEFileClient = platform::UserDefaults::standard().stringOr(QLatin1String(kSendwickPathSetting), defaultEFileClientPath());
    const QFileInfo client(m_pathToEFileClient);
    if (!client.isFile() || !client.isExecutable()) {
        errorAlert(QStringLiteral("The Kestrin eFile client component is missing. Please contact technical support."), m_formWindow);
        return false;
    }
    m_pathToPayloadFile = buildPayloadFile();
    if (m_pathToPayloadFile.isEmpty()) {
        errorAlert(QStringLiteral("Could not create efile payload. Please contact technical support."), m_formWindow);
        return false;
    }

    m_body.clear();
    m_indent = 0;
    const auto value = [this](const char* name, const QString& text) {
        addLine(QStringLiteral("<%1 value=\"%2\" />").arg(QLatin1String(name), ZPRUtilities::validateXML(text)));
    };
    openElement(QStringLiteral("<config>"));
    openElement(QStringLiteral("<id>"));
    value("ein", m_ein);
    value("vendor", m_vendorCode);
    value("isTest", QStringLiteral("false"));
    closeElement(QStringLiteral("</id>"));
    openElement(QStringLiteral("<files>"));
    value("header", m_pathToHeaderFile);
    value("payload", m_pathToPayloadFile);
    value("enablelogging", QStringLiteral("true"));
    value("logfilepath", m_pathToLogFile);
    value("outputfilepath", m_pathToOutputFile);
    if (!m_pathToSignatureFile.isEmpty())
        value("EfileSignatureFile", m_pathToSignatureFile);
    closeElement(QStringLiteral("</files>"));
    closeElement(QStringLiteral("</config>"));
    const QByteArray config = platform::toMacRoman(m_body);
    m_body.clear();

    const std::optional<QString> configPath = DirectoryLocations::efileClientConfigurationPath();
    m_configFilePath = configPath.value_or(QString());
    if (!configPath || !writePrivateFile(*configPath, config, &error)) {
        errorAlert(writeFailed, m_formWindow);
        return false;
    }
    // The client's window comes up alone.
    m_progress.reset();
    return launchEFileClient();
}

bool ZPREFiling::launchEFileClient()
{
    const auto& services = ZPREFilingServices::shared();
    const bool logging = services.enableEfileLogging && services.enableEfileLogging();
    // The client reads nothing from us; a write to a pipe it closed must not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    platform::ChildOptions options;
    options.collectOutput = false;
    // A logout or a quit signal while the client runs ends the client, then the program.
    options.endOnQuitSignal = true;
    // The program waits here, handling no events, until the client has ended: the sheets just
    // closed leave the screen, and the window under them is drawn again, before it does. No user
    // input is taken meanwhile, so a second click cannot start a run inside this one, and what
    // was clicked or typed meanwhile is dropped once the client has ended.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const platform::ChildResult child = platform::runChildProcess(
        m_pathToEFileClient, {logging ? QStringLiteral("1") : QStringLiteral("0")}, options);
    dropInputMadeMeanwhile();
    const QString notFiled = QStringLiteral("The filing was not e-filed.");
    const QString status = QString::fromLocal8Bit(platform::readWholeFile(m_pathToOutputFile).value_or(QByteArray())).trimmed();
    if (child.endedForQuit) {
        // The program quits: no alert. An upload the client had confirmed is still kept.
        platform::systemLog(QStringLiteral("The eFile client was ended, since Tallisk was asked to quit."));
        if (!filingIdentifier(status).isEmpty()) {
            m_lastFiled = Filed{QDateTime::currentDateTime(), filingIdentifier(status)};
            archiveEFile();
            cleanUpAfterEFile();
            return true;
        }
        m_lastError = 1;
        m_lastErrorReason = QStringLiteral("The eFile client was ended, since Tallisk was asked to quit.");
        return false;
    }
    if (!child.started) {
        m_lastError = 1;
        m_lastErrorReason = QStringLiteral("pid less than zero, error occured during eFile client launch.");
        errorAlert(QStringLiteral("The Kestrin eFile client could not be started. Please contact technical support."), m_formWindow);
        return false;
    }
    if (child.signaled) {
        m_lastError = 1;
        m_lastErrorReason = QStringLiteral("EFile client failed in WIFEXITED(childStatus).");
        platform::Presenter::shared().alert(notFiled, QStringLiteral("The Kestrin eFile client ended unexpectedly."),
                                            {QStringLiteral("OK")}, m_formWindow);
        return false;
    }
    if (child.exitCode != 0 || filingIdentifier(status).isEmpty()) {
        m_lastError = 1;
        m_lastErrorReason = status;
        platform::Presenter::shared().alert(
            notFiled, status.isEmpty() ? QStringLiteral("The Kestrin eFile client reported no result.") : status,
            {QStringLiteral("OK")}, m_formWindow);
        return false;
    }
    m_lastFiled = Filed{QDateTime::currentDateTime(), filingIdentifier(status)};
    archiveEFile();
    cleanUpAfterEFile();
    dropInputMadeMeanwhile();
    // The client's window has closed: without a word here the clerk would not know it went.
    const QString title = m_formTitle.isEmpty() ? m_internalTitle : m_formTitle;
    platform::Presenter::shared().alert(
        QStringLiteral("The return was e-filed."),
        QStringLiteral("%1 was e-filed. Its filing identifier is %2. The Filing History lists it as \"EFiled\".")
            .arg(title.isEmpty() ? QStringLiteral("The return") : QStringLiteral("\"%1\"").arg(title),
                 m_lastFiled->identifier),
        {QStringLiteral("OK")}, m_formWindow, platform::AlertStyle::Informational);
    return true;
}

void ZPREFiling::cleanUpAfterEFile()
{
    for (const QString& path : {m_pathToHeaderFile, m_pathToPayloadFile, m_pathToSignatureFile, m_pathToDataFile}) {
        if (!path.isEmpty())
            QFile::remove(path);
    }
    if (m_workFolder) {
        QFile::remove(m_workFolder->filePath(kResponseFile));
        QDir(m_workFolder->filePath(kPayloadFolder)).removeRecursively();
    }
    if (!m_configFilePath.isEmpty())
        QFile::remove(m_configFilePath);
    m_workFolder.reset();
}

void ZPREFiling::archiveEFile()
{
    const bool ownProgress = !m_progress;
    if (ownProgress)
        startProgress();
    progressStep(QStringLiteral("Storing the filing in the Filing History..."), 0);
    const auto endProgress = qScopeGuard([&] {
        if (ownProgress)
            m_progress.reset();
    });
    const CompanyRecord* company = ZPRCompanyData::sharedInstance().companyForEIN(m_ein, false);
    ArchiveFiling filing;
    filing.formSet = m_formSet;
    // The files the client uploaded go into the archive as they are: the history keeps what was
    // filed, and a large set is not written a second time. Without them they are written anew.
    const auto takeWorkFile = [](const QString& workFile, const QString& path) {
        if (workFile.isEmpty() || !QFileInfo::exists(workFile))
            return false;
        QFile::remove(path);
        return QFile::rename(workFile, path);
    };
    filing.writeHeader = [this, takeWorkFile, header = m_pathToHeaderFile](const QString& path) {
        return takeWorkFile(header, path) || writeHeader(path);
    };
    filing.writeContents = [this, takeWorkFile, contents = m_pathToDataFile](const QString& path) {
        return takeWorkFile(contents, path) || writeContents(path);
    };
    filing.firstDate = m_firstDate;
    filing.lastDate = m_lastDate;
    // The bar stays busy: the zip's own count runs ahead and behind.
    filing.zipProgress = [this](double) { progressAdvance(0); };
    if (m_lastFiled) {
        filing.ein = m_ein;
        filing.filingIdentifier = m_lastFiled->identifier;
        filing.filedAt = m_lastFiled->filedAt;
    }
    ZPRArchiveManager::sharedInstance().createArchive(company ? company->text(QStringLiteral("name")) : QStringLiteral("Unknown company"),
                                                      QStringLiteral("EFiled"), filing);
}
