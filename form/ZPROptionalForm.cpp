/*
 * Ties what a field holds to the presence of another page in the window. A record is read by load,
 * after which postLoad has to run once the page's fields exist, because that is where the trigger
 * field is found. From then on checkTrigger weighs the condition through evaluate and asks the
 * window found by host to insert or remove the page. The inserted page and the mark that the
 * dialog was offered are kept between calls, so the outcome of a call depends on the earlier ones.
 */
#include "form/ZPROptionalForm.h"

#include "base/ZPRUtilities.h"
#include "field/FieldKinds.h"
#include "field/FieldText.h"
#include "field/ZPRFormField.h"
#include "form/FormHooks.h"
#include "form/NameCompare.h"
#include "form/RecordColumns.h"
#include "form/ZPRFileObject.h"
#include "form/ZPRForm.h"
#include "form/ZPRFormHost.h"
#include "platform/Presenter.h"

namespace {

// Ten includes the tag in column 0; the padding lets load read up to index 9 without testing the
// length.
constexpr qsizetype kColumns = 10;

// Three-way order: 3 against 5 gives -1, equal values give 0, and 5 against 3 gives 1.
template <class T>
int compare(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// Loading also drops the link to the trigger field and to an inserted page, so postLoad is needed
// again afterwards. The window set by setWindowController is left alone.
void ZPROptionalForm::load(const QStringList& columns, ZPRForm* formPage)
{
    QStringList record = columns;
    ZPRUtilities::validateArray(record, kColumns);
    fieldName = record[1];
    value = record[2];
    optionalFormMethod = RecordColumns::toInt(record[3]);
    discontinueCurrentFormPath = RecordColumns::toFlag(record[4]);
    // The empty name is what later keeps checkTrigger from inserting anything.
    formName = NameCompare::sameName(record[5], QStringLiteral("None")) ? QString() : record[5];
    optionalFormDialog = RecordColumns::toInt(record[6]);
    dialogMessage = record[7];
    immediate = RecordColumns::toFlag(record[8]);
    openInNewWindow = RecordColumns::toFlag(record[9]);
    formThisAppliesTo = formPage;
    fieldThisAppliesTo = nullptr;
    optionalForm = nullptr;
    haveShownDialog = false;
}

void ZPROptionalForm::save(ZPRFileObject& file) const
{
    using RecordColumns::fromFlag;
    using RecordColumns::fromInt;
    file.writeRecord({QStringLiteral("OPF"), fieldName, value, fromInt(optionalFormMethod),
                      fromFlag(discontinueCurrentFormPath), formName, fromInt(optionalFormDialog), dialogMessage,
                      fromFlag(immediate), fromFlag(openInNewWindow)});
}

void ZPROptionalForm::postLoad()
{
    if (!formThisAppliesTo)
        return;
    // The search does not stop at a match: each field of that name gets this trigger, while
    // fieldThisAppliesTo ends up as the last of them, the one whose visibility is tested.
    for (const auto& field : formThisAppliesTo->returnFormFields())
        if (NameCompare::sameName(field->originalTitle, fieldName)) {
            field->setOptionalForm(this);
            fieldThisAppliesTo = field.get();
        }
}

// Neither means the condition cannot be judged for this kind of field, which is not the same as
// Broken: checkTrigger then leaves an inserted page in place. Visibility is tested first because
// it applies to a field of any type.
ZPROptionalForm::Outcome ZPROptionalForm::evaluate(const QString& text, bool isChecked, qint32 fieldType,
                                                   qint32 allow) const
{
    const auto when = [](bool met) { return met ? Outcome::Met : Outcome::Broken; };
    if (optionalFormMethod == Shown || optionalFormMethod == Hidden) {
        if (!fieldThisAppliesTo)
            return Outcome::Neither;
        // With Hidden asked for and the field on screen, the comparison is false == true, so the
        // condition is broken.
        return when(fieldThisAppliesTo->isHidden() == (optionalFormMethod == Hidden));
    }
    if (isCheckboxType(fieldType)) {
        if (optionalFormMethod == Checked || optionalFormMethod == NotChecked)
            return when(isChecked == (optionalFormMethod == Checked));
        return Outcome::Neither;
    }
    // Dates are not compared, whatever the method.
    if (allow == c_Allow_Date)
        return Outcome::Neither;
    int order = 0;
    // These entries are compared as numbers, so 9 against 10 gives -1 and meets Less, although as
    // text "9" would sort after "10".
    if (allow == c_Allow_Dollar || allow == c_Allow_Percent || allow == c_Allow_MultiPlaceDecimal)
        order = compare(FieldText::leadingDouble(text), FieldText::leadingDouble(value));
    else if (allow == c_Allow_Number)
        order = compare(FieldText::leadingInt(text), FieldText::leadingInt(value));
    else {
        // Against an empty value, a text that reads as 0 counts as empty.
        const bool empty = value.isEmpty() && FieldText::leadingDouble(text) == 0.0;
        const bool equal = NameCompare::sameName(empty ? QString() : text, value);
        // Plain text has no greater or less here, only equality regardless of case.
        if (optionalFormMethod == Equal || optionalFormMethod == NotEqual)
            return when(equal == (optionalFormMethod == Equal));
        return Outcome::Neither;
    }
    switch (optionalFormMethod) {
    case Equal: return when(order == 0);
    case NotEqual: return when(order != 0);
    case Greater: return when(order > 0);
    case Less: return when(order < 0);
    // The check box codes and unknown codes end here when the field holds a number.
    default: return Outcome::Neither;
    }
}

bool ZPROptionalForm::checkTrigger(const QString& text, bool isChecked, qint32 fieldType, qint32 allow)
{
    if (FormHooks::formSetIsLoading())
        return false;
    const Outcome outcome = evaluate(text, isChecked, fieldType, allow);
    ZPRFormHost* window = host();
    // Only a page this object inserted is removed. The pointer is cleared even without a window,
    // so a later met condition can insert again.
    if (outcome == Outcome::Broken && optionalForm) {
        if (window)
            window->removeOptionalForm(formName + QStringLiteral(".ydl"));
        optionalForm = nullptr;
    }
    if (outcome != Outcome::Met)
        return false;
    // The dialog is offered once in the object's life; after that the condition alone decides.
    bool accepted = true;
    if (!haveShownDialog) {
        // Set before the dialog opens, so a further call arriving while it is up does not ask a
        // second time.
        haveShownDialog = true;
        if (optionalFormDialog != 0)
            accepted = presentOptionalFormDialog();
    }
    // A page that is already present is not taken over: optionalForm stays null, and a broken
    // condition will not remove it.
    if (accepted && !optionalForm && window && !formName.isEmpty() && !window->formAlreadyExists(formName))
        optionalForm = window->insertOptionalForm(formName + QStringLiteral(".ydl"), false);
    // True tells of the condition alone; the page may still be absent because the dialog was
    // declined or there is no window.
    return true;
}

bool ZPROptionalForm::presentOptionalFormDialog() const
{
    // A message with this reserved name is never displayed and counts as agreement.
    if (NameCompare::sameName(dialogMessage, QStringLiteral("MSG_CHECK_DRAFT")) || optionalFormDialog == NoDialog)
        return true;
    QStringList buttons;
    switch (optionalFormDialog) {
    case YesNo: buttons = {QStringLiteral("Yes"), QStringLiteral("No")}; break;
    case OkCancel: buttons = {QStringLiteral("Ok"), QStringLiteral("Cancel")}; break;
    case ContinueCancel: buttons = {QStringLiteral("Continue"), QStringLiteral("Cancel")}; break;
    case Ok: buttons = {QStringLiteral("Ok")}; break;
    case Continue: buttons = {QStringLiteral("Continue")}; break;
    default: buttons = {QStringLiteral("Ok"), QStringLiteral("Cancel")}; break;   // an unknown kind still asks
    }
    // The answer is the index of the button, so the agreeing button has to stay first in each list
    // above.
    return platform::Presenter::shared().alert(QString(), dialogMessage, buttons) == 0;
}

ZPRFormHost* ZPROptionalForm::host() const
{
    // The object's own window comes first, then the page's window, then the page's form set. The
    // result can be null, which checkTrigger tests before each use.
    if (windowController || !formThisAppliesTo)
        return windowController;
    return formThisAppliesTo->windowController ? formThisAppliesTo->windowController : formThisAppliesTo->formSet;
}
