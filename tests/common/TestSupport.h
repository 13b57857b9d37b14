#pragma once
// Shared helpers of every test program.
#include <QByteArray>
#include <QString>
#include <qnamespace.h>

#include <functional>

class QWidget;

namespace testing_support {

// The temporary HOME of this test program (made by the shared test main, removed at exit).
// XDG_DATA_HOME, XDG_CACHE_HOME and XDG_CONFIG_HOME point inside it.
QString tempHome();
// A fresh empty folder inside the temporary HOME.
QString makeTempFolder(const QString& prefix = QStringLiteral("t"));
// Removes the program's support, cache and config folders, and resets the user defaults,
// so a test starts from a clean user.
void resetUserFolders();
// Path of the source tree (for resources and fixtures).
QString sourceDir();
// Copies every scrambled sample form of `sampleFormsFolder` (the build's SampleForms folder)
// into the Forms folder of the program's support folder, where an installed release keeps its
// forms and where copy layouts and state forms are looked up; answers that Forms folder.
QString installSampleForms(const QString& sampleFormsFolder);

// A key typed while `widget` has the keyboard: pressed and released there, going up to its
// window as far as no control takes it, as a key of the user's goes.
void typeKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// `size` bytes that do not compress, the same for the same seed.
QByteArray randomBytes(qsizetype size, quint32 seed);

// ---- Faults: a full disk, a process killed during a save, a user the system refuses ----
// Each runs its work in a forked child, so a limit or a dropped right never reaches the test
// program, and answers how the child ended. The work's state stays in the child: check what it
// left on disk, or fold the checks into what the work answers.
enum class ChildOutcome { Succeeded, Failed, Killed, NotRun };

// Runs `work` under a file-size limit of `limit` bytes with SIGXFSZ ignored, so a write past the
// limit fails as it would on a full disk.
ChildOutcome runOnFullDisk(qint64 limit, const std::function<bool()>& work);
// Runs `work` under a file-size limit of `limit` bytes with SIGXFSZ's default action, so the
// child is killed in the middle of the write that passes it (answers Killed then).
ChildOutcome runKilledDuringWrite(qint64 limit, const std::function<bool()>& work);
// The superuser ignores permission bits: as root the child first drops to the unprivileged user
// and group (kUnprivilegedId), so the bits bind it as they bind a user. NotRun when it cannot.
ChildOutcome runUnprivileged(const std::function<bool()>& work);
constexpr unsigned kUnprivilegedId = 65534;
// Hands `folder` to the unprivileged user (as root) and lets that user pass through the folders
// above it inside the temporary HOME, so that only the folder's own bits decide.
void openToUnprivileged(const QString& folder);
// The permission bits of a file or folder (e.g. 0600), read back from the file system.
unsigned fileMode(const QString& path);

} // namespace testing_support
