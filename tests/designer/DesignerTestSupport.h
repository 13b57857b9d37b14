#pragma once
// A clean dictionary for each test: fresh user folders, no shared objects, and the bundle
// resources pointed at a fixture folder (or at an empty one).
#include "base/DirectoryLocations.h"
#include "designer/HeadlessApp.h"
#include "designer/RemoteDriveAccess.h"
#include "designer/TagListModel.h"
#include "designer/WQDManager.h"
#include "designer/WQDStore.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "tests/common/TestSupport.h"

#include <QDir>

namespace designer_tests {

inline QString fixture(const QString& name) { return QStringLiteral(TALLISK_FIXTURES "/") + name; }

// `bundle`: a fixture folder name; empty: a folder without any seed.
inline void freshDictionary(const QString& bundle = QString())
{
    testing_support::resetUserFolders();
    WQDManager::resetSharedInstance();
    WQDStore::resetSharedManager();
    TagListModel::resetSharedInstance();
    HeadlessApp::resetSharedInstance();
    RemoteDriveAccess::resetSharedInstance();
    platform::setBundleResourcesForTests(bundle.isEmpty() ? testing_support::makeTempFolder(QStringLiteral("bundle"))
                                                          : fixture(bundle));
}

inline QString storePath() { return WQDStore::sharedManager().storePath(); }

// Puts a fixture store where the dictionary looks for it.
inline void installStore(const QString& name = QStringLiteral("store/WQDItems.xml"))
{
    QDir().mkpath(QFileInfo(storePath()).absolutePath());
    QFile::remove(storePath());
    QFile::copy(fixture(name), storePath());
}

inline QStringList tagsAndColumns(const WQDItemList& items)
{
    QStringList out;
    for (const WQDItemPtr& item : items)
        out << QStringLiteral("%1/%2").arg(item->tag).arg(item->column);
    return out;
}

} // namespace designer_tests
