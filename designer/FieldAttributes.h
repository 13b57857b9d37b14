#pragma once
// The field attribute editor of a design-mode field: the field's attributes as a row list, the
// rows the table shows for the field's value kind, and the write-back into the field. The
// window (designer_widgets) shows the table model and the title pop-up.
#include "designer/AttributeTableModel.h"

#include <functional>

class ZPRFormField;

namespace FieldAttributes {
// The 37 rows of the field's current values in their fixed order. `barcodeMenu` holds the
// barcode menu's titles and barcode types; the item of the field's type is selected here.
AttributeRows buildRows(const ZPRFormField& field, const PopupValue& barcodeMenu);
// Writes every row back into the field, by position.
void editAttributesDone(ZPRFormField& field, const AttributeRows& rows);
// The rows shown: those matching the search that the field's value kind (the "Allow" row) allows.
QList<int> displayList(const AttributeRows& rows, const QString& searchString);
// The titles of the title pop-up: the file read as ISO Latin-1, split at line feeds, nothing
// trimmed ("-" stands for a separator). None when the file cannot be read.
QStringList readFieldNames(const QString& path);
} // namespace FieldAttributes

class FieldAttributesEditor {
public:
    FieldAttributesEditor();

    // New rows for the field. The barcode menu comes from the window, which builds it.
    void editAttributes(ZPRFormField& field);
    // A title of the title pop-up replaces the field name row.
    void fieldNameMenuAction(const QString& title);
    // OK writes the rows into the field, Cancel leaves it; either lets go of the field.
    void handleOK();
    void handleCancel();

    AttributeTableModel& model() { return m_model; }
    ZPRFormField* fieldObject() const { return m_field; }
    bool isOpen() const { return m_open; }
    std::function<PopupValue()> barcodeMenu;
    std::function<void()> opened, closed;

private:
    AttributeTableModel m_model;
    ZPRFormField* m_field = nullptr;
    bool m_open = false;
};
