/*
 * Keeps a picker's choice and translates it to and from stored values. load() builds parallel
 * title and value lists and the starting choice; later calls use selectedIndex for a pop-up and
 * buttonsOn for a radio set. Of the two ways to change the choice, only choose() tells the parent
 * field.
 */
#include "field/ZPROptionPicker.h"

#include "field/ZPRFormField.h"
#include "form/RecordColumns.h"

void ZPROptionPicker::load(const QStringList& columns, ZPRFormField* field)
{
    keep(columns, 3);
    parentField = field;
    frameRect = field ? field->frameRect : QRectF();
    readOnly = false;
    type = RecordColumns::toInt(record[1]);
    defaultValue = record[2];
    titles.clear();
    values.clear();
    // A last title without a value is dropped: with 6 columns, i = 3 makes a pair and i = 5 ends
    // the loop.
    for (qsizetype i = 3; i + 1 < record.size(); i += 2) {
        titles.append(record[i]);
        values.append(record[i + 1]);
    }
    // A pop-up shows its first item when the default is among the values, else nothing.
    selectedIndex = type == PopUp && values.contains(defaultValue) ? 0 : -1;
    buttonsOn.clear();
    // Several values equal to the default all start on; choose() later leaves just one on.
    if (type == RadioSet)
        for (const QString& value : values)
            buttonsOn.append(value == defaultValue);
}

QString ZPROptionPicker::optionPickerValue() const
{
    if (type == PopUp)
        return selectedIndex >= 0 && selectedIndex < values.size() ? values[selectedIndex] : QString();
    if (type == RadioSet)
        for (qsizetype i = buttonsOn.size() - 1; i >= 0; --i)
            if (buttonsOn[i])
                return values[i];
    return QString();
}

void ZPROptionPicker::setOptionPickerValue(const QString& value)
{
    if (type != PopUp)
        return;
    const qsizetype index = values.lastIndexOf(value);
    if (index >= 0)
        selectedIndex = index;
}

void ZPROptionPicker::choose(qsizetype index)
{
    if (index < 0 || index >= values.size())
        return;
    if (type == PopUp) {
        selectedIndex = index;
    } else if (type == RadioSet) {
        for (qsizetype i = 0; i < buttonsOn.size(); ++i)
            buttonsOn[i] = i == index;
    } else {
        return;
    }
    if (parentField)
        parentField->optionPickerChanged();
}

bool ZPROptionPicker::checkRequired()
{
    if (type != PopUp)
        return true;
    isRed = selectedIndex < 0;
    return !isRed;
}
