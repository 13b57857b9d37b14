#pragma once
// Every folder the program uses comes from here. The roots follow the XDG layout through
// QStandardPaths, so a test (or the sample run) redirects all of them by HOME / XDG_*_HOME.
#include <QString>

#include <optional>

namespace platform {

// The user's "Application Support" root (XDG data home).
QString applicationSupportRoot();
// applicationSupportRoot()/<name>, created with its parents when missing; empty on failure.
QString applicationSupportFolder(const QString& name);
// The program's caches folder (XDG cache home + "/Tallisk"), created when missing.
QString cachesFolder();
// cachesFolder() + "/Cleanup At Startup", created when missing.
QString cleanupAtStartupFolder();
// Why the program must not read or delete through `path` as its own folder: it is a symbolic
// link (whatever it points to), not a folder, or not owned by the user; nothing when it may.
std::optional<QString> refusalOfOwnFolder(const QString& path);

// The folder of the user-defaults file (XDG config home + "/Tallisk").
QString configFolder();
// Bundle resources: <exe>/../share/tallisk when installed, else resources/ of the source tree.
QString bundleResources();
// Path of a named bundle resource (may not exist).
QString bundleResource(const QString& name);
// Tests point the bundle resources at a folder of their own; an empty path restores the default.
void setBundleResourcesForTests(const QString& path);

} // namespace platform
