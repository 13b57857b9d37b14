#pragma once
// One IF/THEN/ELSE rule of a page, owned by a field (RLZ record) or a drawn text (RLO record):
// the tested field, the check against a value, and the action for each outcome. Both actions
// work on the owner.
#include "field/DecimalHandler.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class ZPRFileObject;
class ZPRFormField;

// A drawn text that a rule shows or hides (the page's ZPRFormText).
class RuleText {
public:
    virtual void hideText() = 0;
    virtual void showText() = 0;

protected:
    ~RuleText() = default;
};

enum RuleCheck : qint32 {
    c_RuleCheck_Equal = 1,
    c_RuleCheck_NotEqual = 2,
    c_RuleCheck_Greater = 3,
    c_RuleCheck_Less = 4,
    c_RuleCheck_Checked = 5,
    c_RuleCheck_Unchecked = 6,
};

enum RuleAction : qint32 {
    c_RuleAction_None = 1,
    c_RuleAction_SetText = 2,
    c_RuleAction_Recalculate = 3,
    c_RuleAction_Hide = 4,
    c_RuleAction_Show = 5,
    c_RuleAction_CopyField = 6,
};

class ZPRRule {
public:
    using FieldList = std::vector<std::unique_ptr<ZPRFormField>>;

    // Reads positions 1-7 of the columns (position 0 is the tag) and takes its owner: a field
    // (object type 1) or a drawn text (object type 2).
    void load(const QStringList& columns, ZPRFormField* owner);
    void load(const QStringList& columns, RuleText* owner);
    // The rule's seven columns joined by TAB when `owner` is its owner; else the empty text.
    QString save(ZPRFileObject& file, const ZPRFormField* owner) const;
    QString save(ZPRFileObject& file, const RuleText* owner) const;

    // Writes `tag` followed by the columns of every rule of `rules` that belongs to `owner`;
    // nothing when none does.
    template <class Owner>
    static void saveRuleLine(ZPRFileObject& file, const QString& tag,
                             const std::vector<std::unique_ptr<ZPRRule>>& rules, const Owner* owner);

    // Takes over the columns, the owner and the bindings of `other`, enabled.
    ZPRRule& copy(const ZPRRule& other);
    // Binds the tested field and the copy sources by stored name (exact); of several fields of
    // one name the last in page order is bound.
    void resolveFieldNames(const FieldList& fields);
    bool fieldIsAssociated(const ZPRFormField* field) const { return field && field == fieldObject; }
    // Checks and applies the THEN or ELSE action; true when the rule acted. Neither argument
    // changes the outcome.
    bool run(const FieldList& fields, bool applyAllRules);
    bool implementRule(bool checkHolds);
    // Whether the check holds for the tested field's present value.
    bool checkHolds() const;

    QString fieldName;
    qint32 fieldCheck = 0;
    QString checkAgainst;
    qint32 thenAction = 0;
    QString thenString;
    qint32 elseAction = 0;
    QString elseString;

    ZPRFormField* fieldObject = nullptr;
    RuleText* drawnTextObject = nullptr;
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
    // Action 6: the owner field takes the source's value, converted between value kinds.
    bool copyField(ZPRFormField* source);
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
