#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// Mac Roman through glibc iconv ("MACINTOSH"). Every byte maps to one character.
QString fromMacRoman(const QByteArray& bytes);
// Characters Mac Roman lacks become "?"; `ok` (when given) tells whether all fitted.
QByteArray toMacRoman(const QString& text, bool* ok = nullptr);
QString fromLatin1(const QByteArray& bytes);
// Characters above U+00FF become "?"; `ok` (when given) tells whether all fitted.
QByteArray toLatin1(const QString& text, bool* ok = nullptr);

} // namespace platform
