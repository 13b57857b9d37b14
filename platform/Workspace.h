#pragma once
// The desktop's file manager and default browser.
#include <QString>
#include <QUrl>

namespace platform {

// Opens the folder that holds `path` in the file manager. False when there is no such file.
bool revealInFileManager(const QString& path);
// Opens a web or mail address in the default program, or a local document in the program for its
// type. Other schemes, and local programs or desktop launchers, are refused (false).
bool openUrl(const QUrl& url);

} // namespace platform
