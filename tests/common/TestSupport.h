#pragma once
// Shared helpers of every test program.
#include <QString>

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

} // namespace testing_support
