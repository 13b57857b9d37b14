// Fuzzes the unpacking of a portable filing file (a password-protected zip that holds a roadmap
// and form files), as the program unpacks one a user opens. Nothing is ever written outside
// the restore folder, and the form found is a file inside it.
//
// The zip reader takes a path, as it reads the user's file where it lies: each input is written
// to a file of the run first.
#include "efile/ZPRArchiveManager.h"
#include "platform/Files.h"
#include "platform/SystemLog.h"
#include "platform/Zip.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::start(argc, argv, fuzz_support::App::Core);
    return 0;
}

namespace {

// Every file below the home folder but the input itself and the restore folders.
QStringList filesOutsideRestore(const QString& restoreRoot, const QString& input)
{
    static const QString log = QFileInfo(platform::systemLogPath()).absoluteFilePath();
    QStringList files;
    QDirIterator it(fuzz_support::home(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path != input && path != log && !path.startsWith(restoreRoot + QLatin1Char('/')))
            files.append(path);
    }
    files.sort();
    return files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString input = fuzz_support::home() + QStringLiteral("/Filing.zip");
    platform::writeFileAtomically(input, fuzz_support::bytes(data, size));
    ZPRArchiveManager& manager = ZPRArchiveManager::sharedInstance();
    const QString restoreRoot = QFileInfo(ZPRArchiveManager::pathToTempDir()).absoluteFilePath();
    const QStringList before = filesOutsideRestore(restoreRoot, input);
    platform::zipEntryNames(input);
    platform::readZipEntry(input, ZPRArchiveManager::returnRoadmapFileName(), QStringLiteral("fuzz-password"));
    const std::optional<RestoredFiling> restored = manager.unpackPortableFile(input, QStringLiteral("fuzz-password"));
    if (restored) {
        const QString folder = QFileInfo(restored->folder).absoluteFilePath();
        if (!folder.startsWith(restoreRoot + QLatin1Char('/'))
            || !QFileInfo(restored->firstForm).absoluteFilePath().startsWith(folder + QLatin1Char('/')))
            std::abort();
    }
    if (filesOutsideRestore(restoreRoot, input) != before)
        std::abort();
    ZPRArchiveManager::removeTemporaryFolders();
    fuzz_support::clearAlerts();
    return 0;
}
