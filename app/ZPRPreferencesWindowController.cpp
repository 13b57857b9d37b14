/*
 * Holds two on/off settings in memory, mirrors them in the user defaults, edits them in a lazily
 * built dialog, and replaces the installed forms with a fresh download. Opening the dialog copies
 * the settings into the checkboxes, OK copies them back and saves, and Cancel just hides the
 * window. The forms reset is a small transaction: the Forms folder is renamed aside, the updater
 * downloads into a new one, and finishReset() then deletes the old folder or moves it back. While
 * m_reset has a value such a transaction is open; whoever ends it empties m_reset first, so it is
 * ended once.
 */
#include "app/ZPRPreferencesWindowController.h"

#include "app/ZPRFormUpdater.h"
#include "app/ZPRLegalWindowControllers.h"
#include "base/DirectoryLocations.h"
#include "platform/Files.h"
#include "platform/Presenter.h"
#include "platform/SystemLog.h"
#include "platform/TextEncoding.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// The first two keys hold integers and the third a string list. restoreForms() needs both
// kRestoreForms and kListOfForms, so the list alone reopens nothing.
const QString kRestoreForms = QStringLiteral("restoreFormsFromPreviousSession");
const QString kEnableEfileLogging = QStringLiteral("enableEfileLogging");
const QString kListOfForms = QStringLiteral("listOfForms");

// A function-local static, so the slot is made on first use. Emptying it destroys the controller
// with its window, and the next sharedInstance() call builds a new one.
std::unique_ptr<ZPRPreferencesWindowController>& holder()
{
    static std::unique_ptr<ZPRPreferencesWindowController> controller;
    return controller;
}

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

// An error of the forms reset, as the alert shows it: the description as its title, the
// recovery suggestion as its text.
void showError(const QString& description, const QString& suggestion, QWidget* window)
{
    // An empty suggestion is replaced by a fixed sentence, so callers may pass {} when they have
    // no advice to give.
    platform::Presenter::shared().alert(
        description, suggestion.isEmpty() ? QStringLiteral("No recovery suggestion exists for this error.") : suggestion,
        {QStringLiteral("OK")}, window);
}

} // namespace

ZPRPreferencesWindowController& ZPRPreferencesWindowController::sharedInstance()
{
    auto& controller = holder();
    if (!controller) {
        // The constructor is private, so std::make_unique could not reach it; hence the plain new.
        // The static below registers the clean-up once, however many controllers are made after
        // resets.
        controller.reset(new ZPRPreferencesWindowController);
        // Its windows go before the application does.
        static const bool cleanedUp = (qAddPostRoutine(&ZPRPreferencesWindowController::resetSharedInstance), true);
        Q_UNUSED(cleanedUp);
    }
    return *controller;
}

void ZPRPreferencesWindowController::resetSharedInstance() { holder().reset(); }

ZPRPreferencesWindowController::ZPRPreferencesWindowController() { loadPreferencesFromDisk(); }

ZPRPreferencesWindowController::~ZPRPreferencesWindowController() = default;

void ZPRPreferencesWindowController::loadPreferencesFromDisk()
{
    // Any non-zero integer counts as on, and saving normalises it: a stored 5 loads as true and is
    // written back as 1.
    m_restoreFormsFromPreviousSession = defaults().integer(kRestoreForms).value_or(0) != 0;
    m_enableEfileLogging = defaults().integer(kEnableEfileLogging).value_or(0) != 0;
}

void ZPRPreferencesWindowController::savePreferencesToDisk()
{
    // The defaults are stored and synced before the switch file is tried, so a failure there
    // cannot keep the settings from being saved.
    defaults().setInteger(kRestoreForms, m_restoreFormsFromPreviousSession ? 1 : 0);
    defaults().setInteger(kEnableEfileLogging, m_enableEfileLogging ? 1 : 0);
    defaults().sync();
    // The upload client reads the switch when it starts; without it it does not log, which is
    // all a failed write costs, so the preferences are kept all the same.
    QString error;
    const auto path = efileLogConfigPath();
    if (!path || !platform::writeFileAtomically(*path, platform::toLatin1(m_enableEfileLogging ? QStringLiteral("1") : QStringLiteral("0")), &error))
        platform::systemLog(QStringLiteral("The e-file logging switch could not be written: %1").arg(error));
}

std::optional<QString> ZPRPreferencesWindowController::efileLogConfigPath()
{
    const auto folder = DirectoryLocations::efilingApplicationSupportDirectory();
    return folder ? std::optional(QStringLiteral("%1/%2").arg(*folder, QStringLiteral("Efilelog.config"))) : std::nullopt;
}

std::optional<QStringList> ZPRPreferencesWindowController::restoreForms()
{
    // Reads the defaults rather than the members, so it works without a controller. No value means
    // that nothing is to be restored; a stored but empty list is still returned as a list.
    if (defaults().integer(kRestoreForms).value_or(0) == 0 || !defaults().contains(kListOfForms))
        return std::nullopt;
    return defaults().stringList(kListOfForms);
}

void ZPRPreferencesWindowController::saveFormsForRestore(const QStringList& paths)
{
    // Stored whether or not reopening is switched on, since the setting is applied when the list
    // is read.
    defaults().setStringList(kListOfForms, paths);
}

// ---- The window ----

void ZPRPreferencesWindowController::makeWindow()
{
    // The dialog has no parent and belongs to m_window. The layouts hand the widgets made below to
    // it, so the raw member pointers stay valid just as long as m_window does.
    m_window = std::make_unique<QDialog>();
    m_window->setObjectName(QStringLiteral("preferencesWindow"));
    m_window->setWindowTitle(QStringLiteral("Preferences"));
    auto* layout = new QVBoxLayout(m_window.get());

    auto* general = new QGroupBox(QStringLiteral("General"));
    auto* generalLayout = new QVBoxLayout(general);
    m_restoreButton = new QCheckBox(QStringLiteral("Reopen the forms of the previous session at start"));
    m_restoreButton->setObjectName(QStringLiteral("restoreButton"));
    m_efileLoggingButton = new QCheckBox(QStringLiteral("Keep a log of e-file uploads (for Technical Support)"));
    m_efileLoggingButton->setObjectName(QStringLiteral("efileLoggingButton"));
    generalLayout->addWidget(m_restoreButton);
    generalLayout->addWidget(m_efileLoggingButton);
    layout->addWidget(general);

    auto* forms = new QGroupBox(QStringLiteral("Forms"));
    auto* formsLayout = new QFormLayout(forms);
    m_lastReleaseLabel = new QLabel;
    m_lastReleaseLabel->setObjectName(QStringLiteral("lastReleaseLabel"));
    m_lastDownloadLabel = new QLabel;
    m_lastDownloadLabel->setObjectName(QStringLiteral("lastDownloadLabel"));
    formsLayout->addRow(QStringLiteral("Installed forms release:"), m_lastReleaseLabel);
    formsLayout->addRow(QStringLiteral("Last forms update:"), m_lastDownloadLabel);
    m_downloadFormsButton = new QPushButton(QStringLiteral("Reset Forms..."));
    m_downloadFormsButton->setObjectName(QStringLiteral("downloadFormsButton"));
    m_downloadFormsButton->setToolTip(QStringLiteral("Delete the installed forms and download them again"));
    formsLayout->addRow(QString(), m_downloadFormsButton);
    layout->addWidget(forms);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);

    connect(m_downloadFormsButton, &QPushButton::clicked, this, &ZPRPreferencesWindowController::handleDownloadFormsButton);
    connect(buttons, &QDialogButtonBox::accepted, this, &ZPRPreferencesWindowController::handleOKButton);
    // Closing the window is a cancel.
    connect(m_window.get(), &QDialog::rejected, this, &ZPRPreferencesWindowController::handleCancelButton);
    // Cancel goes through reject(), as Escape and the close box do, so one rejected signal covers
    // them all. OK goes straight to handleOKButton(), which hides the window itself.
    connect(buttons, &QDialogButtonBox::rejected, m_window.get(), &QDialog::reject);
    shell_windows::centreWindow(*m_window);
}

void ZPRPreferencesWindowController::openPreferencesWindow()
{
    if (!m_window)
        makeWindow();
    const ZPRFormUpdater& updater = ZPRFormUpdater::sharedInstance();
    // Before the first update no release is stored, or release 0, which the updater counts as none.
    const QString release = updater.lastReleaseInstalled();
    m_lastReleaseLabel->setText(release.isEmpty() || release == QLatin1String("0") ? QStringLiteral("none") : release);
    m_lastDownloadLabel->setText(updater.lastUpdatesInstalled());
    // Set again at every opening, which discards ticks left over from a cancelled visit.
    m_restoreButton->setChecked(m_restoreFormsFromPreviousSession);
    m_efileLoggingButton->setChecked(m_enableEfileLogging);
    platform::Presenter::shared().showWindow(*m_window);
}

void ZPRPreferencesWindowController::handleOKButton()
{
    // Before the window exists there are no checkboxes to read, and the settings are saved as they
    // stand in the members.
    if (m_window) {
        m_restoreFormsFromPreviousSession = m_restoreButton->isChecked();
        m_enableEfileLogging = m_efileLoggingButton->isChecked();
    }
    savePreferencesToDisk();
    if (m_window)
        m_window->hide();
}

void ZPRPreferencesWindowController::handleCancelButton()
{
    if (m_window)
        m_window->hide();
}

// ---- The forms reset ----

bool ZPRPreferencesWindowController::Folders::putBack() const
{
    // The target must be gone first, because QDir's rename does not replace an existing folder.
    // Anything a partial download left in Forms is lost here.
    QDir(forms).removeRecursively();
    return QDir().rename(aside, forms);
}

void ZPRPreferencesWindowController::handleDownloadFormsButton()
{
    auto& presenter = platform::Presenter::shared();
    // One worker at a time works on the Forms folder.
    if (m_reset || ZPRFormUpdater::sharedInstance().isUpdating()) {
        presenter.alert(QStringLiteral("Forms reset"),
                        QStringLiteral("The forms are being updated right now. Please try the forms reset again "
                                       "when the update has ended."),
                        {QStringLiteral("OK")}, m_window.get());
        return;
    }
    // The answer is the index of the button: 0 is Yes and goes on, and any other answer leaves the
    // forms untouched.
    if (presenter.alert(QStringLiteral("Forms reset"),
                        QStringLiteral("Are you sure that you want to delete your forms and redownload them? This "
                                       "should generally only be done under advice of Technical Support."),
                        {QStringLiteral("Yes"), QStringLiteral("No")}, m_window.get())
        != 0)
        return;

    const auto support = DirectoryLocations::applicationSupportDirectory();
    if (!support) {
        showError(QStringLiteral("The support folder of Tallisk could not be found."), {}, m_window.get());
        return;
    }
    // Both folders lie side by side in the support folder, so setting the forms aside is a rename
    // and not a copy.
    const Folders folders{*support + QStringLiteral("/Forms"), *support + QStringLiteral("/Forms before reset")};
    // Forms that a reset ended by a crash left aside are the user's forms while nothing has been
    // installed since; otherwise the forms in use have replaced them.
    if (QFileInfo::exists(folders.aside)) {
        // A missing Forms folder counts as empty too, which covers a stop between the rename and
        // the creation of the new folder.
        if (QDir(folders.forms).isEmpty())
            folders.putBack();
        // Looked up again because putBack() may just have moved the folder away. What is left must
        // go, or the rename to the same name further down would fail.
        if (QFileInfo::exists(folders.aside) && !QDir(folders.aside).removeRecursively()) {
            showError(QStringLiteral("The folder \"%1\" could not be removed.").arg(folders.aside),
                      QStringLiteral("Remove it yourself, then try the forms reset again."), m_window.get());
            return;
        }
    }
    if (!QFileInfo(folders.forms).isDir()) {
        showError(QStringLiteral("The folder \"Forms\" could not be removed because it does not exist."), {},
                  m_window.get());
        return;
    }
    if (!QDir().rename(folders.forms, folders.aside)) {
        showError(QStringLiteral("The folder \"Forms\" could not be removed."),
                  QStringLiteral("Check that you may change the folder \"%1\".").arg(*support), m_window.get());
        return;
    }
    // The updater is to find an empty folder. If it cannot be made, the rename is undone at once;
    // m_reset is not set yet, so there is nothing else to unwind.
    if (!QDir().mkpath(folders.forms)) {
        folders.putBack();
        showError(QStringLiteral("The folder \"Forms\" could not be created again."),
                  QStringLiteral("Check that the disk is writable and has free space."), m_window.get());
        return;
    }
    if (m_window)
        m_window->hide();
    // Set once the folders have been moved and before the download starts, since finishReset()
    // does nothing without it, even if the update ends during the starting call.
    m_reset = folders;
    // Quitting stops the download (the updater, made before, stops it first); the old forms go
    // back before the program ends.
    m_quitDuringReset = connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        // Emptying m_reset while taking its value means that an updateEnded arriving later finds
        // no reset and cannot move the folders a second time.
        if (m_reset)
            std::exchange(m_reset, std::nullopt)->putBack();
    });
    // A download that does not start is handled like a failed one: the old forms go back and the
    // user is told.
    if (!startRedownload())
        finishReset(false);
}

// Every release of the index, downloaded and installed again without asking.
bool ZPRPreferencesWindowController::startRedownload()
{
    ZPRFormUpdater& updater = ZPRFormUpdater::sharedInstance();
    // Connected before the update starts, so an end reported from within checkForUpdates() is not
    // missed. Outcomes other than Completed count as failure.
    const auto ended = connect(
        &updater, &ZPRFormUpdater::updateEnded, this,
        [this](ZPRFormUpdater::Outcome outcome) { finishReset(outcome == ZPRFormUpdater::Outcome::Completed); },
        Qt::SingleShotConnection);
    if (updater.checkForUpdates(true, true))
        return true;
    // No update was started, so the single-shot connection is still waiting; left in place, it
    // would answer the end of some later update.
    disconnect(ended);
    return false;
}

void ZPRPreferencesWindowController::finishReset(bool completed)
{
    // From here the reset is settled, and quitting has nothing left to put back. The check below
    // makes a second call harmless.
    disconnect(m_quitDuringReset);
    if (!m_reset)
        return;
    // Emptied before any alert or signal, so isResettingForms() is already false for whoever
    // reacts to them.
    const Folders folders = *std::exchange(m_reset, std::nullopt);
    if (completed) {
        // If some of the old folder survives this, the next reset clears it: Forms is no longer
        // empty then, so the leftovers are removed and not put back.
        QDir(folders.aside).removeRecursively();
    } else if (!folders.putBack()) {
        // The alerts here have no parent window, as the preferences window was hidden when the
        // reset began.
        showError(QStringLiteral("The forms could not be downloaded again, and your previous forms could not be put back."),
                  QStringLiteral("They are kept in the folder \"%1\". Please contact Technical Support.").arg(folders.aside),
                  nullptr);
    } else {
        showError(QStringLiteral("The forms could not be downloaded again."),
                  QStringLiteral("Your previous forms have been put back. Check your internet connection and try "
                                 "again later, or contact Technical Support."),
                  nullptr);
    }
    // Sent after success and failure alike, once the folders are settled and any alert call has
    // returned. A reset refused before the download stage sends nothing.
    emit formsResetEnded(completed);
}
