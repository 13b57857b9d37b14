#pragma once
// What a field asks of the page that holds it: calculation, rules, global variables, the
// optional-form triggers, the lookups of its matrix row, and the page facts its definition
// depends on. The page (ZPRForm) implements it, so fields sit below pages and never link them.
#include "platform/Decimal.h"

#include <QString>
#include <optional>

class ZPRFormField;
class ZPROptionalForm;

class FieldPage {
public:
    virtual ~FieldPage() = default;

    virtual void calculateForm(bool thenRunRules) = 0;
    virtual void runFormRules() = 0;
    virtual void setRuleRunFromCheckbox(bool value) = 0;
    virtual void globalVariableChanged(const QString& value, const QString& name, bool fillOnPageOneOnly) = 0;
    virtual void globalVariableChangedAndWeNeedToReSummarize(const QString& name) = 0;
    virtual std::optional<QString> handleGlobalAddChangedChain(const QString& name) = 0;
    virtual bool checkTrigger(ZPROptionalForm& optionalForm, const QString& text, bool isChecked,
                              qint32 fieldType, qint32 allow) = 0;
    virtual platform::Decimal returnMatrixTotalAllPages(const QString& name) = 0;
    virtual platform::Decimal returnNonMatrixTotalAllPages(const QString& name) = 0;

    virtual bool emptyMatrix(qint64 row) const = 0;
    virtual qint64 returnMatrixRowCharCount(qint64 row) const = 0;
    // returnMatrixRowCharCount(row) != 0, which a page may answer without adding every length.
    virtual bool matrixRowHasText(qint64 row) const { return returnMatrixRowCharCount(row) != 0; }
    virtual QString returnMatrixContents(const QString& name, qint64 row) const = 0;
    // Whether the field stands in a statement place of the page that holds no statement.
    virtual bool fieldInUnusedStatement(const ZPRFormField&) const { return false; }

    // Read while the field's record is read.
    virtual void setFormContainsEmployeeData(bool value) = 0;
    virtual bool formIsAW2() const = 0;
    virtual bool formIsA1099() const = 0;
    virtual bool federalForm() const = 0;
    virtual bool newHireForm() const = 0;
    // Held by the page: every field of a page asks as it loads.
    virtual const QString& pageStateName() const = 0;

protected:
    FieldPage() = default;
    FieldPage(const FieldPage&) = default;
    FieldPage& operator=(const FieldPage&) = default;
};
