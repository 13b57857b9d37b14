#pragma once
// What a store does with its file beyond writing it whole: a file that does not read as what it
// holds is moved out of the way, and what writes killed half way left beside it is removed.
#include <QString>
#include <QStringList>

namespace platform {

// A store's file that does not read as what it should hold is moved out of the way beside it,
// as "<base>-unreadable-<yyyyMMdd-HHmmss>[-<n>].<suffix>", so that no later write replaces it;
// the log says where it went and that `contents` (e.g. "the company list") starts empty. False,
// logged too, when it could not be moved: the file must then be left as it is.
bool setAsideUnreadableFile(const QString& path, const QString& reason, const QString& contents,
                            QString* aside = nullptr);
// Removes what writes killed half way left in `folder` beside files whose names match one of
// `names` (wildcards): the scratch copy of writeFileAtomically and of the user defaults
// ("<name>.writing-XXXXXX"), of a zip ("<name>.partial-XXXXXX"), and what Qt's settings writer
// and libzip put beside such a copy (its name plus ".XXXXXX" or ".lock"). A name without one of
// those markers is the user's (e.g. "Companies.plist.backup") and is kept. Only for a start, when
// no write of them can be running.
void removeUnfinishedWrites(const QString& folder, const QStringList& names);

} // namespace platform
