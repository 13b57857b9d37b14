/*
 * Keeps one alias table for the whole program, built on first request from a tab-separated bundle
 * file and searched in file order. Creation and reset work on the same static slot.
 */
#include "form/ZPRAliasManager.h"

#include "base/ZPRUtilities.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/SystemLog.h"

#include <QRegularExpression>
#include <memory>

namespace {
std::unique_ptr<ZPRAliasManager>& sharedSlot()
{
    static std::unique_ptr<ZPRAliasManager> instance;
    return instance;
}
} // namespace

ZPRAliasManager& ZPRAliasManager::sharedInstance()
{
    auto& slot = sharedSlot();
    if (!slot) {
        // The slot is filled before loading, so a failed read is not retried: later calls get the
        // empty map until a reset.
        slot = std::make_unique<ZPRAliasManager>();
        slot->loadAliasMap();
    }
    return *slot;
}

// References handed out by sharedInstance() are invalid after this.
void ZPRAliasManager::resetSharedInstance() { sharedSlot().reset(); }

void ZPRAliasManager::loadAliasMap()
{
    m_aliases.clear();
    QString error;
    const auto bytes = platform::readWholeFile(platform::bundleResource(QStringLiteral("Alias_Map.txt")), &error);
    if (!bytes) {
        platform::systemLog(QStringLiteral("Alias_Map.txt File Error:  %1").arg(error));
        return;
    }
    m_aliases = parse(QString::fromLatin1(*bytes));
}

std::optional<QString> ZPRAliasManager::aliasExists(const QString& formName) const
{
    for (const Alias& alias : m_aliases)
        if (alias.aliasFormName.compare(formName, Qt::CaseInsensitive) == 0)
            return alias.realFormName;
    return std::nullopt;
}

// Every line is one entry, an empty one too, as the map has always been read; a file that ends
// with a line end has no entry after it.
std::vector<ZPRAliasManager::Alias> ZPRAliasManager::parse(const QString& text)
{
    // CR LF comes first in the pattern, so it counts as one line end and adds no empty entry.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineEnd);
    // Drops one empty piece only: "a\n\n" still gives two entries, and an empty text gives none.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    std::vector<Alias> aliases;
    aliases.reserve(lines.size());
    for (const QString& line : lines) {
        QStringList columns = line.split(QLatin1Char('\t'));
        // Short lines are padded because all four columns are indexed next.
        ZPRUtilities::validateArray(columns, 4);
        aliases.push_back({columns[0], columns[1], columns[2], columns[3]});
    }
    return aliases;
}
