/*
 * Finds the shipped fonts and copies them with their alias file into the user's own folders.
 * Registering within the program is passed on to BundledFonts, while copyToUserFonts does the
 * copying one file at a time and stops at the first failure, leaving earlier copies in place.
 */
#include "app/FontInstaller.h"

#include "base/BundledFonts.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace FontInstaller {

namespace {

const QString kAliasesFile = QStringLiteral("fonts.conf");

QStringList fontFiles()
{
    // The "*.ttf" filter leaves out the alias file, which is copied separately.
    return QDir(bundledFontsFolder()).entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
}

bool copyReplacing(const QString& from, const QString& to)
{
    const auto bytes = platform::readWholeFile(from);
    QString error;
    // The new content goes in through an atomic write, so a reader of the target does not meet
    // half a font.
    if (bytes && platform::writeFileAtomically(to, *bytes, &error))
        return true;
    platform::systemLog(QStringLiteral("%1 File Error:  %2").arg(QFileInfo(to).fileName(), error));
    return false;
}

} // namespace

QString bundledFontsFolder() { return BundledFonts::folder(); }

int registerBundledFonts() { return BundledFonts::registerBundledFonts(); }

QString fontCacheProgram()
{
    return platform::UserDefaults::standard().stringOr(QStringLiteral("fontInstallerPath"),
                                                       QStringLiteral("/usr/bin/fc-cache"));
}

std::optional<QString> copyToUserFonts()
{
    const QString fonts = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                          + QStringLiteral("/fonts/Tallisk");
    const QString aliases = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                            + QStringLiteral("/fontconfig/conf.d");
    const QStringList files = fontFiles();
    // No shipped fonts counts as a failure; folders that already exist do not.
    if (files.isEmpty() || !QDir().mkpath(fonts) || !QDir().mkpath(aliases))
        return std::nullopt;
    for (const QString& name : files)
        if (!copyReplacing(bundledFontsFolder() + "/" + name, fonts + "/" + name))
            return std::nullopt;
    // The aliases go last, so they are not installed before the fonts they name.
    if (!copyReplacing(bundledFontsFolder() + "/" + kAliasesFile, aliases + "/30-tallisk-fonts.conf"))
        return std::nullopt;
    return fonts;
}

} // namespace FontInstaller
