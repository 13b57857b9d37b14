// Fuzzes the payroll-item name matches: only lines of five columns make entries.
#include "import/ZPRWQDNameMatching.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::start(argc, argv, fuzz_support::App::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wqd::nameMatchesFromText(fuzz_support::bytes(data, size));
    return 0;
}
