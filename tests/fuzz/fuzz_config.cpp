// Fuzzes the launch configuration a calling program leaves behind: its keys are read, and what
// the launch would open is worked out. Whatever the file names, the form opened is a file of the
// installed Forms folder and the data file one of the configuration's own folder.
#include "app/ZPRConfigFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::start(argc, argv, fuzz_support::App::Widgets);
    return 0;
}

namespace {

bool inside(const QString& path, const QString& folder)
{
    return path.isEmpty() || QDir::cleanPath(path).startsWith(QDir::cleanPath(folder) + QLatin1Char('/'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZPRConfigFile::resetSharedInstance();
    ZPRConfigFile& config = ZPRConfigFile::sharedInstance();
    config.readConfigText(fuzz_support::bytes(data, size));
    // An encrypted data file would start the outside decryption tool.
    if (config.dataFileIsEncrypted())
        return 0;
    const std::optional<ShellServices::FormToOpen> open = config.configuredForm();
    if (open && (!inside(open->formPath, fuzz_support::home()) || !inside(open->wqdPath, ZPRConfigFile::pathToConfig())
                 || open->formPath.contains(QLatin1String("/../")))) {
        fprintf(stderr, "form \"%s\", data \"%s\"\n", qPrintable(open->formPath), qPrintable(open->wqdPath));
        std::abort();
    }
    fuzz_support::clearAlerts();
    return 0;
}
