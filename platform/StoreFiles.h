#pragma once
// What a store does with its file beyond writing it whole: a file that does not read as what it
// holds is moved out of the way, and what writes killed half way left beside it is removed.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace platform {

// A store's file that does not read as what it should hold is moved out of the way beside it,
// as "<base>-unreadable-<yyyyMMdd-HHmmss>[-<n>].<suffix>", so that no later write replaces it;
// the log says where it went and that `contents` (e.g. "the company list") starts empty. False,
// logged too, when it could not be moved: the file must then be left as it is.
bool setAsideUnreadableFile(const QString& path, const QString& reason, const QString& contents,
                            QString* aside = nullptr);
// How a store names itself when its file does not read.
struct StoreDescription {
    QString title;        // the alert's title ("Filing history not read!")
    QString name;         // the alert's name of the file ("The filing history")
    QString contents;     // the log's name of what starts empty ("the filing history")
    QString startsEmpty;  // after the file was kept aside ("the history starts empty")
    QString whileKept;    // while the file stays in its place ("no filing is added to the history
                          // until it can be read")
    QString note;         // a last sentence of the alert, or empty
};
enum class StoreFileState { Missing, Read, SetAside, Kept };
// Reads a store's file at its start: `take` gets the bytes and answers false, with the reason,
// when they are not what the store holds. A file that reads but does not parse is set aside
// (setAsideUnreadableFile); one that cannot be read, or not moved, stays where it is (Kept), and
// the store must then never write in its place. Either way the log says so and the user is told
// once, by one alert.
StoreFileState readStoreFile(const QString& path, const StoreDescription& store,
                             const std::function<bool(const QByteArray& bytes, QString* reason)>& take);
// What readStoreFile does with a file that did not read as the store's (`readable`: its bytes
// were read, but are not what it holds): sets it aside or leaves it, and logs it. Answers the
// state (SetAside or Kept) and the text of the alert that tells the user, for the caller to show.
std::pair<StoreFileState, QString> keepUnreadableStoreFile(const QString& path, const StoreDescription& store,
                                                           bool readable, QString reason);

// Removes what writes killed half way left in `folder` beside files whose names match one of
// `names` (wildcards): the scratch copy of writeFileAtomically and of the user defaults
// ("<name>.writing-XXXXXX"), of a zip ("<name>.partial-XXXXXX"), and what Qt's settings writer
// and libzip put beside such a copy (its name plus ".XXXXXX" or ".lock"). A name without one of
// those markers is the user's (e.g. "Companies.plist.backup") and is kept, and so is a scratch
// copy that a write still running holds locked. For a start, when no other run of the program
// writes in the folder.
void removeUnfinishedWrites(const QString& folder, const QStringList& names);

} // namespace platform
