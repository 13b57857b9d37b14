#include "app/ZPRConfigFile.h"

#include "base/DirectoryLocations.h"
#include "platform/ChildProcess.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Presenter.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"
#include "window/ZPRFormWindowController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QStringDecoder>

#include <algorithm>
#include <memory>

namespace {

const QString kConfigName = QStringLiteral("KestrinConfig.ini");
const std::array<QLatin1String, ZPRConfigFile::FieldCount> kKeys{
    QLatin1String("Mode"),      QLatin1String("Form"),       QLatin1String("DataFile"), QLatin1String("Company"),
    QLatin1String("CompanyDir"), QLatin1String("HelpFile"),  QLatin1String("StartDate"), QLatin1String("EndDate"),
    QLatin1String("VendorCode"), QLatin1String("ProductName"), QLatin1String("Key")};

std::unique_ptr<ZPRConfigFile>& sharedSlot()
{
    static std::unique_ptr<ZPRConfigFile> instance;
    return instance;
}

// The configuration comes from another program: its Form and DataFile name files inside their
// folders and nothing else.
bool isPlainName(const QString& name)
{
    return platform::isSafeFileName(name) && !name.contains(QLatin1String(".."));
}

// Joined by hand: QDir::filePath answers a name that begins with ":" as it stands (a Qt resource).
QString folderPath(const QString& name) { return ZPRConfigFile::pathToConfig() + QLatin1Char('/') + name; }

// A file the calling program wrote, found without regard to case.
QString pathInFolder(const QString& name)
{
    return platform::findFileIgnoringCase(ZPRConfigFile::pathToConfig(), name).value_or(folderPath(name));
}

// The first line end that splits the text at all is the one of the whole file.
QStringList splitLines(const QString& text)
{
    for (const QLatin1String end : {QLatin1String("\r\n"), QLatin1String("\n\r"), QLatin1String("\n")}) {
        QStringList lines = text.split(end);
        if (lines.size() > 1)
            return lines;
    }
    return text.split(QLatin1Char('\r'));
}

// The handed-over files hold every employee's SSN and wages, and the key: while the program
// keeps them they are the user's alone. A link is left as it is, so that no file elsewhere changes.
void makeOwnerOnly(const QString& name)
{
    const std::optional<QString> path = platform::findFileIgnoringCase(ZPRConfigFile::pathToConfig(), name);
    if (path && QFileInfo(*path).isFile() && !QFileInfo(*path).isSymLink())
        QFile::setPermissions(*path, QFile::ReadOwner | QFile::WriteOwner);
}

bool keepDataFiles()
{
    return platform::UserDefaults::standard().integer(QStringLiteral("dontDeleteWQD")).value_or(0) != 0;
}

} // namespace

ZPRConfigFile& ZPRConfigFile::sharedInstance()
{
    auto& slot = sharedSlot();
    if (!slot)
        slot.reset(new ZPRConfigFile);
    return *slot;
}

void ZPRConfigFile::resetSharedInstance() { sharedSlot().reset(); }

QString ZPRConfigFile::pathToConfig() { return platform::cleanupAtStartupFolder(); }

bool ZPRConfigFile::handOffFolderIsOwn()
{
    const QString folder = pathToConfig();
    const std::optional<QString> refusal = platform::refusalOfOwnFolder(folder);
    if (refusal)
        platform::systemLog(QStringLiteral("The hand-off folder %1 is refused, because %2; nothing in it is read or "
                                           "removed.").arg(folder, *refusal));
    return !refusal;
}

QString ZPRConfigFile::configFilePath() { return folderPath(kConfigName); }

std::optional<QString> ZPRConfigFile::plainDataPath(const QString& path)
{
    if (!path.endsWith(QLatin1String(".wqx"), Qt::CaseInsensitive))
        return std::nullopt;
    return path.chopped(3) + QLatin1String("wqd");
}

bool ZPRConfigFile::dataFileIsEncrypted() const { return plainDataPath(dataFile()).has_value(); }

bool ZPRConfigFile::takeConfigFile()
{
    m_takenSinceRead = true;
    const QString folder = pathToConfig();
    const QString path = configFilePath();
    // What is handed over is removed once read: never through a link or in a folder of another
    // user. Told when a configuration is seen through such a folder, or when there is no folder
    // to hand anything over in at all.
    if (const std::optional<QString> refusal = platform::refusalOfOwnFolder(folder)) {
        handOffFolderIsOwn();
        if (QFileInfo::exists(path) || !QFileInfo(folder).isDir())
            refuseHandOff(QStringLiteral("The hand-off folder \"%1\" is refused, because %2, so nothing in it is read "
                                         "or removed. Please contact Technical Support.").arg(folder, *refusal));
        return false;
    }
    if (!QFileInfo::exists(path))
        return false;
    // Keys the file does not name keep the values of the hand-off before it.
    Values values = m_values;
    for (const HandOff& handOff : m_handOffs)
        if (handOff.waiting)
            values = *handOff.waiting;
    const std::optional<int> named = readConfigText(platform::readWholeFile(path).value_or(QByteArray()), values);
    startHandOff(values);
    if (named.value_or(0) == 0) {
        platform::systemLog(QStringLiteral("The launch configuration names no key; nothing is opened from it."));
        refuseHandOff(QStringLiteral("The launch configuration \"%1\" is empty or not UTF-8 text, so nothing is "
                                     "opened from it. Please contact Technical Support.").arg(kConfigName));
        finishHandOff(m_reads);
        return false;
    }
    return true;
}

void ZPRConfigFile::refuseHandOff(const QString& text) const
{
    platform::Presenter::shared().alert(QStringLiteral("Form not opened!"), text, {QStringLiteral("OK")});
}

bool ZPRConfigFile::hasWaitingHandOff() const
{
    return std::any_of(m_handOffs.begin(), m_handOffs.end(), [](const HandOff& h) { return h.waiting.has_value(); });
}

bool ZPRConfigFile::readConfigFile()
{
    // A file taken (or refused, and told) since the last read is not taken again.
    const bool taken = std::exchange(m_takenSinceRead, false);
    if (!hasWaitingHandOff() && (taken || !takeConfigFile())) {
        m_takenSinceRead = false;
        return false;
    }
    m_takenSinceRead = false;
    const auto handOff = std::find_if(m_handOffs.begin(), m_handOffs.end(), [](const HandOff& h) { return h.waiting.has_value(); });
    m_values = *std::exchange(handOff->waiting, std::nullopt);
    m_current = handOff->read;
    if (m_values[Mode].compare(QLatin1String("History"), Qt::CaseInsensitive) == 0) {
        m_historyMode = true;
        if (const auto& showArchiveWindow = ShellServices::shared().showArchiveWindow)
            showArchiveWindow();
    }
    return true;
}

void ZPRConfigFile::dropWaitingHandOffs()
{
    std::vector<int> dropped;
    for (const HandOff& handOff : m_handOffs)
        if (handOff.waiting)
            dropped.push_back(handOff.read);
    for (const int read : dropped) {
        platform::systemLog(QStringLiteral("A launch configuration handed over was not read before the quit; its files go."));
        finishHandOff(read);
    }
}

bool ZPRConfigFile::openedFromHandOff(const ZPRFormWindowController* controller) const
{
    return std::any_of(m_handOffs.begin(), m_handOffs.end(), [controller](const HandOff& h) {
        return std::any_of(h.windows.begin(), h.windows.end(), [controller](const auto& window) { return window == controller; });
    });
}

bool ZPRConfigFile::readConfigText(const QByteArray& bytes)
{
    return readConfigText(bytes, m_values).has_value();
}

std::optional<int> ZPRConfigFile::readConfigText(const QByteArray& bytes, Values& values)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    int named = 0;
    for (const QString& line : splitLines(text))
        named += takeLine(line, values) ? 1 : 0;
    return named;
}

// "key=value": the value ends at the next "=", and neither side is trimmed.
bool ZPRConfigFile::takeLine(const QString& line, Values& values)
{
    const QStringList pieces = line.split(QLatin1Char('='));
    if (pieces.size() < 2)
        return false;
    bool named = false;
    for (int field = 0; field < FieldCount; ++field) {
        if (pieces[0].compare(kKeys[field], Qt::CaseInsensitive) == 0) {
            values[field] = pieces[1];
            named = true;
        }
    }
    return named;
}

std::optional<ShellServices::FormToOpen> ZPRConfigFile::configuredForm()
{
    m_claim.reset();
    QString form = this->form();
    if (form.isEmpty())
        return std::nullopt;
    const QString data = dataFile();
    const char* refused = !isPlainName(form) ? "Form" : !data.isEmpty() && !isPlainName(data) ? "DataFile" : nullptr;
    const std::optional<QString> support = refused ? std::nullopt : DirectoryLocations::applicationSupportDirectory();
    if (!support) {
        platform::systemLog(refused ? QStringLiteral("The launch configuration's %1 is not a file name inside its "
                                                     "folder; nothing is opened.").arg(QLatin1String(refused))
                                    : QStringLiteral("There is no support folder; the configured form is not opened."));
        if (refused) {
            const bool formRefused = !isPlainName(form);
            platform::Presenter::shared().alert(
                QStringLiteral("Form not opened!"),
                QStringLiteral("The launch configuration names the %1 \"%2\", which cannot be a file of its folder, so "
                               "nothing is opened. Please contact Technical Support.")
                    .arg(formRefused ? QStringLiteral("form") : QStringLiteral("data file"), formRefused ? form : data),
                {QStringLiteral("OK")});
        }
        // No window opens from this configuration, so its files go now.
        finishHandOff(m_current);
        return ShellServices::FormToOpen{};
    }
    if (QFileInfo(form).suffix().isEmpty())
        form += QLatin1String(".ydl");
    ShellServices::FormToOpen open{*support + QStringLiteral("/Forms/") + form, QString()};
    if (!data.isEmpty()) {
        // A configuration left behind by an earlier run may name a data file that is gone: the
        // form would open as an empty set. The user is told, and nothing opens from it.
        if (!QFileInfo::exists(pathInFolder(data))) {
            platform::systemLog(QStringLiteral("The launch configuration's data file is not there; nothing is opened."));
            platform::Presenter::shared().alert(
                QStringLiteral("Data file not read!"),
                QStringLiteral("The data file \"%1\" could not be read: there is no such file. The form is not "
                               "opened.").arg(data),
                {QStringLiteral("OK")});
            finishHandOff(m_current);
            return ShellServices::FormToOpen{};
        }
        // A failed decryption still opens the window, with a plain file that does not exist.
        const std::optional<QString> plain = plainDataPath(data);
        if (plain) {
            // A plain file of an earlier hand-off must not pass for what this run decrypts.
            if (QFileInfo(folderPath(*plain)).isFile())
                QFile::remove(folderPath(*plain));
            if (launchCyphrelHelper(pathInFolder(data), folderPath(*plain), key()))
                makeOwnerOnly(*plain);
        }
        open.wqdPath = plain ? folderPath(*plain) : pathInFolder(data);
    }
    if (std::any_of(m_handOffs.begin(), m_handOffs.end(), [this](const HandOff& h) { return h.read == m_current; }))
        m_claim = m_current;
    platform::systemLog(QStringLiteral("The launch configuration opens the form %1 with the data file \"%2\".")
                            .arg(form, data));
    return open;
}

std::optional<QString> ZPRConfigFile::convertWQXFromMerge(const QString& path) const
{
    const std::optional<QString> plain = plainDataPath(path);
    if (!plain)
        return path;
    if (!launchCyphrelHelper(path, *plain, key()))
        return std::nullopt;
    return plain;
}

// ---- The handed-over files ----
// They belong to the windows opened from the configuration that named them: a W-2 set reads its
// data file again when it is filed, so another window's close must leave them alone.

bool ZPRConfigFile::HandOff::hasWindow() const
{
    return std::any_of(windows.begin(), windows.end(), [](const auto& window) { return !window.isNull(); });
}

QStringList ZPRConfigFile::handOffNames(const Values& values)
{
    QStringList names{kConfigName};
    const QString data = values[DataFile];
    if (isPlainName(data)) {
        names << data;
        if (const std::optional<QString> plain = plainDataPath(data))
            names << *plain;
    }
    return names;
}

void ZPRConfigFile::startHandOff(const Values& values)
{
    m_handOffs.push_back({++m_reads, handOffNames(values), {}, values});
    for (const QString& name : m_handOffs.back().names)
        makeOwnerOnly(name);
    // A configuration read earlier that no window holds ends here at the latest; not one that
    // waits to be read, nor the one whose window is opening now.
    std::vector<int> ended;
    for (const HandOff& handOff : m_handOffs) {
        if (handOff.read != m_reads && !handOff.hasWindow() && !handOff.waiting && m_claim != handOff.read)
            ended.push_back(handOff.read);
    }
    for (const int read : ended)
        finishHandOff(read);
}

void ZPRConfigFile::formOpened(ZPRFormWindowController* controller)
{
    const std::optional<int> read = std::exchange(m_claim, std::nullopt);
    const auto handOff = std::find_if(m_handOffs.begin(), m_handOffs.end(), [&](const HandOff& h) { return h.read == read; });
    if (!read || handOff == m_handOffs.end())
        return;
    if (!controller) {
        if (!handOff->hasWindow())
            finishHandOff(*read);
        return;
    }
    handOff->windows.emplace_back(controller);
    connect(controller, &ZPRFormWindowController::windowClosed, this, &ZPRConfigFile::windowClosed,
            Qt::UniqueConnection);
}

void ZPRConfigFile::windowClosed(ZPRFormWindowController* controller)
{
    std::vector<int> ended;
    for (HandOff& handOff : m_handOffs) {
        if (std::erase_if(handOff.windows, [&](const auto& window) { return window == controller; }) > 0
            && !handOff.hasWindow())
            ended.push_back(handOff.read);
    }
    for (const int read : ended)
        finishHandOff(read);
}

// The files of a configuration go once nothing holds them; a name that a configuration still held
// names too (the configuration file always) stays for that one.
void ZPRConfigFile::finishHandOff(int read)
{
    const auto handOff = std::find_if(m_handOffs.begin(), m_handOffs.end(), [&](const HandOff& h) { return h.read == read; });
    if (handOff == m_handOffs.end())
        return;
    QStringList names = handOff->names;
    m_handOffs.erase(handOff);
    for (const HandOff& other : m_handOffs)
        names.removeIf([&](const QString& name) { return other.names.contains(name, Qt::CaseInsensitive); });
    if (!keepDataFiles())
        cleanupDataFiles(names);
}

// Only plain files of the configuration folder are removed; failures are ignored.
void ZPRConfigFile::cleanupDataFiles(const QStringList& names) const
{
    if (!handOffFolderIsOwn())
        return;
    for (const QString& name : names) {
        const std::optional<QString> path = platform::findFileIgnoringCase(pathToConfig(), name);
        if (path && QFileInfo(*path).isFile())
            QFile::remove(*path);
    }
}

// ---- The outside decryption tool ----

namespace {

constexpr qsizetype kMostPathBytes = 1023;
constexpr long long kDefaultTimeoutSeconds = 120;

class BusyCursor {
public:
    BusyCursor() : m_shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_shown;
};

bool decryptionFailed(const QString& outputPath, bool outputExisted, const QString& why)
{
    platform::systemLog(QStringLiteral("Cyphrel: %1; the data file %2 is not read.").arg(why, QFileInfo(outputPath).fileName()));
    if (!outputExisted)
        QFile::remove(outputPath);
    platform::Presenter::shared().alert(QStringLiteral("Error!"),
                                        QStringLiteral("The payroll data file could not be decrypted. Please "
                                                       "contact technical support."),
                                        {QStringLiteral("OK")});
    return false;
}

} // namespace

QString cyphrelProgram()
{
    return platform::UserDefaults::standard().stringOr(QStringLiteral("cyphrelPath"),
                                                       platform::bundleResource(QStringLiteral("Cyphrel")));
}

bool launchCyphrelHelper(const QString& inputPath, const QString& outputPath, const QString& key)
{
    const QString tool = cyphrelProgram();
    if (tool.isEmpty() || !QFileInfo::exists(tool)) {
        platform::Presenter::shared().alert(QStringLiteral("Error!"),
                                            QStringLiteral("The Kestrin Cyphrel component is missing. Please contact "
                                                           "technical support."),
                                            {QStringLiteral("Cancel")});
        return false;
    }
    const bool outputExisted = QFileInfo::exists(outputPath);
    if (inputPath.toUtf8().size() > kMostPathBytes || outputPath.toUtf8().size() > kMostPathBytes)
        return decryptionFailed(outputPath, outputExisted, QStringLiteral("a path is longer than 1023 bytes"));
    const long long seconds = std::max(1LL, platform::UserDefaults::standard()
                                                .integer(QStringLiteral("cyphrelTimeout"))
                                                .value_or(kDefaultTimeoutSeconds));

    platform::ChildResult result;
    {
        BusyCursor busy;
        // The tool takes the input path where a program's own name stands, then the output path
        // and the key. A copy of the key of our own, so that it can be wiped once the call is over.
        QString secret(key.constData(), key.size());
        platform::ChildOptions options;
        options.firstArgument = inputPath;
        options.timeoutMs = int(std::min<long long>(seconds, 86400) * 1000);
        options.wipeArguments = true;
        result = platform::runChildProcess(tool, {outputPath, secret}, options);
        std::fill(secret.begin(), secret.end(), QChar());
    }
    if (!result.started)
        return decryptionFailed(outputPath, outputExisted, QStringLiteral("the tool could not be started"));
    if (result.timedOut)
        return decryptionFailed(outputPath, outputExisted, QStringLiteral("the tool did not end within %1 seconds").arg(seconds));
    if (result.exitCode != 0)
        return decryptionFailed(outputPath, outputExisted, QStringLiteral("the tool ended with status %1").arg(result.exitCode));
    if (!QFileInfo(outputPath).isFile())
        return decryptionFailed(outputPath, outputExisted, QStringLiteral("the tool wrote no plain file"));
    return true;
}
