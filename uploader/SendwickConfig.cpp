/*
 * Turns the bytes of the configuration into optional fields. It decodes and parses the text, then
 * walks a table that pairs each path with a field and stops at the first required element that is
 * absent. The order of the table therefore decides which fields are kept and which path
 * missingElement reports.
 */
#include "uploader/SendwickConfig.h"

#include "platform/TextEncoding.h"

#include <pugixml.hpp>

SendwickConfig SendwickConfig::read(const QByteArray& bytes)
{
    SendwickConfig config;
    // The file has no declaration but is written in Mac Roman, so it is decoded before parsing.
    const QByteArray text = platform::fromMacRoman(bytes).toUtf8();
    pugi::xml_document document;
    if (!document.load_buffer(text.constData(), size_t(text.size()), pugi::parse_default, pugi::encoding_utf8))
        return config;
    const pugi::xml_node root = document.document_element();
    if (!root)
        return config;

    // An element without a "value" attribute gives an empty text, as pugixml returns an empty
    // value for it; nullopt means that the element itself is absent.
    const auto value = [&root](const char* path) -> std::optional<QString> {
        const pugi::xpath_node found = root.select_node(path);
        if (!found)
            return std::nullopt;
        return QString::fromUtf8(found.node().attribute("value").value());
    };
    struct Field { const char* path; std::optional<QString> SendwickConfig::*field; };
    static const Field fields[] = {
        {"./id/ein", &SendwickConfig::ein},           {"./id/vendor", &SendwickConfig::vendor},
        {"./id/isTest", &SendwickConfig::isTest},     {"./id/customerNumber", &SendwickConfig::customerNumber},
        {"./files/header", &SendwickConfig::header},  {"./files/payload", &SendwickConfig::payload},
        {"./files/logfilepath", &SendwickConfig::logFilePath},
        {"./files/outputfilepath", &SendwickConfig::outputFilePath},
    };
    for (const Field& f : fields) {
        std::optional<QString> read = value(f.path);
        // Replaced by an empty text before the test below, so a missing customer number does not
        // stop the reading.
        if (!read && f.field == &SendwickConfig::customerNumber)
            read = QString();
        if (!read) {
            config.missingElement = QString::fromLatin1(f.path);
            return config;
        }
        config.*f.field = std::move(read);
    }
    const std::optional<QString> logging = value("./files/enablelogging");
    if (!logging) {
        config.missingElement = QStringLiteral("./files/enablelogging");
        return config;
    }
    // Reached only when the elements above were found, so enableLogging stays unset whenever the
    // reading stopped early.
    config.enableLogging = *logging == QLatin1String("true");
    return config;
}
