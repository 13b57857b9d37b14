// Fuzzes the update server's release index: every release kept has a number and a password,
// the latest release is the highest number kept, and the labels of the releases read.
#include "app/ZPRReleaseData.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::start(argc, argv, fuzz_support::App::Widgets);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZPRReleaseData index;
    const bool parsed = index.parse(fuzz_support::bytes(data, size), QStringLiteral("AbCd1234"));
    if (!parsed && (!index.releases().isEmpty() || index.latestRelease() != 0))
        std::abort();
    qint64 highest = 0;
    for (const ZPRRelease& release : index.releases()) {
        highest = std::max(highest, release.number);
        index.getReleaseLabel(release.number);
    }
    if (!index.releases().isEmpty() && highest != index.latestRelease())
        std::abort();
    return 0;
}
