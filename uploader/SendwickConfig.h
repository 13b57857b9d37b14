#pragma once
// The client configuration prtowlbn.CFG that the program writes for each upload: Mac Roman XML
// without a declaration, every value in a "value" attribute.
#include <QByteArray>
#include <QString>
#include <optional>

struct SendwickConfig {
    std::optional<QString> ein;
    std::optional<QString> vendor;
    std::optional<QString> isTest;
    std::optional<QString> customerNumber;   // the empty text when a readable file has none
    std::optional<QString> header;
    std::optional<QString> payload;
    std::optional<QString> logFilePath;
    std::optional<QString> outputFilePath;
    std::optional<bool> enableLogging;
    // A required element is missing: reading stopped there (the fields before it are kept).
    std::optional<QString> missingElement;

    // Nothing is set when the bytes are not well-formed XML.
    static SendwickConfig read(const QByteArray& bytes);
};
