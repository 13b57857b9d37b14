// Fuzzes the XML property lists the program keeps (company store, filing history, a filing's
// roadmap): whatever reads as a list writes back as one that reads again, and the company store
// reads its companies from it.
#include "company/ZPRCompanyData.h"
#include "platform/Plist.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::start(argc, argv, fuzz_support::App::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray xml = fuzz_support::bytes(data, size);
    if (const std::optional<QVariant> root = platform::plistFromXml(xml)) {
        const QByteArray again = platform::plistToXml(*root);
        if (!again.isEmpty() && !platform::plistFromXml(again))
            std::abort();
    }
    if (const auto companies = companiesFromPlistXml(xml)) {
        // The companies read write back as a store that reads the same count.
        const auto reread = companiesFromPlistXml(companiesToPlistXml(*companies));
        if (!reread || reread->size() != companies->size())
            std::abort();
    }
    return 0;
}
