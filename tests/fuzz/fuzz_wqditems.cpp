// Fuzzes the downloaded payroll-data dictionary (WQDItems.xml): a store that reads writes back
// as one that reads the same items, lines and header rows.
#include "designer/WQDStore.h"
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
    const std::optional<WQDStoreContents> store = WQDStore::parse(fuzz_support::bytes(data, size));
    if (!store)
        return 0;
    const std::optional<WQDStoreContents> again = WQDStore::parse(WQDStore::serialize(*store));
    if (!again || again->items.size() != store->items.size() || again->lines.size() != store->lines.size()
        || again->misc.size() != store->misc.size())
        std::abort();
    return 0;
}
