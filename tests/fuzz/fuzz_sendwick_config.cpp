// Fuzzes the upload client's configuration file: bytes that are no XML set nothing, and a
// missing required element stops the read there.
#include "tests/fuzz/FuzzSupport.h"
#include "uploader/SendwickConfig.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::start(argc, argv, fuzz_support::App::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const SendwickConfig config = SendwickConfig::read(fuzz_support::bytes(data, size));
    // The log switch is read only after every required element.
    if (config.missingElement && config.enableLogging)
        std::abort();
    return 0;
}
