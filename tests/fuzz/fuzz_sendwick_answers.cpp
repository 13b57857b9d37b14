// Fuzzes what the upload client reads from the server: the EIN check's answer, the session
// answer "KEY|URL", and the addresses the server's pages navigate to (upload pages and the
// closing address with its filing identifier and amount).
#include "tests/fuzz/FuzzSupport.h"
#include "uploader/PageRules.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::start(argc, argv, fuzz_support::App::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString answer = QString::fromUtf8(fuzz_support::bytes(data, size));
    sendwick::einIsEnrolled(answer);
    const sendwick::SessionReply session = sendwick::parseSessionReply(answer);
    // A part is kept only when it is not empty.
    if ((session.sessionKey && session.sessionKey->isEmpty()) || (session.baseUploadUrl && session.baseUploadUrl->isEmpty()))
        std::abort();
    if (session.sessionKey) {
        sendwick::redactedKey(*session.sessionKey);
        if (session.baseUploadUrl)
            sendwick::redactedUrl(*session.baseUploadUrl);
    }
    sendwick::isHeaderUploadUrl(answer);
    sendwick::isPayloadUploadUrl(answer);
    if (const std::optional<sendwick::ClosingAddress> closing = sendwick::closingAddress(answer))
        sendwick::closingStatus(*closing);
    sendwick::redactedUrl(answer);
    return 0;
}
