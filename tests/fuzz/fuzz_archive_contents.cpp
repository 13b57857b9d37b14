// Fuzzes the contents of an archived filing read back into a reopened form set (the e-filer
// tests' set of a matrix page, a page and its continuation, a state form and a transmittal):
// values go to their pages, and pages the set lacks are inserted as copies of the page before.
// Every page inserted stands where it was asked for.
#include "efile/ZPRArchiveContentsParser.h"
#include "tests/efile/FilingFixture.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>

using namespace filing_fixture;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::start(argc, argv, fuzz_support::App::Widgets);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PageSet set = contentsSet(false);
    // A set grows by one page per archived page at most; the cap keeps a run's memory small.
    constexpr qsizetype kMostPages = 64;
    ZPRArchiveContentsParser parser;
    parser.setFormSet(&set.pages, [&set](ZPRForm& source, qsizetype index) -> ZPRForm* {
        if (set.pages.size() >= kMostPages || index < 0 || index > set.pages.size())
            return nullptr;
        return insertCopy(set, source, index);
    });
    if (!parser.parse(fuzz_support::bytes(data, size)))
        std::abort();
    if (set.pages.size() != qsizetype(set.owned.size()))
        std::abort();
    fuzz_support::clearAlerts();
    return 0;
}
