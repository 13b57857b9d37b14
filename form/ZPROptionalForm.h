#pragma once
// An optional page of the form set, shown while a field of this page meets a condition (OPF
// record). The page keeps two of each: one that is triggered and one the list is restored from.
#include <QString>
#include <QStringList>

class ZPRFileObject;
class ZPRForm;
class ZPRFormField;
class ZPRFormHost;

class ZPROptionalForm {
public:
    // Condition codes: compare the text with `value`, test the check box, or test whether the
    // trigger field is shown.
    enum Method { Equal = 1, NotEqual = 2, Greater = 3, Less = 4, Checked = 6, NotChecked = 7, Shown = 9, Hidden = 10 };
    enum Dialog { NoDialog = -1, YesNo = 1, OkCancel = 2, ContinueCancel = 3, Ok = 4, Continue = 5 };

    // Reads the ten columns (missing ones empty) and starts with no page inserted, no dialog offered.
    void load(const QStringList& columns, ZPRForm* formPage);
    // The same ten columns, numbers and flags in decimal; a form name read as "None" is empty.
    void save(ZPRFileObject& file) const;
    // The window that inserts and removes the page; without one the page's own window is asked.
    void setWindowController(ZPRFormHost* value) { windowController = value; }
    // Links the fields of the page whose stored name is fieldName (any case) to this trigger.
    void postLoad();
    // Evaluates the condition for the trigger field's text and check state: met inserts the
    // optional page behind the last visible one (after the dialog, the first time it is met),
    // broken removes the page this object inserted. True when the condition is met. Nothing,
    // and false, while a form set is loading.
    bool checkTrigger(const QString& text, bool isChecked, qint32 fieldType, qint32 allow);
    // True when the dialog's first button was chosen or there is no dialog to show.
    bool presentOptionalFormDialog() const;

    QString fieldName;
    QString value;
    qint32 optionalFormMethod = 0;
    bool discontinueCurrentFormPath = false;   // kept and written back
    QString formName;                          // the page's file name without ".ydl"
    qint32 optionalFormDialog = 0;             // Dialog, or 0: none
    QString dialogMessage;
    bool immediate = false;                    // kept and written back
    bool openInNewWindow = false;              // kept and written back
    bool haveShownDialog = false;

    ZPRForm* formThisAppliesTo = nullptr;
    ZPRFormField* fieldThisAppliesTo = nullptr;
    ZPRFormHost* windowController = nullptr;
    ZPRForm* optionalForm = nullptr;           // the page this object inserted

private:
    enum class Outcome { Met, Broken, Neither };
    Outcome evaluate(const QString& text, bool isChecked, qint32 fieldType, qint32 allow) const;
    ZPRFormHost* host() const;
};
