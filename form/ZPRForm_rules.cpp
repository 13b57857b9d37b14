// The page's rule runs, the one running flag that all pages share, and the rules of matrix
// columns made one per row.
#include "form/ZPRForm.h"

#include <algorithm>

namespace {

bool& rulesRunningFlag()
{
    static bool running = false;
    return running;
}

// Holds the flag for one run, however the run ends, so rules can never stay off for the
// whole process.
class RulesRunningScope {
public:
    RulesRunningScope() { rulesRunningFlag() = true; }
    ~RulesRunningScope() { rulesRunningFlag() = false; }
    RulesRunningScope(const RulesRunningScope&) = delete;
    RulesRunningScope& operator=(const RulesRunningScope&) = delete;
};

} // namespace

bool ZPRForm::rulesRunning() { return rulesRunningFlag(); }
void ZPRForm::resetRulesRunning() { rulesRunningFlag() = false; }

void ZPRForm::runFormRules()
{
    if (!rulesOn || loading || rulesRunning() || (isEFTPSVoucher && !ruleRunFromCheckbox))
        return;
    ruleRunFromCheckbox = false;
    runRules();
}

void ZPRForm::runFormRulesFromW2()
{
    if (!rulesOn || rulesRunning())
        return;
    runRules();
}

void ZPRForm::runRules()
{
    const RulesRunningScope running;
    bool acted = false;
    for (const auto& rule : formRules)
        acted = rule->run(formFields, false) || acted;
    if (acted) {
        calculateForm(false);
        refigureTabOrder(false);
    }
}

void ZPRForm::fixRulesInMatrix()
{
    OwnedList<ZPRRule> rowCopies;
    for (const auto& owner : formFields) {
        if (!owner->isMatrix())
            continue;
        for (const auto& rule : formRules)
            if (rule->fieldIsAssociated(owner.get()) && rule->checkObject)
                bindRuleByRow(*rule, *owner, rowCopies);
    }
    for (auto& copy : rowCopies)
        formRules.push_back(std::move(copy));
}

// The fields of a rule's roles by title: the owner, the tested field and the copy sources.
// Plain fields serve every row, so they are taken first, from the whole page (the last of a
// title); a plain field below the matrix would otherwise be met only after row 0 was bound.
// Then one walk down the page binds row after row, each once every role has a field.
void ZPRForm::bindRuleByRow(ZPRRule& rule, const ZPRFormField& owner, OwnedList<ZPRRule>& rowCopies)
{
    const QString titles[4] = {owner.title, rule.checkObject->title,
                               rule.thenObject ? rule.thenObject->title : QString(),
                               rule.elseObject ? rule.elseObject->title : QString()};
    const bool needed[4] = {true, true, rule.thenObject != nullptr, rule.elseObject != nullptr};
    ZPRFormField* plain[4] = {};
    ZPRFormField* found[4] = {};
    const auto match = [&](ZPRFormField* field, ZPRFormField** into) {
        for (int role = 0; role < 4; ++role)
            if (!titles[role].isEmpty() && field->title == titles[role])
                into[role] = field;
    };
    for (const auto& field : formFields)
        if (!field->isMatrix())
            match(field.get(), plain);
    std::copy(std::begin(plain), std::end(plain), found);

    qint64 row = owner.matrixIndex;
    for (const auto& field : formFields) {
        if (!field->isMatrix() || field->matrixIndex != row)
            continue;
        match(field.get(), found);
        if (!std::equal(std::begin(needed), std::end(needed), std::begin(found),
                        [](bool need, const ZPRFormField* f) { return !need || f; }))
            continue;
        ZPRRule* bound = &rule;
        if (row != 0) {
            rowCopies.push_back(std::make_unique<ZPRRule>());
            bound = &rowCopies.back()->copy(rule);
        }
        bound->fieldObject = found[0];
        bound->checkObject = found[1];
        bound->thenObject = found[2];
        bound->elseObject = found[3];
        std::copy(std::begin(plain), std::end(plain), found);
        ++row;
    }
}
