// The page's calculation: the work after its file was read (page order, inputs, bindings), the
// one calculation pass, dropping and restoring calculations around an import, the switches, and
// the page's side of global variables and set-wide sums.
#include "form/ZPRForm.h"

#include "form/ZPRFormHost.h"

#include <QHash>
#include <algorithm>

using platform::Decimal;


// ---- After the page was read ----

void ZPRForm::handlePostFormLoad()
{
    sortFields();
    copyAssociatedFieldNames();
    for (const auto& field : formFields) {
        field->handlePostFormLoad(formFields);
        field->setWindowController(windowController);
    }
    for (const auto& rule : formRules)
        rule->resolveFieldNames(formFields);
    for (size_t i = 0; i < formFields.size(); ++i)
        formFields[i]->setNextRealField(i + 1 < formFields.size() ? formFields[i + 1].get() : nullptr);
    if (rulesInMatrix)
        fixRulesInMatrix();
    for (const auto& trigger : optionalForms)
        trigger->postLoad();
    calculateForm(true);
}

// A comparison that calls tops within 2 points equal is no ordering (0, 2 and 4 would chain),
// so the lines are cut from a sort by top, each line at its first field's top.
void ZPRForm::sortFields()
{
    m_nameIndex = {};   // the same fields in another order
    m_matrixRows = {};
    const auto byTop = [](const auto& a, const auto& b) { return a->top < b->top; };
    const auto byLeft = [](const auto& a, const auto& b) { return a->left() < b->left(); };
    std::stable_sort(formFields.begin(), formFields.end(), byTop);
    for (auto line = formFields.begin(); line != formFields.end();) {
        const qint64 lineTop = (*line)->top;
        const auto end = std::find_if(line, formFields.end(), [&](const auto& f) { return f->top - lineTop > 2; });
        if (end - line > 1)   // a line of one field is in order, and sorting it would take a buffer
            std::stable_sort(line, end, byLeft);
        line = end;
    }
}

void ZPRForm::copyAssociatedFieldNames()
{
    // Where no matrix field has names, every row already has the empty list of its row 0.
    if (std::none_of(formFields.begin(), formFields.end(),
                     [](const auto& field) { return field->isMatrix() && !field->associatedFieldNames.isEmpty(); }))
        return;
    QHash<QString, const ZPRFormField*> rowZero;
    for (const auto& field : formFields)
        if (field->isMatrix() && field->matrixIndex == 0 && !rowZero.contains(field->originalTitle))
            rowZero.insert(field->originalTitle, field.get());
    for (const auto& field : formFields)
        if (field->isMatrix() && field->matrixIndex > 0)
            if (const ZPRFormField* head = rowZero.value(field->originalTitle))
                field->associatedFieldNames = head->associatedFieldNames;
}

// ---- One pass ----

void ZPRForm::calculateForm(bool thenRunRules)
{
    // Also when nothing calculates: an edit that led here may have changed a share of a total.
    noteValuesChanged();
    if (!calculationsOn || loading)
        return;
    for (const auto& field : formFields)
        field->calculate();
    noteValuesChanged();
    if (thenRunRules)
        runFormRules();
}

void ZPRForm::noteValuesChanged() const
{
    if (ZPRFormHost* window = host())
        window->pageValuesChanged(*this);
}

// ---- Around an import, switches and other passes over the fields ----

void ZPRForm::dropCalculations()
{
    for (const auto& field : formFields)
        field->dropOwnCalculations(formRules);
}

void ZPRForm::restoreCalculations()
{
    for (const auto& field : formFields)
        field->restoreOwnCalculations(formRules);
}

void ZPRForm::resetCompares(bool flag)
{
    for (const auto& field : formFields)
        field->ignoreContentsCompare = flag;
}

void ZPRForm::validateFieldSizes()
{
    // Asked fields ahead: the fields' lines the check reads, and later their texts.
    constexpr size_t kFar = 8, kNear = 4;
    const size_t count = formFields.size();
    for (size_t i = 0; i < std::min(count, kFar); ++i)
        formFields[i]->readAheadForSize();
    for (size_t i = 0; i < std::min(count, kNear); ++i)
        formFields[i]->readAheadTextForSize();
    for (size_t i = 0; i < count; ++i) {
        if (i + kFar < count)
            formFields[i + kFar]->readAheadForSize();
        if (i + kNear < count)
            formFields[i + kNear]->readAheadTextForSize();
        formFields[i]->validateFieldSize();
    }
}

void ZPRForm::checkOptionalForms()
{
    // A field's triggers are its own page's (ZPROptionalForm::postLoad): a page with none has no
    // field to ask.
    if (optionalForms.empty())
        return;
    for (const auto& field : formFields)
        field->checkOptionalForms();
}

// ---- Global variables ----

void ZPRForm::globalVariableChanged(const QString& value, const QString& name, bool fillOnPageOneOnly)
{
    if (fillOnPageOneOnly) {
        if (passGlobalVariable(value, name))
            runFormRules();
    } else if (isVisible && host()) {
        host()->globalVariableChanged(value, name);
    }
}

bool ZPRForm::passGlobalVariable(const QString& value, const QString& name)
{
    if (loading)
        return false;
    return offerGlobal(name, [&](ZPRFormField& field) { return field.passGlobalVariable(value, name); });
}

bool ZPRForm::passGlobalAddedVariable(const QString& value, const QString& name)
{
    return offerGlobal(name, [&](ZPRFormField& field) { return field.passGlobalAddedVariable(value, name); });
}

// Every field of the name is offered the value, also after one took it (no other field would
// take it). A set-wide sum answers that it took a value it keeps, so only a real change makes
// the window count the page again.
template <class Offer>
bool ZPRForm::offerGlobal(const QString& name, Offer offer)
{
    // The fields are found by name, not by a walk.
    bool taken = false, changed = false;
    for (ZPRFormField* field : fieldsNamed(name)) {
        const QString before = field->contents;
        taken = offer(*field) || taken;
        changed = changed || field->contents != before;
    }
    if (changed)
        noteValuesChanged();
    return taken;
}

void ZPRForm::globalVariableChangedAndWeNeedToReSummarize(const QString& name)
{
    if (isVisible && host())
        host()->globalVariableChangedAndWeNeedToReSummarize(name);
}

void ZPRForm::globalAdditionVariableChanged(const QString& value, const QString& name)
{
    if (isVisible && host())
        host()->globalAdditionVariableChanged(value, name);
}

void ZPRForm::globalVariableChangedReSummarize(const QString& name)
{
    for (const auto& field : formFields)
        if (!field->isMatrix() && field->title.compare(name, Qt::CaseInsensitive) == 0)
            field->globalVariableChangedReSummarize();
    noteValuesChanged();
}

// ---- Set-wide sums ----

Decimal ZPRForm::handleGlobalAddChanged(const QString& name) const
{
    Decimal sum;
    for (const auto& field : formFields)
        if (field->fieldIsCalled(name))
            sum += field->returnGlobalAdd();
    return sum;
}

std::optional<QString> ZPRForm::handleGlobalAddChangedChain(const QString& name)
{
    if (!formSet)
        return std::nullopt;
    noteValuesChanged();
    return formSet->handleGlobalAddChangedChain(name);
}

Decimal ZPRForm::returnMatrixTotalAllPages(const QString& name)
{
    noteValuesChanged();
    return host() ? host()->returnMatrixTotalAllPages(name) : Decimal();
}

Decimal ZPRForm::returnNonMatrixTotalAllPages(const QString& name)
{
    noteValuesChanged();
    return host() ? host()->returnNonMatrixTotalAllPages(name) : Decimal();
}
