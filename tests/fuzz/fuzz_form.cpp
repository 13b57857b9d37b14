// Fuzzes the reading of an installed form file: the input is the plain form text, scrambled as
// the installer would scramble it, then unscrambled, decoded, split into records and handed to a
// page as the form window does. What the page took must write back out as a form file.
#include "form/FormDefinitionText.h"
#include "form/FormFileCodec.h"
#include "form/ZPRFileObject.h"
#include "form/ZPRForm.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::start(argc, argv, fuzz_support::App::Widgets);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QByteArray key = FormFileCodec::scrambleKey();
    QByteArray file = fuzz_support::bytes(data, size);
    FormFileCodec::scramble(file, key);
    ZPRForm page;
    page.initFormVariables(nullptr);
    // No further page is read from disk: the chain's next file is not the input's.
    if (FormDefinitionText::readRecords(page, FormFileCodec::readRecords(file, key), false))
        page.handlePostFormLoad();
    ZPRFileObject out;
    page.writeFormDefinition(out);
    fuzz_support::clearAlerts();
    return 0;
}
