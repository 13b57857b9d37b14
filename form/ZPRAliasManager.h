#pragma once
// The form-name alias map of the bundle resources ("Alias_Map.txt"): old or other names of forms
// and the current name each stands for. The form-file reader asks it for a file it cannot find.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class ZPRAliasManager {
public:
    struct Alias {
        QString realFormName;    // the current name, answered by a lookup
        QString otherFormName;   // kept
        QString aliasFormDesc;   // kept
        QString aliasFormName;   // the name looked up
    };

    // The one map, read on first use.
    static ZPRAliasManager& sharedInstance();
    // Forgets the map; the next sharedInstance() reads it again (tests).
    static void resetSharedInstance();

    // Reads the file into the map, replacing what it held. An unreadable file is logged and
    // leaves the map empty.
    void loadAliasMap();
    // The current name of the first entry whose alias equals `formName` without regard to case.
    std::optional<QString> aliasExists(const QString& formName) const;
    // The entries of a map text (ISO Latin-1; lines end in CR LF, LF or CR; TAB-separated).
    static std::vector<Alias> parse(const QString& text);

    const std::vector<Alias>& aliases() const { return m_aliases; }

private:
    std::vector<Alias> m_aliases;
};
