/*
 * Loads the .ttf files of the bundled folder into Qt's font database and then points the form font
 * names at the shipped families.
 */
#include "app/base/BundledFonts.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace BundledFonts {

namespace {

// Form font names and the shipped family that stands for each.
const std::pair<const char*, const char*> kSubstitutes[] = {
    {"Helvetica", "Liberation Sans"},       {"Arial", "Liberation Sans"},
    {"Helvetica Neue", "Liberation Sans"},  {"Times", "Liberation Serif"},
    {"Times New Roman", "Liberation Serif"}, {"Times-Roman", "Liberation Serif"},
    {"Courier", "Liberation Mono"},         {"Courier New", "Liberation Mono"},
};

int registerOnce()
{
    int registered = 0;
    // A file Qt cannot load answers -1 and is passed over without being counted.
    for (const QString& name : QDir(folder()).entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
        if (QFontDatabase::addApplicationFont(folder() + "/" + name) >= 0)
            ++registered;
    // With nothing loaded, the form names keep their usual lookup.
    if (registered > 0)
        for (const auto& [name, family] : kSubstitutes)
            QFont::insertSubstitution(QString::fromLatin1(name), QString::fromLatin1(family));
    return registered;
}

} // namespace

QString folder() { return platform::bundleResource(QStringLiteral("fonts")); }

int registerBundledFonts()
{
    // The static runs the registration on the first call only; later calls repeat that count, even
    // if it was 0.
    static const int registered = registerOnce();
    return registered;
}

} // namespace BundledFonts
