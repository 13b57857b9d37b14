#pragma once
// Fonts by the names the forms use. Under fontconfig a QFont always resolves to something, so
// whether a font "exists" is answered here: the family is installed, or one of the family's
// aliases (the bundled fonts' substitutions, e.g. Helvetica to Liberation Sans) is.
#include <QFont>
#include <QString>
#include <optional>

namespace FormFonts {

// A face name as the forms write it: a family, optionally followed by " bold" and/or " italic"
// (any case), which are traits rather than part of the family.
struct FaceName {
    QString family;
    bool bold = false;
    bool italic = false;
};
FaceName parseFaceName(const QString& name);

// The installed family that stands for `family`, or nothing.
std::optional<QString> installedFamily(const QString& family);

// The font of that face name at `size` points (one painter unit per point, on every device), or
// nothing when no such font exists. A size of 0 or less is the default size of 12.
std::optional<QFont> fontNamed(const QString& name, double size);
// What a text draws with when its font exists nowhere: the sans font of the bundled fonts.
QFont sansFont(double size);

} // namespace FormFonts
