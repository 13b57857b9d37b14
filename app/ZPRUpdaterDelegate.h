#pragma once
// The version comparator the program's self-updater asks whether an offered version is newer
// than the running one. Versions are split into runs of digits (numbers), runs of other letters
// (strings) and single separator characters, and compared part by part.
#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>

class ZPRUpdaterDelegate {
public:
    enum CharacterType { Number = 0, String = 1, Separator = 2 };
    using ModifierSource = std::function<Qt::KeyboardModifiers()>;

    // `modifiers` tells which keys are held; by default the keyboard is asked.
    explicit ZPRUpdaterDelegate(ModifierSource modifiers = {});

    const ZPRUpdaterDelegate& versionComparatorForUpdater() const { return *this; }

    // -1 when `version` is older than `otherVersion`, 0 when equal, 1 when newer. While Alt is
    // held every offered version counts as newer (-1), so the user can force a download.
    int compareVersion(const QString& version, const QString& otherVersion) const;

    static QStringList splitVersionString(const QString& version);
    static CharacterType typeOfCharacter(const QString& character);

private:
    ModifierSource m_modifiers;
};
