#pragma once
// One IF/THEN/ELSE rule of a page, owned by a field (RLZ record) or a drawn text (RLO record):
// the tested field, the check against a value, and the action for each outcome.
#include "field/DecimalHandler.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ZPRFileObject;
class ZPRFormField;
class ZPRFormText;

class ZPRRule {
public:
    // Reads positions 1-7 of the columns (position 0 is the tag) and takes its owner: a field
    // (object type 1) or a drawn text (object type 2).
    void load(const QStringList& columns, ZPRFormField* owner);
    void load(const QStringList& columns, ZPRFormText* owner);
    // The rule's seven columns joined by TAB when `owner` is its owner; else the empty text.
    QString save(ZPRFileObject& file, const ZPRFormField* owner) const;
    QString save(ZPRFileObject& file, const ZPRFormText* owner) const;

    // Writes `tag` followed by the columns of every rule of `rules` that belongs to `owner`;
    // nothing when none does.
    template <class Owner>
    static void saveRuleLine(ZPRFileObject& file, const QString& tag,
                             const std::vector<std::unique_ptr<ZPRRule>>& rules, const Owner* owner);

    QString fieldName;
    qint32 fieldCheck = 0;
    QString checkAgainst;
    qint32 thenAction = 0;
    QString thenString;
    qint32 elseAction = 0;
    QString elseString;

    ZPRFormField* fieldObject = nullptr;
    ZPRFormText* drawnTextObject = nullptr;
    ZPRFormField* checkObject = nullptr;
    ZPRFormField* thenObject = nullptr;
    ZPRFormField* elseObject = nullptr;
    DecimalHandler decimalHandler;
    bool adjustedDH = false;
    bool disabled = false;

private:
    void loadColumns(const QStringList& columns);
    QString columnsText() const;
    static void writeRuleLine(ZPRFileObject& file, const QString& tag, const QStringList& answers);
};

template <class Owner>
void ZPRRule::saveRuleLine(ZPRFileObject& file, const QString& tag,
                           const std::vector<std::unique_ptr<ZPRRule>>& rules, const Owner* owner)
{
    QStringList answers;
    for (const auto& rule : rules)
        answers.append(rule->save(file, owner));
    writeRuleLine(file, tag, answers);
}
