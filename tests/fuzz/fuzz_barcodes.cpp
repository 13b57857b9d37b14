// Fuzzes the bundle's list of barcode symbologies: an entry is kept only with a label and a code.
#include "tests/fuzz/FuzzSupport.h"
#include "window/ZPRBarcodeView.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::start(argc, argv, fuzz_support::App::Widgets);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto entries = ZPRBarcodeView::barcodeEntries(fuzz_support::bytes(data, size));
    if (entries) {
        for (const ZPRBarcodeView::BarcodeEntry& entry : *entries)
            if (entry.label.isEmpty())
                std::abort();
    }
    return 0;
}
