#pragma once
// The fonts the forms name (Helvetica, Arial, Times, Courier) stand as the metric-compatible
// free fonts shipped in the resources' "fonts" folder.
#include <QString>
#include <optional>

namespace FontInstaller {

// The shipped fonts folder of the bundle resources.
QString bundledFontsFolder();
// Registers the shipped fonts with the program and maps the forms' font names onto them.
// Answers the number of font files registered.
int registerBundledFonts();
// The font cache program that makes installed fonts known to the desktop (user default
// "fontInstallerPath", "/usr/bin/fc-cache" when unset).
QString fontCacheProgram();
// Copies the shipped fonts into the user's fonts folder and their name aliases into the user's
// fontconfig folder. Answers the fonts folder, or nothing when a copy failed.
std::optional<QString> copyToUserFonts();

} // namespace FontInstaller
