#pragma once
// The control of an option-picker field: a pop-up list (type 1) or a set of radio buttons
// (type 2) with the titles and values of the field's OPL record (type, default value, then
// title and value pairs). The record is written back as read. This is the picker's value model;
// the form window shows it.
#include "form/KeptRecord.h"

#include <QList>
#include <QRectF>
#include <QStringList>

class ZPRFormField;

class ZPROptionPicker : public KeptRecord {
public:
    enum Type { PopUp = 1, RadioSet = 2 };

    void load(const QStringList& columns, ZPRFormField* field);

    // The selected item's value (pop-up), the value of the last button that is on (radio set);
    // empty when nothing is selected and for a picker of any other type.
    QString optionPickerValue() const;
    // Pop-up lists only: selects the last item of that value (exact); no such value, no change.
    void setOptionPickerValue(const QString& value);
    // The user chose the item or button at `index`; the field hears of it.
    void choose(qsizetype index);
    // A pop-up list with nothing selected turns red and fails; everything else passes.
    bool checkRequired();

    ZPRFormField* parentField = nullptr;
    qint32 type = 0;
    QString defaultValue;
    QStringList titles;
    QStringList values;
    QRectF frameRect;
    qsizetype selectedIndex = -1;   // pop-up lists
    QList<bool> buttonsOn;          // radio sets, one per value
    bool isRed = false;
    bool hidden = false;
    bool readOnly = false;
    bool emptyListLogged = false;   // a radio set without options says so once
};
