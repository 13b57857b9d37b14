// Fuzzes the form-name alias map: any Latin-1 text gives entries, each with the name it is
// looked up by and the name it answers.
#include "form/ZPRAliasManager.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::start(argc, argv, fuzz_support::App::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZPRAliasManager::parse(QString::fromLatin1(fuzz_support::bytes(data, size)));
    return 0;
}
