// Fuzzes the header of an archived filing: its element texts are read and its company is made
// current in the company store, made from the header when the store lacks it.
#include "company/ZPRCompanyData.h"
#include "efile/ZPRArchiveHeaderParser.h"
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
    ZPRCompanyData::resetSharedInstance();
    ZPRArchiveHeaderParser parser;
    parser.parse(fuzz_support::bytes(data, size));
    parser.makeCompanyCurrent(QStringLiteral("fuzz header"));
    // The EIN kept is the text of the header's TaxPayerEIN element.
    if (parser.ein() != parser.parsedCompany().value(QStringLiteral("TaxPayerEIN")))
        std::abort();
    fuzz_support::clearAlerts();
    return 0;
}
