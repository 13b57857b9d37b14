/*
 * Orders two version texts by cutting each into typed parts and comparing them pairwise until one
 * pair differs. If all shared pairs agree, the type of the first extra part in the longer text
 * decides. The type is worked out from a part's first character, which suffices because splitting
 * never mixes types in one part.
 */
#include "app/ZPRUpdaterDelegate.h"

#include <QGuiApplication>

#include <algorithm>
#include <climits>

namespace {

// A number part as a 64-bit value; one too large for it counts as the largest.
qint64 numberValue(const QString& part)
{
    qint64 value = 0;
    for (const QChar c : part) {
        const int digit = c.digitValue();
        // Tested before multiplying, so the product cannot overflow. At 922337203685477580 a next
        // digit of 7 still fits exactly, while 8 gives the largest value.
        if (value > (LLONG_MAX - digit) / 10)
            return LLONG_MAX;
        value = value * 10 + digit;
    }
    return value;
}

// Reduces a difference of any size to the -1, 0 or 1 that compareVersion() promises.
int sign(qint64 value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

} // namespace

ZPRUpdaterDelegate::ZPRUpdaterDelegate(ModifierSource modifiers) : m_modifiers(std::move(modifiers))
{
    if (!m_modifiers)
        m_modifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
}

ZPRUpdaterDelegate::CharacterType ZPRUpdaterDelegate::typeOfCharacter(const QString& character)
{
    if (character == QLatin1String("."))
        return Separator;
    if (character.isEmpty())
        return String;
    const QChar c = character.front();
    if (c.isDigit())
        return Number;
    // Symbols such as "+" are not punctuation to Qt and fall through to String.
    if (c.isSpace() || c.isPunct())
        return Separator;
    return String;
}

QStringList ZPRUpdaterDelegate::splitVersionString(const QString& version)
{
    QStringList parts;
    if (version.isEmpty())
        return parts;
    QString current = version.left(1);
    CharacterType previous = typeOfCharacter(current);
    for (qsizetype i = 1; i < version.size(); ++i) {
        const QString character = version.mid(i, 1);
        const CharacterType type = typeOfCharacter(character);
        // A separator always ends its part, so two in a row stay two parts: "1..2" gives "1", ".",
        // ".", "2", and "1.0b12" gives "1", ".", "0", "b", "12".
        if (previous == Separator || type != previous) {
            parts << current;
            current = character;
        } else {
            current += character;
        }
        previous = type;
    }
    parts << current;
    return parts;
}

int ZPRUpdaterDelegate::compareVersion(const QString& version, const QString& otherVersion) const
{
    if (m_modifiers().testFlag(Qt::AltModifier))
        return -1;
    const QStringList parts = splitVersionString(version);
    const QStringList otherParts = splitVersionString(otherVersion);
    const qsizetype common = std::min(parts.size(), otherParts.size());
    for (qsizetype i = 0; i < common; ++i) {
        const CharacterType type = typeOfCharacter(parts[i]);
        const CharacterType otherType = typeOfCharacter(otherParts[i]);
        if (type == otherType) {
            if (type == String) {
                if (const int result = sign(parts[i].compare(otherParts[i])))
                    return result;
            } else if (type == Number) {
                // Neither value is negative, so the subtraction cannot overflow. Leading zeros do
                // not matter: "01" equals "1". Two separators are not compared at all, so "1-0"
                // equals "1.0".
                if (const int result = sign(numberValue(parts[i]) - numberValue(otherParts[i])))
                    return result;
            }
        } else if (type == String || otherType == String) {
            return type == String ? -1 : 1;   // a number or separator is newer than letters
        } else {
            return type == Number ? 1 : -1;   // a number is newer than a separator
        }
    }
    if (parts.size() == otherParts.size())
        return 0;
    // The first extra part decides: letters mark a pre-release (1.0b1 is older than 1.0),
    // anything else a later version (1.0.1 is newer than 1.0).
    const bool firstLonger = parts.size() > otherParts.size();
    // For "1.0" against "1.0b1", common is 3 and the extra part is "b", so the longer second
    // version is older and the answer is 1.
    const bool longerIsOlder = typeOfCharacter((firstLonger ? parts : otherParts)[common]) == String;
    return firstLonger == longerIsOlder ? -1 : 1;
}
